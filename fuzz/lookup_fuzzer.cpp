// The two lookups over arbitrary key tables and positions. For every table
// of 0-499 keys (count may also be 0 or negative) and every position,
// NaN and infinities included:
// - an empty table gives transparent black from both;
// - beyond the last key both give the last key's colour exactly, unclamped;
// - at or below the first key (and for NaN) the rendering lookup gives the
//   first key's colour exactly;
// - the clamped lookup's other colours lie within 0-1;
// - while every channel lies within 0-255 both lookups agree bit for bit,
//   and an interpolated channel lies between its two keys' channels (at
//   most one unit short of the lower one, from truncation);
// - both lookups give, bit for bit, what a plain scan of the table in order
//   gives (the lookups search an index of the keys instead);
// - no undefined behaviour, whatever the words.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "fuzz/fuzz_support.h"
#include "gradient/truncate.h"

namespace {

double ScaledPos(int32_t pos)
{
    return static_cast<double>(pos) * static_cast<double>(GRADIENT_POS_SCALE);
}

float ScaledChannel(int32_t c)
{
    return static_cast<float>(static_cast<double>(c) * static_cast<double>(GRADIENT_CHANNEL_SCALE));
}

AColor KeyColour(const GradientKey& k)
{
    return AColor(ScaledChannel(k.r), ScaledChannel(k.g), ScaledChannel(k.b), 1.0f);
}

bool Within01(float c)
{
    return c >= 0.0f && c <= 1.0f;
}

// The lookup as a scan of keys 1..count in table order: the first key whose
// scaled position reaches d, interpolated from the key before it with the
// 32-bit slope, truncated toward zero; the first key's colour for a NaN.
AColor ScanLookup(const KeyTable& keys, double d, bool clamp)
{
    const int32_t n = keys.count;
    if (n <= 0)
        return AColor(0.0f, 0.0f, 0.0f, 0.0f);
    const GradientKey& last = keys.slots[n];
    if (d > ScaledPos(last.pos))
        return KeyColour(last);
    int32_t t = 1;
    while (t <= n && !(d <= ScaledPos(keys.slots[t].pos)))
        ++t;
    if (t > n)
        t = 1;
    AColor c = KeyColour(keys.slots[1]);
    if (t > 1) {
        const GradientKey& k0 = keys.slots[t - 1];
        const GradientKey& k1 = keys.slots[t];
        const double g0 = ScaledPos(k0.pos);
        const double span = ScaledPos(k1.pos) - g0;
        auto channel = [&](int32_t c0, int32_t c1) {
            const float slope = static_cast<float>((static_cast<double>(c1) - c0) / span);
            return ScaledChannel(TruncateToInt32((d - g0) * static_cast<double>(slope) + c0));
        };
        c = AColor(channel(k0.r, k1.r), channel(k0.g, k1.g), channel(k0.b, k1.b), 1.0f);
    }
    if (clamp)
        for (float* ch : {&c.r, &c.g, &c.b})
            *ch = *ch > 1.0f ? 1.0f : (*ch >= 0.0f ? *ch : 0.0f);
    return c;
}

int32_t Channel(FuzzedDataProvider& in, bool tame)
{
    return tame ? in.ConsumeIntegralInRange<int32_t>(0, 255) : in.ConsumeIntegral<int32_t>();
}

// A position of one of the kinds that matter: a key's own scaled position
// or a few steps of a double beside it, any 64-bit pattern, the nominal
// range, or a special value.
double Position(FuzzedDataProvider& in, const KeyTable& keys)
{
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: {
        if (keys.count <= 0)
            return 0.0;
        double d = ScaledPos(keys.slots[in.ConsumeIntegralInRange<int32_t>(1, keys.count)].pos);
        const int steps = in.ConsumeIntegralInRange<int>(-2, 2);
        for (int s = 0; s < std::abs(steps); ++s)
            d = std::nextafter(d, steps < 0 ? -INFINITY : INFINITY);
        return d;
    }
    case 1: {
        const uint64_t bits = in.ConsumeIntegral<uint64_t>();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    case 2:
        return in.ConsumeFloatingPointInRange<double>(-0.25, 1.25);
    default: {
        static const double kSpecial[] = {0.0, -0.0, 1.0, INFINITY, -INFINITY,
                                          std::numeric_limits<double>::quiet_NaN()};
        return kSpecial[in.ConsumeIntegralInRange<size_t>(0, 5)];
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const bool tamePositions = in.ConsumeBool();
    const bool tameChannels = in.ConsumeBool();

    // The slots beyond count hold left-over data that no lookup may read.
    KeyTable keys = sombril::fuzz::PatternTable(static_cast<uint32_t>(size));
    keys.count = in.ConsumeIntegralInRange<int32_t>(-2, GRADIENT_MAX_KEYS);
    bool inRange = true;
    for (int32_t k = 1; k <= keys.count; ++k) {
        GradientKey& key = keys.slots[k];
        key.pos = tamePositions ? in.ConsumeIntegralInRange<int32_t>(-4, 305)
                                : in.ConsumeIntegral<int32_t>();
        key.r = Channel(in, tameChannels);
        key.g = Channel(in, tameChannels);
        key.b = Channel(in, tameChannels);
        for (int32_t c : {key.r, key.g, key.b})
            inRange = inRange && c >= 0 && c <= 255;
    }
    keys.KeysChanged();
    FUZZ_CHECK(keys.IndexCurrent());

    for (int n = 0; n < 64 && in.remaining_bytes() > 0; ++n) {
        const double d = Position(in, keys);
        const AColor plain = GradientLookup(keys, d);
        const AColor clamped = GradientLookupClamped(keys, d);
        FUZZ_CHECK(sombril::fuzz::SameColour(plain, ScanLookup(keys, d, false)));
        FUZZ_CHECK(sombril::fuzz::SameColour(clamped, ScanLookup(keys, d, true)));

        if (keys.count <= 0) {
            const AColor none(0.0f, 0.0f, 0.0f, 0.0f);
            FUZZ_CHECK(sombril::fuzz::SameColour(plain, none) && sombril::fuzz::SameColour(clamped, none));
            continue;
        }
        FUZZ_CHECK(plain.a == 1.0f && clamped.a == 1.0f);

        const GradientKey& last = keys.slots[keys.count];
        if (d > ScaledPos(last.pos)) {
            FUZZ_CHECK(sombril::fuzz::SameColour(plain, KeyColour(last)) &&
                       sombril::fuzz::SameColour(clamped, KeyColour(last)));
            continue;
        }
        FUZZ_CHECK(Within01(clamped.r) && Within01(clamped.g) && Within01(clamped.b));

        const GradientKey& first = keys.slots[1];
        if (std::isnan(d) || d <= ScaledPos(first.pos))
            FUZZ_CHECK(sombril::fuzz::SameColour(plain, KeyColour(first)));

        if (!inRange)
            continue;
        FUZZ_CHECK(sombril::fuzz::SameColour(plain, clamped));
        // The upper key: the first in table order at or above d.
        int32_t t = 1;
        while (t <= keys.count && !(d <= ScaledPos(keys.slots[t].pos)))
            ++t;
        if (t == 1 || t > keys.count)
            continue;
        const GradientKey& k0 = keys.slots[t - 1];
        const GradientKey& k1 = keys.slots[t];
        const int32_t c0[] = {k0.r, k0.g, k0.b};
        const int32_t c1[] = {k1.r, k1.g, k1.b};
        const float got[] = {plain.r, plain.g, plain.b};
        for (int ch = 0; ch < 3; ++ch) {
            const int32_t lo = std::max(std::min(c0[ch], c1[ch]) - 1, 0);
            const int32_t hi = std::max(c0[ch], c1[ch]);
            FUZZ_CHECK(got[ch] >= ScaledChannel(lo) && got[ch] <= ScaledChannel(hi));
        }
    }
    return 0;
}
