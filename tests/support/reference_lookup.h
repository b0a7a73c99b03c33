#pragma once
// The lookups written the plain way, as the reference the indexed lookups
// are held to: scan keys 1..count in table order for the first whose scaled
// position reaches d, then interpolate from the key before it with the
// slope worked out on the spot. Reads the keys only, never the index.
#include <cstdint>

#include "gradient/keytable.h"
#include "gradient/truncate.h"
#include "support/floats.h"

namespace reference {

inline double ScaledPos(const GradientKey& key)
{
    return static_cast<double>(key.pos) * static_cast<double>(GRADIENT_POS_SCALE);
}

inline float ScaleChannel(int32_t c)
{
    return static_cast<float>(c * static_cast<double>(GRADIENT_CHANNEL_SCALE));
}

inline int32_t Interpolate(int32_t c0, int32_t c1, double offset, double span)
{
    const float slope = static_cast<float>((static_cast<double>(c1) - c0) / span);
    return TruncateToInt32(offset * static_cast<double>(slope) + c0);
}

inline float Clamp01(float c)
{
    if (c > 1.0f)
        return 1.0f;
    if (!(c >= 0.0f))
        return 0.0f;
    return c;
}

inline AColor Lookup(const KeyTable& keys, double d, bool clamp)
{
    const int32_t n = keys.count;
    if (n <= 0)
        return AColor(0.0f, 0.0f, 0.0f, 0.0f);
    const GradientKey& last = keys.slots[n];
    if (d > ScaledPos(last))
        return AColor(ScaleChannel(last.r), ScaleChannel(last.g), ScaleChannel(last.b), 1.0f);

    // A NaN position qualifies for no key and takes the first.
    int32_t t = 1;
    while (t <= n && !(d <= ScaledPos(keys.slots[t])))
        ++t;
    if (t > n)
        t = 1;

    AColor c;
    if (t == 1) {
        const GradientKey& k = keys.slots[1];
        c = AColor(ScaleChannel(k.r), ScaleChannel(k.g), ScaleChannel(k.b), 1.0f);
    } else {
        const GradientKey& k0 = keys.slots[t - 1];
        const GradientKey& k1 = keys.slots[t];
        const double g0 = ScaledPos(k0);
        const double span = ScaledPos(k1) - g0;
        const double offset = d - g0;
        c = AColor(ScaleChannel(Interpolate(k0.r, k1.r, offset, span)),
                   ScaleChannel(Interpolate(k0.g, k1.g, offset, span)),
                   ScaleChannel(Interpolate(k0.b, k1.b, offset, span)), 1.0f);
    }
    if (clamp) {
        c.r = Clamp01(c.r);
        c.g = Clamp01(c.g);
        c.b = Clamp01(c.b);
    }
    return c;
}

// All four channels bit for bit.
inline bool SameBits(const AColor& a, const AColor& b)
{
    using sombril_test::Bits;
    return Bits(a.r) == Bits(b.r) && Bits(a.g) == Bits(b.g) && Bits(a.b) == Bits(b.b) &&
           Bits(a.a) == Bits(b.a);
}

// Whether both indexed lookups give the reference's bits at d.
inline bool MatchesReference(const KeyTable& keys, double d)
{
    return SameBits(GradientLookup(keys, d), Lookup(keys, d, false)) &&
           SameBits(GradientLookupClamped(keys, d), Lookup(keys, d, true));
}

} // namespace reference
