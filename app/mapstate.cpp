#include "app/mapstate.h"

namespace sombril::app {

std::string FunctionName(GradientTexmap* map, TimeValue t)
{
    const struct {
        int param;
        const char* name;
    } flags[] = {{PB_HORIZONTAL, "horizontal"}, {PB_VERTICAL, "vertical"}, {PB_ENCASE, "encase"},
                 {PB_CUBIC, "cubic"},           {PB_RADIAL, "radial"},     {PB_DIAGONAL, "diagonal"}};
    if (!map->pblock)
        return "none";
    for (const auto& f : flags) {
        int on = 0;
        Interval scratch = NEVER;
        map->pblock->GetValue(f.param, t, on, scratch);
        if (on)
            return f.name;
    }
    return "none";
}

float Intensity(GradientTexmap* map, TimeValue t)
{
    float intensity = 0.0f;
    Interval scratch = NEVER;
    if (map->pblock)
        map->pblock->GetValue(PB_INTENSITY, t, intensity, scratch);
    return intensity;
}

} // namespace sombril::app
