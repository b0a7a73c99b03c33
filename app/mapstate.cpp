#include "app/mapstate.h"

#include <cstdio>
#include <string>

namespace sombril::app {

GradientFlags FlagsOf(GradientTexmap* map, TimeValue t)
{
    GradientFlags flags{};
    if (!map->pblock)
        return flags;
    for (const GradientFunction& f : GRADIENT_FUNCTIONS) {
        Interval scratch = NEVER;
        map->pblock->GetValue(f.param, t, flags.*f.flag, scratch);
    }
    return flags;
}

void PrintFunction(const GradientFlags& flags)
{
    const GradientFunction* deciding = DecidingFunction(flags);
    std::printf("function %s\n", deciding ? deciding->name : "none");
    std::string set;
    for (const GradientFunction* f : GRADIENT_FUNCTIONS_BY_PRIORITY.rows)
        if (flags.*f->flag)
            set += std::string(" ") + f->name;
    std::printf("flags%s\n", set.empty() ? " none" : set.c_str());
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
