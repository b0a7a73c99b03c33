// Export to each format, then the exact import: the same keys for every
// table in order; the text form keeps any table, in any order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "formats/cpt.h"
#include "formats/css.h"
#include "formats/fit.h"
#include "formats/ggr.h"
#include "formats/svg.h"
#include "formats/table.h"
#include "formats/text.h"

namespace fm = sombril::formats;

namespace {

std::string Shown(const std::vector<GradientKey>& keys)
{
    std::string s;
    for (const GradientKey& k : keys)
        s += std::to_string(k.pos) + " " + std::to_string(k.r) + " " + std::to_string(k.g) +
             " " + std::to_string(k.b) + "\n";
    return s;
}

// A table in order as the editor or a fit may leave it: 1-499 keys, ends
// anywhere in 0-300, runs of equal positions and of equal colours (flat
// pieces, which the padded ends of .ggr and .cpt must tell apart).
std::vector<GradientKey> InOrder(std::mt19937& rng)
{
    std::uniform_int_distribution<int> shape(0, 5);
    const int kind = shape(rng);
    const int n = kind == 0 ? 1 : kind == 1 ? 499 : std::uniform_int_distribution<int>(2, 40)(rng);
    std::vector<int32_t> pos(n);
    for (int32_t& p : pos)
        p = std::uniform_int_distribution<int32_t>(0, 300)(rng);
    if (kind == 2) { // the full range, as most tables have
        pos.front() = 0;
        pos.back() = 300;
    }
    std::sort(pos.begin(), pos.end());
    std::vector<GradientKey> keys;
    std::uniform_int_distribution<int32_t> channel(0, 255);
    for (int i = 0; i < n; ++i) {
        GradientKey k{pos[i], channel(rng), channel(rng), channel(rng)};
        if (!keys.empty() && std::uniform_int_distribution<int>(0, 4)(rng) == 0) {
            k.r = keys.back().r;
            k.g = keys.back().g;
            k.b = keys.back().b;
        }
        keys.push_back(k);
    }
    return keys;
}

struct Format {
    const char* name;
    std::string (*write)(const std::vector<GradientKey>&);
    fm::Source (*read)(const std::string&);
};

const Format FORMATS[] = {
    {"ggr", [](const std::vector<GradientKey>& k) { return fm::WriteGgr(k, "roundtrip"); },
     [](const std::string& t) { return fm::ReadGgr(t, "t.ggr"); }},
    {"svg", [](const std::vector<GradientKey>& k) { return fm::WriteSvg(k, "roundtrip"); },
     [](const std::string& t) { return fm::ReadSvg(t, "t.svg", ""); }},
    {"css", fm::WriteCss, [](const std::string& t) { return fm::ReadCss(t, "t.css"); }},
    {"cpt", fm::WriteCpt, [](const std::string& t) { return fm::ReadCpt(t, "t.cpt"); }},
};

TEST(FormatsRoundTrip, EveryTableInOrderComesBackFromEachFormat)
{
    for (const Format& f : FORMATS) {
        if (std::string(f.name) == "svg" && !fm::SVG_READABLE)
            continue; // the windows build's refusal is checked below
        std::mt19937 rng(13);
        for (int i = 0; i < 300; ++i) {
            const std::vector<GradientKey> keys = InOrder(rng);
            const std::string text = f.write(keys);
            std::vector<GradientKey> back;
            try {
                back = fm::ExactKeys(f.read(text), "t");
            } catch (const std::exception& e) {
                ADD_FAILURE() << f.name << " table " << i << ": " << e.what() << "\n" << text;
                continue;
            }
            ASSERT_EQ(Shown(back), Shown(keys)) << f.name << " table " << i << "\n" << text;
        }
    }
}

TEST(FormatsRoundTrip, TextKeepsAnyTableInAnyOrder)
{
    std::mt19937 rng(31);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    for (int i = 0; i < 300; ++i) {
        std::vector<GradientKey> keys(std::uniform_int_distribution<int>(0, 499)(rng));
        for (GradientKey& k : keys)
            k = GradientKey{any(rng), any(rng), any(rng), any(rng)};
        if (i % 3 == 0) // small values, as tables hold them, out of order
            for (GradientKey& k : keys)
                k = GradientKey{any(rng) % 302, any(rng) % 256, any(rng) % 256, any(rng) % 256};
        ASSERT_EQ(Shown(fm::ReadText(fm::WriteText(keys), "t.txt")), Shown(keys)) << i;
    }
}

// The other formats hold stops in order within 0-1 and 8-bit colours: a key
// out of order is refused naming the first such key, and so is a position
// or a channel they cannot hold.
TEST(FormatsRoundTrip, TablesTheFormatsCannotHoldAreRefused)
{
    struct Case {
        std::vector<GradientKey> keys;
        const char* message;
    };
    const Case cases[] = {
        {{{0, 0, 0, 0}, {200, 1, 1, 1}, {100, 2, 2, 2}, {50, 3, 3, 3}},
         "f.TG: key 3 at position 100 lies before key 2 at 200; only the text form keeps keys "
         "out of order"},
        {{{0, 0, 0, 0}, {301, 1, 1, 1}},
         "f.TG: key 2: position 301 is outside 0-300; only the text form keeps it"},
        {{{-1, 0, 0, 0}, {300, 1, 1, 1}},
         "f.TG: key 1: position -1 is outside 0-300; only the text form keeps it"},
        {{{0, 0, 256, 0}}, "f.TG: key 1: channel 256 is outside 0-255; only the text form keeps it"},
        {{}, "f.TG: the gradient has no keys"},
    };
    for (const Case& c : cases) {
        try {
            fm::CheckExportable(c.keys, "f.TG");
            ADD_FAILURE() << "taken: " << c.message;
        } catch (const fm::FormatError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(FormatsRoundTrip, WithoutAnXmlLibrarySvgIsWrittenAndPlainlyRefused)
{
    if (fm::SVG_READABLE)
        GTEST_SKIP() << "this build reads SVG";
    try {
        fm::ReadSvg(fm::WriteSvg({{0, 1, 2, 3}}, "g"), "g.svg", "");
        ADD_FAILURE() << "read";
    } catch (const fm::FormatUnavailable& e) {
        EXPECT_STREQ(e.what(), "g.svg: SVG cannot be read by this build: it has no XML library "
                               "(none is packaged for the windows build); use the native tool");
    }
}

} // namespace
