#pragma once
// What a map's parameter block holds, as the tool prints it (editor
// --print, scene show).
#include <string>

#include "texmap/wiremap.h"

namespace sombril::app {

// The gradient function: the first of the six flags set, in the order
// horizontal, vertical, encase, cubic, radial, diagonal; "none" when none is
// (or the map has no parameter block).
std::string FunctionName(GradientTexmap* map, TimeValue t);

// The Additive Intensity at t; 0 without a parameter block.
float Intensity(GradientTexmap* map, TimeValue t);

} // namespace sombril::app
