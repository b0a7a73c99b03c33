#pragma once
// Colour science for the gradient formats: sRGB colours with channels in
// 0-1, their HSV form, and the CIELAB difference the fit measures.
#include <string>

namespace sombril::formats {

struct Rgb {
    double r, g, b;
};

inline bool operator==(const Rgb& x, const Rgb& y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b;
}
inline bool operator!=(const Rgb& x, const Rgb& y)
{
    return !(x == y);
}

struct Hsv {
    double h, s, v; // each 0-1; h = 0 for greys
};

Hsv ToHsv(const Rgb& c);
Rgb FromHsv(const Hsv& c);

struct Lab {
    double l, a, b;
};

// sRGB (each channel 0-1, sRGB-encoded) to CIELAB: decoded to linear with
// the sRGB transfer function, to XYZ with the sRGB matrix, then CIELAB with
// the D65 white of sRGB (Xn 0.95047, Yn 1, Zn 1.08883).
Lab ToLab(const Rgb& c);

// The CIELAB colour difference of 1976: the distance in L*a*b*.
double DeltaE76(const Lab& x, const Lab& y);

// A channel of 0-1 as an 8-bit value, rounded to nearest (halves away from
// zero); the caller clips to 0-1 first.
int To8Bit(double channel);

} // namespace sombril::formats
