#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "gradient/keytable.h"
#include "support/floats.h"

namespace {

using sombril_test::Bits;
using sombril_test::Str;

KeyTable WithKeys(std::initializer_list<GradientKey> keys)
{
    KeyTable t{};
    for (const GradientKey& k : keys)
        t.slots[++t.count] = k;
    t.KeysChanged();
    return t;
}

KeyTable Default()
{
    KeyTable t{};
    t.ResetKeys();
    return t;
}

const double S = GRADIENT_POS_SCALE;
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

struct Case {
    double d;
    const char* colour;
};

void ExpectBoth(const KeyTable& t, const Case& c, const char* what)
{
    EXPECT_EQ(Str(GradientLookup(t, c.d)), c.colour) << what << " d=" << c.d;
    EXPECT_EQ(Str(GradientLookupClamped(t, c.d)), c.colour) << what << " d=" << c.d;
}

TEST(GradientLookup, ScalesAreTheGivenFloats)
{
    EXPECT_EQ(Bits(GRADIENT_POS_SCALE), 0x3B5A740Eu);
    EXPECT_EQ(Bits(GRADIENT_CHANNEL_SCALE), 0x3B808081u);
}

TEST(GradientLookup, DefaultGradient)
{
    const Case cases[] = {
        {-0.5, "0 0 0.784313798 1"},                   // below the first key: 0, 0, 200
        {0.0, "0 0 0.784313798 1"},                    // at the first key
        {0.25, "0.556862772 0 0.811764777 1"},         // 142, 0, 207
        {0.5, "0.807843208 0 0.392156899 1"},          // 206, 0, 100
        {0.75, "0.92549026 0.247058839 0 1"},          // 236, 63, 0
        // 300 * S is just above 1, so 1.0 still interpolates: 254.9999988
        // truncates to 254. An exact 1/300 or rounding would give 255.
        {1.0, "0.996078491 0.996078491 0 1"},          // 254, 254, 0
        {1.125, "1 1 0 1"},                            // beyond the last key: 255, 255, 0
        // Exactly at key 2 interpolates from key 1 with the 32-bit slope and
        // falls one short: 179. A double slope would give 180.
        {95 * S, "0.701960802 0 0.823529482 1"},       // 179, 0, 210
        // Blue comes out at -0.000005 and truncates to 0, not -1.
        {200 * S, "0.898039281 0 0 1"},                // 229, 0, 0
        {-Inf, "0 0 0.784313798 1"},
        {Inf, "1 1 0 1"},
    };
    const KeyTable t = Default();
    for (const Case& c : cases)
        ExpectBoth(t, c, "default");
}

TEST(GradientLookup, BothVariantsAgreeForByteChannels)
{
    const KeyTable t = Default();
    for (int i = -100; i <= 1300; ++i) {
        const double d = i / 1000.0;
        ASSERT_EQ(Str(GradientLookup(t, d)), Str(GradientLookupClamped(t, d))) << d;
    }
}

TEST(GradientLookup, EmptyTableIsTransparentBlack)
{
    for (int32_t count : {0, -1}) {
        KeyTable t = Default();
        t.count = count;
        for (double d : {-1.0, 0.0, 0.5, 2.0, NaN})
            ExpectBoth(t, Case{d, "0 0 0 0"}, "empty");
    }
}

TEST(GradientLookup, SingleKeyEverywhere)
{
    const KeyTable t = WithKeys({{150, 100, 0, 200}});
    for (double d : {-1.0, 0.0, 150 * S, 0.9, 5.0})
        ExpectBoth(t, Case{d, "0.392156899 0 0.784313798 1"}, "single key");
}

TEST(GradientLookup, CoincidentKeys)
{
    // The second of two keys at 150 is never the upper key: no zero span.
    const KeyTable t = WithKeys({{0, 0, 0, 0}, {150, 100, 0, 0}, {150, 200, 0, 0}, {300, 255, 0, 0}});
    const Case cases[] = {
        {0.25, "0.196078449 0 0 1"},       // 50
        {150 * S, "0.392156899 0 0 1"},    // 100, from keys 1-2
        {0.5000001, "0.784313798 0 0 1"},  // 200, from keys 3-4
    };
    for (const Case& c : cases)
        ExpectBoth(t, c, "coincident");
}

TEST(GradientLookup, OutOfOrderKeysUseTheFirstQualifyingKey)
{
    // Keys at 0, 200, 100, 300: the scan takes the first key in table order
    // at or above d, not the nearest pair of positions.
    const KeyTable t = WithKeys({{0, 0, 0, 0}, {200, 100, 0, 0}, {100, 250, 0, 0}, {300, 50, 0, 0}});
    const Case cases[] = {
        {0.3, "0.176470593 0 0 1"},  // 45: keys 1-2, although key 3 lies between
        {0.5, "0.294117659 0 0 1"},  // 75: keys 1-2
        {0.8, "0.431372583 0 0 1"},  // 110: keys 3-4
    };
    for (const Case& c : cases)
        ExpectBoth(t, c, "out of order");
}

TEST(GradientLookup, ChannelsOutsideByteRange)
{
    const KeyTable t = WithKeys({{0, 0, 0, 0}, {300, 300, -300, 0}});
    struct Both {
        double d;
        const char* plain;
        const char* clamped;
    };
    const Both cases[] = {
        {0.5, "0.588235319 -0.588235319 0 1", "0.588235319 0 0 1"},   // 150, -150
        {1.0, "1.17647064 -1.17647064 0 1", "1 0 0 1"},               // 300, -300
        // Beyond the last key neither variant clamps.
        {2.0, "1.17647064 -1.17647064 0 1", "1.17647064 -1.17647064 0 1"},
    };
    for (const Both& c : cases) {
        EXPECT_EQ(Str(GradientLookup(t, c.d)), c.plain) << c.d;
        EXPECT_EQ(Str(GradientLookupClamped(t, c.d)), c.clamped) << c.d;
    }

    // At or below the first key the colour counts as interpolated: clamped.
    const KeyTable first = WithKeys({{150, 300, -5, 0}});
    EXPECT_EQ(Str(GradientLookup(first, 0.0)), "1.17647064 -0.0196078438 0 1");
    EXPECT_EQ(Str(GradientLookupClamped(first, 0.0)), "1 0 0 1");
    EXPECT_EQ(Str(GradientLookupClamped(first, 0.9)), "1.17647064 -0.0196078438 0 1");
}

TEST(GradientLookup, ExtremeChannelsSaturate)
{
    // Red runs from INT32_MIN to INT32_MAX over one position; the 32-bit
    // slope overshoots, so at key 2 the value is 2147483752, past the int32
    // range. It saturates instead of wrapping to INT32_MIN.
    const KeyTable t = WithKeys({{0, INT32_MIN, INT32_MAX, 0}, {1, INT32_MAX, INT32_MIN, 0}});
    EXPECT_EQ(Str(GradientLookup(t, S)), "8421505 -8421505 0 1");
    EXPECT_EQ(Str(GradientLookup(t, 0.5 * S)), "0.203921586 -0.207843155 0 1");  // 52, -53
    EXPECT_EQ(Str(GradientLookupClamped(t, S)), "1 0 0 1");
}

TEST(GradientLookup, NaNTakesTheFirstKey)
{
    EXPECT_EQ(Str(GradientLookup(Default(), NaN)), "0 0 0.784313798 1");
    const KeyTable t = WithKeys({{0, 300, 0, 0}, {300, 0, 0, 0}});
    EXPECT_EQ(Str(GradientLookup(t, NaN)), "1.17647064 0 0 1");
    EXPECT_EQ(Str(GradientLookupClamped(t, NaN)), "1 0 0 1");
}

}  // namespace
