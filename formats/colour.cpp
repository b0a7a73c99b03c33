/*
 * Converts sRGB-encoded colours to HSV and back, and to CIELAB so that two colours can be compared
 * by distance. Hue is a fraction of a turn, so both HSV directions scale it by 6. The Lab path
 * decodes each channel, applies the matrix, then divides by the white before companding.
 */
#include "formats/colour.h"

#include <cmath>

namespace sombril::formats {

Hsv ToHsv(const Rgb& c)
{
    const double mx = std::fmax(c.r, std::fmax(c.g, c.b));
    const double mn = std::fmin(c.r, std::fmin(c.g, c.b));
    const double delta = mx - mn;
    Hsv out{0.0, 0.0, mx};
    // Black and greys leave here with hue and saturation 0, which keeps the divisions below away
    // from zero.
    if (mx <= 0.0 || delta <= 0.0)
        return out;
    out.s = delta / mx;
    double h;
    if (c.r == mx)
        h = (c.g - c.b) / delta;
    else if (c.g == mx)
        h = 2.0 + (c.b - c.r) / delta;
    else
        h = 4.0 + (c.r - c.g) / delta;
    h /= 6.0;
    // Only the red branch goes negative: magenta (1, 0, 1) gives -1, then -1/6, and wraps to 5/6.
    if (h < 0.0)
        h += 1.0;
    out.h = h;
    return out;
}

Rgb FromHsv(const Hsv& c)
{
    if (c.s <= 0.0)
        return Rgb{c.v, c.v, c.v};
    double h = c.h * 6.0;
    // Hue 1 is the same red as hue 0; unwrapped it would reach the default case and come out
    // magenta.
    if (h >= 6.0)
        h -= 6.0;
    const int sector = static_cast<int>(h); // h is 0-6: truncation is the floor
    const double f = h - sector;
    const double p = c.v * (1.0 - c.s);
    const double q = c.v * (1.0 - c.s * f);
    const double t = c.v * (1.0 - c.s * (1.0 - f));
    switch (sector) {
    case 0: return Rgb{c.v, t, p};
    case 1: return Rgb{q, c.v, p};
    case 2: return Rgb{p, c.v, t};
    case 3: return Rgb{p, q, c.v};
    case 4: return Rgb{t, p, c.v};
    default: return Rgb{c.v, p, q};
    }
}

namespace {

double Linear(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The CIELAB companding function of a ratio to the white.
double LabF(double t)
{
    // Both pieces give 6/29 at the threshold (6/29)^3, so the curve has no jump there.
    const double delta = 6.0 / 29.0;
    return t > delta * delta * delta ? std::cbrt(t) : t / (3.0 * delta * delta) + 4.0 / 29.0;
}

} // namespace

Lab ToLab(const Rgb& c)
{
    const double r = Linear(c.r), g = Linear(c.g), b = Linear(c.b);
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const double fx = LabF(x / 0.95047), fy = LabF(y / 1.0), fz = LabF(z / 1.08883);
    return Lab{116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double DeltaE76(const Lab& x, const Lab& y)
{
    const double dl = x.l - y.l, da = x.a - y.a, db = x.b - y.b;
    return std::sqrt(dl * dl + da * da + db * db);
}

int To8Bit(double channel)
{
    return static_cast<int>(std::lround(channel * 255.0));
}

} // namespace sombril::formats
