/*
 * Reads the function flags and the intensity out of a map's parameter block and prints flags as
 * two lines of text. Both readers fetch the block afresh on each call and fall back to zeros
 * without one; the printer takes flags already read, so it needs no map.
 */
#include "app/mapstate.h"

#include <cstdio>
#include <string>

#include "host/paramblock.h"

namespace sombril::app {

namespace {

// The map's parameter block, as the host reaches it (reference 1), or null.
IParamBlock* BlockOf(GradientMap* map)
{
    return static_cast<IParamBlock*>(map->GetReference(REF_PBLOCK));
}

} // namespace

GradientFlags FlagsOf(GradientMap* map, TimeValue t)
{
    GradientFlags flags{};
    IParamBlock* const block = BlockOf(map);
    if (!block)
        return flags;
    for (const GradientFunction& f : GRADIENT_FUNCTIONS) {
        // GetValue wants an interval to report validity in; nothing is cached here, so the answer
        // is dropped.
        Interval scratch = NEVER;
        block->GetValue(f.param, t, flags.*f.flag, scratch);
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
    // Each name brings its own leading space, so one flag gives "flags cubic".
    std::printf("flags%s\n", set.empty() ? " none" : set.c_str());
}

float Intensity(GradientMap* map, TimeValue t)
{
    float intensity = 0.0f;
    Interval scratch = NEVER;
    if (IParamBlock* const block = BlockOf(map))
        block->GetValue(PB_INTENSITY, t, intensity, scratch);
    return intensity;
}

} // namespace sombril::app
