#include "bench/floors.h"

#include "gradient/keytable.h"

namespace sombril::bench {

const Segment& DefaultSegment()
{
    static const Segment s = [] {
        const double start = ScaledPosition(0);
        const double span = ScaledPosition(95) - start;
        return Segment{start,
                       {static_cast<float>(180.0 / span), 0.0f, static_cast<float>(10.0 / span)},
                       {0, 0, 200}};
    }();
    return s;
}

AColor InterpOnly(const Segment& s, double d)
{
    const double offset = d - s.start;
    const double scale = static_cast<double>(GRADIENT_CHANNEL_SCALE);
    const int32_t r = static_cast<int32_t>(offset * static_cast<double>(s.slope[0]) + s.from[0]);
    const int32_t g = static_cast<int32_t>(offset * static_cast<double>(s.slope[1]) + s.from[1]);
    const int32_t b = static_cast<int32_t>(offset * static_cast<double>(s.slope[2]) + s.from[2]);
    return AColor(static_cast<float>(r * scale), static_cast<float>(g * scale),
                  static_cast<float>(b * scale), 1.0f);
}

AColor OpaqueColour(double d)
{
    const float f = static_cast<float>(d);
    return AColor(f, f, f, 1.0f);
}

} // namespace sombril::bench
