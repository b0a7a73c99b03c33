#pragma once
// Colours as style sheets and SVG write them: #rgb, #rgba, #rrggbb,
// #rrggbbaa, the named colours, "transparent", rgb()/rgba(), hsl()/hsla(),
// hwb(), lab(), lch(), oklab(), oklch() and color() in the spaces of
// colourspace.h, in the modern syntax (blanks, "/ alpha", "none") and the
// legacy one (commas).
#include <string>
#include <string_view>

#include "formats/colour.h"
#include "formats/colourspace.h"

namespace sombril::formats {

struct CssColour {
    Colour colour; // in its own space, as written
    // Written in one of the forms that style sheets interpolate in sRGB
    // when a gradient names no space: hex, a name, rgb(), hsl(), hwb().
    bool legacy = true;
    // Its sRGB channels: as written for the sRGB forms (not clipped);
    // mapped into sRGB's gamut for the others, mapped telling whether that
    // moved it.
    Rgb rgb{0.0, 0.0, 0.0};
    bool mapped = false;
    double alpha = 1.0; // 0-1; 1 when not given
};

// Parses all of text (blanks around it allowed). On failure answers false
// with the reason in why.
bool ParseCssColour(std::string_view text, CssColour& out, std::string& why);

// An angle: a number with deg, grad, rad or turn, or a plain number of
// degrees when bare is true; in degrees.
bool ParseAngle(std::string_view word, bool bare, double& degrees);

} // namespace sombril::formats
