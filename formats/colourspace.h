#pragma once
// The colour spaces of style sheets: the RGB spaces (sRGB and its linear
// form, display-p3, a98-rgb, prophoto-rgb, rec2020), XYZ (D50 and D65),
// CIELAB and LCH (D50), Oklab and OkLCh, HSL and HWB; the conversions
// between them with the published matrices, interpolation with alpha
// premultiplied and the hue methods, and the mapping of a colour outside
// sRGB into it.
#include <string_view>

#include "formats/colour.h"

namespace sombril::formats {

enum class Space {
    Srgb,
    SrgbLinear,
    DisplayP3,
    A98Rgb,
    ProphotoRgb,
    Rec2020,
    XyzD50,
    XyzD65,
    Lab,
    Lch,
    Oklab,
    Oklch,
    Hsl,
    Hwb,
};

// The space of a name as style sheets write it ("xyz" is xyz-d65), or false.
bool SpaceNamed(std::string_view name, Space& out);

// Whether the space has a hue (its third component; HSL and HWB their
// first).
bool IsPolar(Space s);

// Which component of a polar space is its hue.
int HueIndex(Space s);

enum class HueMethod { Shorter, Longer, Increasing, Decreasing };

// A colour in a space: three components as the space has them (hue in
// degrees, HSL and HWB in 0-1 for saturation, lightness, whiteness and
// blackness, CIELAB L 0-100, Oklab L 0-1), a missing one ("none") flagged.
struct Colour {
    Space space = Space::Srgb;
    double c[3] = {0.0, 0.0, 0.0};
    double alpha = 1.0;
    bool missing[3] = {false, false, false};
    bool alphaMissing = false;
};

// The colour in another space (missing components taken as 0; a hue that
// has no meaning, that of a grey, comes out missing).
Colour Converted(const Colour& c, Space to);

// The colour between a and b at f (0 a, 1 b) in the space `in`: both
// converted to it, a component missing on one side taken from the other,
// the hues fixed up by the method, alpha premultiplied (all but the hue),
// then divided out again.
Colour Interpolated(const Colour& a, const Colour& b, double f, Space in, HueMethod hue);

// sRGB channels of the colour, mapped into sRGB's gamut as style sheets
// map colours for display: in OkLCh, chroma reduced by halving until the
// clipped colour lies within a just noticeable difference (0.02 in Oklab)
// of it. mapped tells whether the colour lay outside (beyond rounding).
Rgb ToSrgbGamut(const Colour& c, bool& mapped);

} // namespace sombril::formats
