#pragma once
// What a map's parameter block holds, as the tool prints it (editor
// --print, scene show).
#include "texmap/functions.h"
#include "texmap/gradientmap.h"

namespace sombril::app {

// The six flags as the map's parameter block holds them at time t (all
// clear when it has none).
GradientFlags FlagsOf(GradientMap* map, TimeValue t);

// "function NAME": the function that decides the position (none with no
// flag set); "flags NAME...": every flag set, as the tool lists them.
void PrintFunction(const GradientFlags& flags);

// The Additive Intensity at t; 0 without a parameter block.
float Intensity(GradientMap* map, TimeValue t);

} // namespace sombril::app
