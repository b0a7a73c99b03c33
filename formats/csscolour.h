#pragma once
// Colours as style sheets and SVG write them: #rgb, #rgba, #rrggbb,
// #rrggbbaa, rgb()/rgba() (numbers 0-255 or percentages, commas or blanks,
// an optional alpha), the named colours and "transparent".
#include <string>

#include "formats/colour.h"

namespace sombril::formats {

struct CssColour {
    Rgb rgb;      // channels 0-1, not clipped
    double alpha; // 1 when not given
};

// Parses all of text (blanks around it allowed). On failure answers false
// with the reason in why.
bool ParseCssColour(const std::string& text, CssColour& out, std::string& why);

} // namespace sombril::formats
