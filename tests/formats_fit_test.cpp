// The fit of a source gradient to the map's keys, held to the definition:
// the error is the largest CIELAB difference between the source and the
// map's own lookup at t = i/3000 away from the source's jumps, each key is
// the source's colour at a whole position (both colours at a jump), and no
// table of such keys with fewer keys stays within the tolerance.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <iterator>
#include <functional>

#include "formats/cpt.h"
#include "formats/css.h"
#include "formats/fit.h"
#include "formats/ggr.h"
#include "formats/svg.h"
#include "formats/table.h"
#include "support/floats.h"
#include "support/reference_lookup.h"

namespace fm = sombril::formats;

namespace {

// The keys a fitted table may take, in order: the source's colour at each
// whole position rounded to 8 bits, or where a jump rounds to that position,
// its colours before and after.
std::vector<GradientKey> Allowed(const fm::Source& src)
{
    auto key = [](int32_t p, const fm::Rgb& c) {
        return GradientKey{p, fm::To8Bit(c.r), fm::To8Bit(c.g), fm::To8Bit(c.b)};
    };
    const std::vector<fm::Discontinuity> jumps = src.Discontinuities();
    std::vector<GradientKey> keys;
    for (int32_t p = 0; p <= 300; ++p) {
        std::vector<const fm::Discontinuity*> here;
        for (const fm::Discontinuity& d : jumps)
            if (std::lround(d.t * 300.0) == p)
                here.push_back(&d);
        if (here.empty()) {
            keys.push_back(key(p, src.At(p / 300.0)));
        } else {
            keys.push_back(key(p, here.front()->before));
            keys.push_back(key(p, here.back()->after));
        }
    }
    return keys;
}

// The error measured the plain way: the lookup as a scan, every sample.
class Measure {
public:
    explicit Measure(const fm::Source& src) : counted(3001, true)
    {
        for (int i = 0; i <= 3000; ++i)
            lab.push_back(fm::ToLab(src.At(i / 3000.0)));
        for (const fm::Discontinuity& d : src.Discontinuities())
            for (int i = 0; i <= 3000; ++i)
                if (std::fabs(i - 3000.0 * d.t) <= 10.0)
                    counted[i] = false;
    }

