// The viewport's pixels from colours: each channel times 65535 in double,
// truncated, its low 16 bits kept; alpha always 65535. The SSE2 form, two
// pixels at a time, and the scalar one give the same pixels, whether the
// products fit int32 or not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gradient/lookuppath.h"
#include "gradient/pixels.h"

namespace {

std::string Text(const BMM_Color_64& p)
{
    return std::to_string(p.r) + " " + std::to_string(p.g) + " " + std::to_string(p.b) + " " +
           std::to_string(p.a);
}

TEST(GradientPixels, EachChannelTimes65535CutToItsLow16Bits)
{
    const float s = 0x1.010102p-8f; // the lookups' 1/255
    const struct {
        AColor c;
        const char* pixel;
        const char* why;
    } rows[] = {
        {{0.0f, 1.0f, 0.5f, 0.0f}, "0 65535 32767 65535", "the ends; 32767.5 cut; alpha 0 shown opaque"},
        {{1 * s, 254 * s, 255 * s, 1.0f}, "257 65278 65535 65535", "k / 255 gives 257 k"},
        {{-1 * s, 256 * s, 0.25f, 1.0f}, "65279 256 16383 65535", "beyond 0-1: -257 and 65792 wrap"},
        {{32768.0f, -32768.0f, 1.0f, 1.0f}, "32768 32768 65535 65535",
         "products just within int32: 2147450880 and its negative"},
        {{32769.0f, -32769.0f, 40000.0f, 1.0f}, "32767 32769 25536 65535",
         "products beyond int32, cut in 64 bits"},
        {{3e9f, -3e9f, 0.75f, 0.0f}, "41472 24064 49151 65535", "far beyond int32 too"},
    };
    std::vector<AColor> colours;
    for (const auto& r : rows) {
        EXPECT_EQ(Text(ViewportPixel(r.c)), r.pixel) << r.why;
        colours.push_back(r.c);
    }
    // Every count from 1 to all, so that each colour stands first and
    // second of a pair and last alone; in both forms.
    for (const bool sse2 : {true, false}) {
        GradientLookupChooseSse2(sse2);
        for (std::size_t n = 1; n <= colours.size(); ++n)
            for (std::size_t first = 0; first + n <= colours.size(); ++first) {
                std::vector<BMM_Color_64> out(n);
                ViewportPixels(colours.data() + first, static_cast<int>(n), out.data());
                for (std::size_t i = 0; i < n; ++i)
                    EXPECT_EQ(Text(out[i]), rows[first + i].pixel)
                        << (sse2 ? "SSE2 " : "scalar ") << rows[first + i].why;
            }
    }
    GradientLookupChooseSse2(true);
}

// The identity the viewport's row leans on for tables whose channels lie in
// 0-255: the colour k times the 32-bit 1/255 has the pixel channel 257 k,
// for every k of 0-255.
TEST(GradientPixels, EachWholeChannelOfAByteGivesItsTimes257)
{
    const float s = 0x1.010102p-8f;
    for (int k = 0; k <= 255; ++k) {
        const float c = static_cast<float>(k) * s;
        EXPECT_EQ(ViewportPixel(AColor(c, c, c, 1.0f)).r, 257 * k) << k;
    }
}

} // namespace
