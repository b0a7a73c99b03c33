#include "gradient/keytable.h"

#include "gradient/truncate.h"

namespace {

// A key's position on the 0-1 gradient scale, the product taken in double.
double ScaledPos(const GradientKey& key)
{
    return static_cast<double>(key.pos) * static_cast<double>(GRADIENT_POS_SCALE);
}

// An integer channel times the 32-bit 1/255, rounded to a 32-bit float.
float ScaleChannel(int32_t c)
{
    return static_cast<float>(c * static_cast<double>(GRADIENT_CHANNEL_SCALE));
}

AColor ScaledColour(int32_t r, int32_t g, int32_t b)
{
    return AColor(ScaleChannel(r), ScaleChannel(g), ScaleChannel(b), 1.0f);
}

// The slope is the integer difference over the span, rounded to a 32-bit
// float; the value is computed in double from that slope and truncated
// toward zero, so a value just short of the next whole number stays below it
// (the default gradient at 1.0 gives 254, not 255).
int32_t InterpolateChannel(int32_t c0, int32_t c1, double offset, double span)
{
    const float slope = static_cast<float>((static_cast<double>(c1) - c0) / span);
    return TruncateToInt32(offset * static_cast<double>(slope) + c0);
}

// Greater than 1 becomes 1; anything not at least 0 becomes 0.
float Clamp01(float c)
{
    if (c > 1.0f)
        return 1.0f;
    if (!(c >= 0.0f))
        return 0.0f;
    return c;
}

AColor Lookup(const KeyTable& keys, double d, bool clamp)
{
    const int32_t n = keys.count;
    if (n <= 0)
        return AColor(0.0f, 0.0f, 0.0f, 0.0f);

    const GradientKey& last = keys.slots[n];
    if (d > ScaledPos(last))
        return ScaledColour(last.r, last.g, last.b);

    // The first key in table order at or above d, whatever the order of the
    // positions. Only a NaN position finds none; it takes the first key.
    int32_t t = 1;
    while (t <= n && !(d <= ScaledPos(keys.slots[t])))
        ++t;
    if (t > n)
        t = 1;

    AColor c;
    if (t == 1) {
        const GradientKey& first = keys.slots[1];
        c = ScaledColour(first.r, first.g, first.b);
    } else {
        // Key t-1 did not qualify, so the span is positive: two keys at one
        // position never give a zero span.
        const GradientKey& k0 = keys.slots[t - 1];
        const GradientKey& k1 = keys.slots[t];
        const double g0 = ScaledPos(k0);
        const double span = ScaledPos(k1) - g0;
        const double offset = d - g0;
        c = ScaledColour(InterpolateChannel(k0.r, k1.r, offset, span),
                         InterpolateChannel(k0.g, k1.g, offset, span),
                         InterpolateChannel(k0.b, k1.b, offset, span));
    }
    if (clamp) {
        c.r = Clamp01(c.r);
        c.g = Clamp01(c.g);
        c.b = Clamp01(c.b);
    }
    return c;
}

}  // namespace

AColor GradientLookup(const KeyTable& keys, double d)
{
    return Lookup(keys, d, false);
}

AColor GradientLookupClamped(const KeyTable& keys, double d)
{
    return Lookup(keys, d, true);
}