    // The largest error over samples lo..hi-1 (all when hi is 3001) of the
    // map holding keys; above limit it answers as soon as it is passed.
    double Error(const std::vector<GradientKey>& keys, int lo = 0, int hi = 3001,
                 double limit = INFINITY)
    {
        table.count = static_cast<int32_t>(keys.size());
        for (size_t k = 0; k < keys.size(); ++k)
            table.slots[k + 1] = keys[k];
        double worst = 0.0;
        for (int i = lo; i < hi; ++i) {
            if (!counted[i])
                continue;
            const AColor c = reference::Lookup(table, i / 3000.0, false);
            // Neighbouring samples mostly share the map's colour.
            if (!(c.r == last.r && c.g == last.g && c.b == last.b)) {
                last = c;
                lastLab = fm::ToLab(fm::Rgb{c.r, c.g, c.b});
            }
            worst = std::max(worst, fm::DeltaE76(lab[i], lastLab));
            if (worst > limit)
                break;
        }
        return worst;
    }

private:
    std::vector<fm::Lab> lab;
    std::vector<bool> counted;
    KeyTable table;
    AColor last{-1.0f, -1.0f, -1.0f, 0.0f};
    fm::Lab lastLab{0.0, 0.0, 0.0};
};

// The first sample beyond a key's scaled position.
int Above(const GradientKey& k)
{
    int i = 0;
    while (i <= 3000 && !(i / 3000.0 > ScaledPosition(k.pos)))
        ++i;
    return i;
}

// Whether a source covers all of 0-1, so that a fit keeps its first key at
// 0 and its last at 300 (but for a table of one key).
bool Pinned(const fm::Source& src)
{
    return src.segments.front().left <= 0.0 && src.segments.back().right >= 1.0;
}

// The fewest allowed keys within limit (0 when no table of at most 499
// keys is), found breadth first: a table is allowed keys in order, and the
// map between two neighbouring keys reads only those two.
size_t FewestKeys(const fm::Source& src, double limit)
{
    const std::vector<GradientKey> keys = Allowed(src);
    Measure m(src);
    const bool pinned = Pinned(src);
    const size_t n = keys.size();
    std::vector<int> above(n);
    for (size_t k = 0; k < n; ++k)
        above[k] = Above(keys[k]);
    // Any key alone is a table (it holds its colour everywhere); a longer
    // table of a pinned source starts at 0.
    for (size_t b = 0; b < n; ++b)
        if (m.Error({keys[b]}, 0, 3001, limit) <= limit)
            return 1;
    std::vector<size_t> depth(n, 0), layer;
    for (size_t b = 0; b < n; ++b)
        if ((!pinned || keys[b].pos == 0) && m.Error({keys[b]}, 0, above[b], limit) <= limit) {
            depth[b] = 1;
            layer.push_back(b);
        }
    for (size_t count = 1; !layer.empty() && count <= 499; ++count) {
        for (size_t a : layer)
            if ((!pinned || keys[a].pos == 300) && m.Error({keys[a]}, above[a], 3001, limit) <= limit)
                return count;
        std::vector<size_t> next;
        for (size_t a : layer)
            for (size_t b = a + 1; b < n; ++b)
                if (depth[b] == 0 &&
                    m.Error({keys[a], keys[b]}, above[a], above[b], limit) <= limit) {
                    depth[b] = count + 1;
                    next.push_back(b);
                }
        layer.swap(next);
    }
    return 0;
}

struct Source {
    const char* name;
    std::function<fm::Source()> read;
};

fm::Source Ggr(const std::string& segments)
{
    size_t n = 0;
    for (char c : segments)
        n += c == '\n';
    return fm::ReadGgr("GIMP Gradient\nName: t\n" + std::to_string(n) + "\n" + segments, "t.ggr");
}

// 1000 stops along a curve, each a few shades to one side of it and the
// next to the other: more detail than 301 positions show.
std::string ThousandStops()
{
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg'><linearGradient id='fine'>\n";
    for (int i = 0; i < 1000; ++i) {
        const double t = i / 999.0;
        const int side = i % 2 ? 5 : -5;
        svg += fm::Printed("<stop offset='%.6f' stop-color='rgb(%d,%d,%d)'/>\n", t,
                           static_cast<int>(128 + 90 * std::sin(6.0 * t)) + side,
                           static_cast<int>(128 + 90 * std::cos(4.0 * t)) + side, 128 + side);
    }
    return svg + "</linearGradient></svg>\n";
}

const Source SOURCES[] = {
    {"ggr curved, middle at 0.3",
     [] { return Ggr("0 0.3 1 0.05 0.1 0.6 1 1 0.9 0.2 1 1 0\n"); }},
    {"ggr sinusoidal and spherical",
     [] {
         return Ggr("0 0.25 0.4 0 0 0 1 1 0.5 0 1 2 0\n"
                    "0.4 0.5 0.7 1 0.5 0 1 0.2 0.8 1 1 3 0\n"
                    "0.7 0.8 1 0.2 0.8 1 1 0.9 0.9 0.9 1 4 0\n");
     }},
    {"ggr HSV both ways round",
     [] {
         return Ggr("0 0.5 0.5 1 0 0 1 0 0 1 1 0 1\n"
                    "0.5 0.6 1 0 0 1 1 1 1 0 1 0 2\n");
     }},
    {"ggr hard steps", [] {
         return Ggr("0 0.2 0.3 0.1 0.1 0.1 1 0.9 0.2 0.2 1 5 0\n"
                    "0.3 0.3 0.3 0.9 0.2 0.2 1 0.2 0.2 0.9 1 0 0\n"
                    "0.3 0.65 1 0.2 0.2 0.9 1 0.2 0.9 0.2 1 0 0\n");
     }},
    {"svg stops between whole positions", [] {
         return fm::ReadSvg("<svg xmlns='http://www.w3.org/2000/svg'><linearGradient>"
                            "<stop offset='0.1234' stop-color='#102030'/>"
                            "<stop offset='33.3333%' style='stop-color:#f0a000'/>"
                            "<stop offset='0.5017' stop-color='teal'/>"
                            "<stop offset='0.5017' stop-color='#ffffff'/>"
                            "<stop offset='0.9' stop-color='rgb(10%, 20%, 90%)'/>"
                            "</linearGradient></svg>",
                            "t.svg", "");
     }},
    {"css hard steps and spread stops", [] {
         return fm::ReadCss("linear-gradient(to right, navy, gold 30% 45%, crimson 45%, "
                            "#3c3 77.7%, white)",
                            "t.css");
     }},
    {"cpt in HSV with a step", [] {
         return fm::ReadCpt("# COLOR_MODEL = HSV\n"
                            "-1.5 0 1 1 2.25 120 0.5 1\n"
                            "2.25 200 1 0.5 7 300 1 1\n",
                            "t.cpt");
     }},
    {"svg of 1000 stops", [] { return fm::ReadSvg(ThousandStops(), "fine.svg", ""); }},
};

bool IsAllowed(const std::vector<GradientKey>& allowed, const GradientKey& k)
{
    for (const GradientKey& a : allowed)
        if (a.pos == k.pos && a.r == k.r && a.g == k.g && a.b == k.b)
            return true;
    return false;
}

class FormatsFit : public testing::TestWithParam<size_t> {};

TEST_P(FormatsFit, FewestKeysWithinTheTolerance)
{
    const Source& s = SOURCES[GetParam()];
    {
        if (std::string(s.name).rfind("svg", 0) == 0 && !fm::SVG_READABLE)
            GTEST_SKIP() << "this build does not read SVG";
        const fm::Source src = s.read();
        const std::vector<GradientKey> allowed = Allowed(src);
        for (double tolerance : {2.0, 1.0}) {
            SCOPED_TRACE(std::string(s.name) + ", tolerance " + std::to_string(tolerance));
            const fm::FitResult fit = fm::FitKeys(src, tolerance);
            ASSERT_FALSE(fit.keys.empty());
            ASSERT_LE(fit.keys.size(), 499u);
            for (size_t k = 0; k < fit.keys.size(); ++k) {
                EXPECT_TRUE(IsAllowed(allowed, fit.keys[k])) << "key " << k + 1;
                if (k > 0) {
                    EXPECT_LE(fit.keys[k - 1].pos, fit.keys[k].pos);
                }
            }
            if (Pinned(src) && fit.keys.size() > 1) {
                EXPECT_EQ(fit.keys.front().pos, 0);
                EXPECT_EQ(fit.keys.back().pos, 300);
            }
            // The figure reported is the error of the table written.
            Measure m(src);
            const double measured = m.Error(fit.keys);
            EXPECT_EQ(sombril_test::Bits(static_cast<float>(fit.maxError)),
                      sombril_test::Bits(static_cast<float>(measured)));
            EXPECT_EQ(fit.maxError, measured);
            EXPECT_EQ(fit.met, measured <= tolerance);
            const size_t fewest = FewestKeys(src, tolerance);
            if (fewest != 0) {
                EXPECT_TRUE(fit.met);
                EXPECT_LE(measured, tolerance);
                EXPECT_EQ(fit.keys.size(), fewest);
            } else {
                // None meets it: the closest of at most 499 keys, and no
                // table is closer.
                EXPECT_FALSE(fit.met);
                EXPECT_EQ(FewestKeys(src, measured), fit.keys.size());
                EXPECT_EQ(FewestKeys(src, std::nextafter(measured, 0.0)), 0u);
            }
        }
    }
}

// Each source a case of its own, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(Sources, FormatsFit, testing::Range<size_t>(0, std::size(SOURCES)),
                         [](const testing::TestParamInfo<size_t>& info) {
                             std::string name;
                             for (char c : std::string(SOURCES[info.param].name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The sources that cannot be met at 2: the fine one's figure, at which the
// closest table lies.
TEST(FormatsFitSources, ThousandStopsCannotBeMet)
{
    if (!fm::SVG_READABLE)
        GTEST_SKIP() << "this build does not read SVG";
    const fm::FitResult fit = fm::FitKeys(fm::ReadSvg(ThousandStops(), "fine.svg", ""), 2.0);
    EXPECT_FALSE(fit.met);
    EXPECT_GT(fit.maxError, 2.0);
}

// Tables that the measure cannot judge, and a tolerance met exactly.
TEST(FormatsFitSources, WhatTheMeasureCanAndCannotJudge)
{
    // 1000 hard stripes: every sample lies within 1/300 of a jump, which
    // once made one key "max error 0.00"; refused, nothing fitted
    std::string stripes;
    for (int i = 0; i < 1000; ++i)
        stripes += fm::Printed("%.6f %.6f %.6f %d %d %d 1 %d %d %d 1 5 0\n", i / 1000.0,
                               (i + 0.5) / 1000.0, (i + 1) / 1000.0, i % 2, i % 2, i % 2,
                               1 - i % 2, 1 - i % 2, 1 - i % 2);
    const fm::FitResult striped = fm::FitKeys(Ggr(stripes), 2.0);
    EXPECT_FALSE(striped.measurable);
    EXPECT_FALSE(striped.met);
    EXPECT_TRUE(striped.keys.empty());
    EXPECT_EQ(striped.unmeasured, 3001);
    // one jump leaves 21 samples out (within 10 of it): measurable
    const fm::FitResult step = fm::FitKeys(Ggr("0 0.5 1 0 0 0 1 1 1 1 1 5 0\n"), 2.0);
    EXPECT_TRUE(step.measurable);
    EXPECT_EQ(step.unmeasured, 21);
    // a flat source at tolerance 0 (black, which the map gives exactly):
    // its error is 0, equal to the tolerance, so one key meets it
    const fm::FitResult flat = fm::FitKeys(Ggr("0 0.5 1 0 0 0 1 0 0 0 1 0 0\n"), 0.0);
    ASSERT_EQ(flat.keys.size(), 1u);
    EXPECT_EQ(flat.maxError, 0.0);
    EXPECT_TRUE(flat.met);
}

// The colour difference of the fit: sRGB decoded, the sRGB matrix, CIELAB
// with the D65 white; figures as the tool prints them.
TEST(FormatsFitSources, CielabOfKnownColours)
{
    struct Case {
        fm::Rgb c;
        const char* lab;
    } const cases[] = {
        {{1, 1, 1}, "100.00 -0.00 0.00"},  {{1, 0, 0}, "53.24 80.09 67.20"},
        {{0, 1, 0}, "87.73 -86.18 83.18"}, {{0, 0, 1}, "32.30 79.19 -107.86"},
        {{0, 0, 0}, "0.00 0.00 0.00"},     {{0.5, 0.5, 0.5}, "53.39 -0.00 0.00"},
    };
    for (const Case& c : cases) {
        const fm::Lab l = fm::ToLab(c.c);
        EXPECT_EQ(fm::Printed("%.2f %.2f %.2f", l.l, l.a, l.b), c.lab);
    }
    EXPECT_EQ(fm::Printed("%.2f", fm::DeltaE76(fm::ToLab({1, 0, 0}), fm::ToLab({0, 0, 1}))),
              "176.31");
}

} // namespace
