// The lookups' index of the keys: the indexed lookups give the plain scan's
// colour bit for bit on every kind of table, and every operation that
// changes the keys leaves the index current.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gradient/gradientfile.h"
#include "gradient/keytable.h"
#include "gradient/lookuppath.h"
#include "gradient/pixels.h"
#include "support/reference_lookup.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

std::string KeysText(const KeyTable& t)
{
    std::string s = "count " + std::to_string(t.count) + ":";
    for (int32_t k = 1; k <= t.count; ++k)
        s += " (" + std::to_string(t.slots[k].pos) + " " + std::to_string(t.slots[k].r) + " " +
             std::to_string(t.slots[k].g) + " " + std::to_string(t.slots[k].b) + ")";
    return s;
}

std::string PixelText(const BMM_Color_64& p)
{
    return std::to_string(p.r) + " " + std::to_string(p.g) + " " + std::to_string(p.b) + " " +
           std::to_string(p.a);
}

bool Same(const AColor& a, const AColor& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool Same(const BMM_Color_64& a, const BMM_Color_64& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

std::string ColourBits(const AColor& c)
{
    char buf[64];
    using sombril_test::Bits;
    std::snprintf(buf, sizeof buf, "%08x %08x %08x %08x", Bits(c.r), Bits(c.g), Bits(c.b), Bits(c.a));
    return buf;
}

// Random tables of the kinds that matter: any count from 0 to 499; keys
// sorted, in any order, nearly sorted or reversed; positions within the
// editor's range, wider (so that the records do not cover them, or only
// just do), anywhere in int32, crowded onto a few values so that keys
// coincide, or within a few hundred of either end of int32; channels in
// 0-255, anywhere, at the ends of int32, or at the bound of the records.
class TableMaker {
public:
    explicit TableMaker(uint64_t seed) : rng(seed) {}

    void Make(KeyTable& t)
    {
        t.count = Count();
        const int kind = Pick(6);
        const int32_t width = kind == 0   ? 301
                              : kind == 1 ? INDEX_SPAN - 8 + Pick(12) // around the index's span
                              : kind == 2 ? 40000
                                          : 0;
        const int32_t crowd = 1 + Pick(4);
        const bool top = Pick(2) == 0;
        for (int32_t k = 1; k <= t.count; ++k) {
            GradientKey& key = t.slots[k];
            if (kind == 3)
                key.pos = static_cast<int32_t>(rng());
            else if (kind == 4)
                key.pos = 100 + 50 * Pick(crowd);
            else if (kind == 5) // an end of int32 and the few hundred beside it
                key.pos = top ? INT32_MAX - Pick(400) : INT32_MIN + Pick(400);
            else
                key.pos = Pick(width) - (Pick(3) == 0 ? width / 4 : 0);
            const int channels = Pick(8);
            key.r = Channel(channels);
            key.g = Channel(channels);
            key.b = Channel(channels);
        }
        GradientKey* first = t.slots + 1;
        GradientKey* end = t.slots + 1 + t.count;
        auto byPos = [](const GradientKey& a, const GradientKey& b) { return a.pos < b.pos; };
        switch (Pick(4)) {
        case 0: // as drawn: any order
            break;
        case 1:
            std::sort(first, end, byPos);
            break;
        case 2: // sorted, then a few neighbours swapped
            std::sort(first, end, byPos);
            for (int s = 0; s < 3 && t.count > 1; ++s) {
                const int32_t k = 1 + Pick(t.count - 1);
                std::swap(t.slots[k], t.slots[k + 1]);
            }
            break;
        default:
            std::sort(first, end, byPos);
            std::reverse(first, end);
            break;
        }
        t.KeysChanged();
    }

    // A position of one of the kinds that matter for table t.
    double Position(const KeyTable& t)
    {
        const int kind = Pick(7);
        if (t.count > 0 && kind <= 2) {
            // A key's own scaled position k * S, or a few doubles beside it.
            double d = reference::ScaledPos(t.slots[1 + Pick(t.count)]);
            const int steps = kind == 0 ? 0 : static_cast<int>(Pick(7)) - 3;
            for (int s = 0; s < std::abs(steps); ++s)
                d = std::nextafter(d, steps < 0 ? -Inf : Inf);
            return d;
        }
        switch (kind) {
        case 3:
            return std::uniform_real_distribution<double>(-0.2, 1.3)(rng);
        case 4:
            return std::uniform_real_distribution<double>(-8e6, 8e6)(rng);
        case 5: {
            const uint64_t bits = rng();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        default: {
            const double special[] = {0.0, -0.0, 1.0, NaN, Inf, -Inf, 1e300, -1e300};
            return special[Pick(8)];
        }
        }
    }

    // count positions drawn at random over the table's scaled range and a
    // little beyond (some of them then just beside a key's own position).
    std::vector<double> RandomRun(const KeyTable& t, int count)
    {
        const auto [lo, hi] = Range(t);
        std::uniform_real_distribution<double> spread(lo, hi);
        std::vector<double> run;
        for (int i = 0; i < count; ++i)
            run.push_back(Pick(4) == 0 ? Position(t) : spread(rng));
        return run;
    }

    // count positions of a viewport row from a random start in the table's
    // range: a 32-bit float stepped by a 512th of the range, each sum
    // rounded to a float as the viewport accumulates u.
    std::vector<double> ScanlineRun(const KeyTable& t, int count)
    {
        const auto [lo, hi] = Range(t);
        float u = static_cast<float>(std::uniform_real_distribution<double>(lo, hi)(rng));
        const float step = static_cast<float>((hi - lo) / 512.0);
        std::vector<double> run;
        for (int i = 0; i < count; ++i) {
            run.push_back(static_cast<double>(u));
            u = static_cast<float>(static_cast<double>(u) + static_cast<double>(step));
        }
        return run;
    }

    // The scaled positions of the lowest and highest keys, widened by a
    // tenth of the distance between them and at least two positions.
    std::pair<double, double> Range(const KeyTable& t)
    {
        if (t.count <= 0)
            return {-0.1, 1.1};
        int32_t lo = t.slots[1].pos;
        int32_t hi = lo;
        for (int32_t k = 2; k <= t.count; ++k) {
            lo = std::min(lo, t.slots[k].pos);
            hi = std::max(hi, t.slots[k].pos);
        }
        const double a = reference::ScaledPos(GradientKey{lo, 0, 0, 0});
        const double b = reference::ScaledPos(GradientKey{hi, 0, 0, 0});
        const double margin = std::max((b - a) / 10.0, 2.0 * GRADIENT_POS_SCALE);
        return {a - margin, b + margin};
    }

private:
    int32_t Pick(int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint64_t>(n)); }

    int32_t Count()
    {
        switch (Pick(4)) {
        case 0:
            return Pick(9);         // 0-8
        case 1:
            return 9 + Pick(56);    // 9-64
        case 2:
            return 65 + Pick(435);  // 65-499
        default:
            return GRADIENT_MAX_KEYS - Pick(3);
        }
    }

    // Mostly 0-255; now and then anything, an end of int32, one side or the
    // other of 2^23, beyond which a table has no records, or up to 2^26.
    int32_t Channel(int kind)
    {
        switch (kind) {
        case 0:
            return static_cast<int32_t>(rng());
        case 1: {
            const int32_t ends[] = {INT32_MIN, INT32_MAX, INT32_MIN + 1, INT32_MAX - 1};
            return ends[Pick(4)];
        }
        case 2: {
            const int32_t bound[] = {1 << 23, (1 << 23) + 1, -(1 << 23), -(1 << 23) - 1};
            return bound[Pick(4)];
        }
        case 3: // within 2^26: whole numbers beyond 2^24 are not all floats
            return Pick(1 << 27) - (1 << 26);
        default:
            return Pick(256);
        }
    }

    std::mt19937_64 rng;
};

// 100,000 tables, each with positions in the three orders the benchmarks
// use: 2 chosen ones (keys' own positions, specials, any bits), 4 random
// ones over its range and 8 of a viewport row: 1,400,000 comparisons of
// each lookup (the scaled one with a factor from a list, the mono one, the
// viewport's row lookups, of colours and of pixels, over the table's 14
// positions at once, and 13), in the SSE2 form and in the scalar one that
// processors without SSE2 take.
TEST(KeyIndex, IndexedLookupsGiveTheScansBitsOnRandomTables)
{
    TableMaker maker(0x5EED0001u);
    auto t = std::make_unique<KeyTable>();
    // Intensities for the scaled lookup, the odd ones included.
    const float factors[] = {1.0f, 0.5f, 2.5f, 0.3f, -1.0f, 0.0f, 1e30f, 1e-40f,
                             std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()};
    ASSERT_TRUE(GradientLookupUsesSse2()) << "every processor these tests run on has SSE2";
    int compared = 0;
    for (int table = 0; table < 100000; ++table) {
        std::memset(t.get(), 0x6B, sizeof *t); // left-over bytes everywhere
        maker.Make(*t);
        ASSERT_TRUE(t->IndexCurrent()) << KeysText(*t);
        std::vector<double> positions = {maker.Position(*t), maker.Position(*t)};
        for (const std::vector<double>& run : {maker.RandomRun(*t, 4), maker.ScanlineRun(*t, 8)})
            positions.insert(positions.end(), run.begin(), run.end());
        // The plain scan's colours, once for both forms.
        std::vector<AColor> plainWant, clampedWant;
        for (const double d : positions) {
            plainWant.push_back(reference::Lookup(*t, d, false));
            clampedWant.push_back(reference::Lookup(*t, d, true));
        }
        for (const bool sse2 : {true, false}) {
            GradientLookupChooseSse2(sse2);
            const char* form = sse2 ? "SSE2" : "scalar";
            for (std::size_t i = 0; i < positions.size(); ++i) {
                const double d = positions[i];
                // Bits compared; told as text only when they differ.
                const AColor plain = GradientLookup(*t, d);
                ASSERT_TRUE(Same(plain, plainWant[i]))
                    << form << " d=" << d << ": " << ColourBits(plain) << ", not "
                    << ColourBits(plainWant[i]) << "; " << KeysText(*t);
                const AColor clamped = GradientLookupClamped(*t, d);
                ASSERT_TRUE(Same(clamped, clampedWant[i]))
                    << form << " clamped d=" << d << ": " << ColourBits(clamped) << ", not "
                    << ColourBits(clampedWant[i]) << "; " << KeysText(*t);
                const float factor = factors[compared % (sizeof factors / sizeof factors[0])];
                const AColor scaled = GradientLookupScaled(*t, d, factor);
                const AColor scaledWant = reference::Scaled(plainWant[i], factor, t->count);
                ASSERT_TRUE(Same(scaled, scaledWant))
                    << form << " d=" << d << " factor " << factor << ": " << ColourBits(scaled)
                    << ", not " << ColourBits(scaledWant) << "; " << KeysText(*t);
                const float mono = GradientLookupMono(*t, d);
                const float monoWant = reference::Mono(plainWant[i], t->count);
                ASSERT_EQ(sombril_test::Bits(mono), sombril_test::Bits(monoWant))
                    << form << " d=" << d << " " << KeysText(*t);
                ++compared;
            }
            // The viewport's row lookups, of colours and of pixels, over all
            // of them at once, and over all but the first (an odd count: the
            // last alone).
            for (std::size_t first : {0, 1}) {
                const int n = static_cast<int>(positions.size() - first);
                std::vector<AColor> row(positions.size());
                GradientLookupClampedRow(*t, positions.data() + first, n, row.data());
                std::vector<BMM_Color_64> pixels(positions.size());
                GradientLookupPixelRow(*t, positions.data() + first, n, pixels.data());
                for (int i = 0; i < n; ++i) {
                    const AColor& want = clampedWant[first + i];
                    ASSERT_TRUE(Same(row[i], want))
                        << form << " row d=" << positions[first + i] << ": " << ColourBits(row[i])
                        << ", not " << ColourBits(want) << "; " << KeysText(*t);
                    const BMM_Color_64 pixel = ViewportPixel(want);
                    ASSERT_TRUE(Same(pixels[i], pixel))
                        << form << " pixel row d=" << positions[first + i] << ": "
                        << PixelText(pixels[i]) << ", not " << PixelText(pixel) << "; " << KeysText(*t);
                }
                // Positions known within a margin: a pixel the lookup is
                // sure of is that of both ends of the margin.
                const double margin = 1e-12;
                std::vector<unsigned char> sure(positions.size());
                const int unsure = GradientLookupPixelRowWithin(*t, positions.data() + first, margin, n,
                                                                pixels.data(), sure.data());
                int counted = 0;
                for (int i = 0; i < n; ++i) {
                    counted += !sure[i];
                    if (!sure[i])
                        continue;
                    const double d = positions[first + i];
                    for (const double end : {d - margin, d + margin}) {
                        const BMM_Color_64 pixel = ViewportPixel(reference::Lookup(*t, end, true));
                        ASSERT_TRUE(Same(pixels[i], pixel))
                            << form << " sure pixel d=" << d << " end " << end << ": "
                            << PixelText(pixels[i]) << ", not " << PixelText(pixel) << "; " << KeysText(*t);
                    }
                }
                ASSERT_EQ(unsure, counted);
            }
        }
        GradientLookupChooseSse2(true);
    }
    EXPECT_EQ(compared, 2 * 1400000);
}

// The viewport's buckets of positions: every bucket given a pixel has it at
// both ends of its span widened by the slack, in its middle and at a random
// position in it, on random tables of up to 8 keys over their range, until
// 100 of them have buckets holding a change; a table the buckets do not
// take (channels beyond 0-255, or more steps than they hold) leaves them as
// they were.
TEST(KeyIndex, PixelBucketsHoldTheirPixelOverTheirWholeSpan)
{
    TableMaker maker(0x5EED0003u);
    std::mt19937_64 rng(0x5EED0004u);
    auto t = std::make_unique<KeyTable>();
    const BMM_Color_64 untouched = {1, 2, 3, 4};
    constexpr int COUNT = 16384;
    const double slack = 1e-12;
    int changing = 0, declined = 0;
    while (changing < 100) {
        std::memset(t.get(), 0x6B, sizeof *t);
        maker.Make(*t);
        if (t->count > 8)
            continue;
        const auto [lo, hi] = maker.Range(*t);
        const double width = (hi - lo) / COUNT;
        std::vector<BMM_Color_64> buckets(COUNT, untouched);
        const int mixed = GradientPixelBuckets(*t, lo, width, slack, COUNT, COUNT / 8, buckets.data());
        if (mixed < 0) {
            ++declined;
            for (const BMM_Color_64& b : buckets)
                ASSERT_TRUE(Same(b, untouched)) << KeysText(*t);
            continue;
        }
        changing += mixed > 0;
        int alphaZero = 0;
        for (int b = 0; b < COUNT; ++b) {
            if (buckets[b].a == 0) {
                ++alphaZero;
                continue;
            }
            const double from = lo + b * width - slack;
            const double to = lo + (b + 1) * width + slack;
            std::uniform_real_distribution<double> within(from, to);
            for (const double d : {from, to, (from + to) / 2, within(rng)}) {
                const BMM_Color_64 want = ViewportPixel(reference::Lookup(*t, d, true));
                ASSERT_TRUE(Same(buckets[b], want)) << "bucket " << b << " d=" << d << ": "
                                                    << PixelText(buckets[b]) << ", not " << PixelText(want)
                                                    << "; " << KeysText(*t);
            }
        }
        ASSERT_EQ(alphaZero, mixed) << KeysText(*t);
    }
    EXPECT_GT(declined, 0);
}

// Every whole position near the keys, the doubles right beside each key's
// scaled position and each whole position's, and a d within the estimate's
// margin above it, on tables built to sit at the edges of the index: the
// running maximum rising by one less than its span, by exactly the span,
// tables whose first key is the highest, tables at the ends of int32, and
// channels on either side of the records' bound; in both forms.
TEST(KeyIndex, RecordsAndHalvingAgreeAtTheirEdges)
{
    struct Case {
        const char* name;
        std::vector<GradientKey> keys;
    };
    const int32_t top = INDEX_SPAN - 3;
    const int32_t bound = 1 << 23;
    const std::vector<Case> cases = {
        {"rise one short of the span", {{0, 0, 0, 0}, {top / 2, 90, 10, 200}, {top - 1, 255, 255, 0}}},
        {"rise of the whole span", {{0, 0, 0, 0}, {top / 2, 90, 10, 200}, {top, 255, 255, 0}}},
        {"rise one beyond the span", {{0, 0, 0, 0}, {top / 2, 90, 10, 200}, {top + 1, 255, 255, 0}}},
        // 500 entries (q from -1 to 498), each with a record of its own.
        {"as many entries as records", {{0, 0, 0, 0}, {248, 90, 10, 200}, {497, 255, 255, 0}}},
        {"one entry more than records", {{0, 0, 0, 0}, {249, 90, 10, 200}, {498, 255, 255, 0}}},
        {"negative and far", {{-70000, 5, 6, 7}, {-3, 200, 0, 9}, {-2, 0, 0, 0}, {90000, 1, 2, 3}}},
        {"first key highest", {{300, 9, 9, 9}, {0, 0, 0, 0}, {150, 200, 0, 0}, {300, 1, 1, 1}}},
        {"last key lowest", {{100, 9, 9, 9}, {300, 0, 0, 0}, {150, 200, 0, 0}, {20, 1, 1, 1}}},
        {"all at one position", {{120, 1, 2, 3}, {120, 4, 5, 6}, {120, 7, 8, 9}}},
        {"int32 extremes", {{INT32_MIN, 0, 0, 0}, {0, 100, 100, 100}, {INT32_MAX, 255, 0, 255}}},
        {"at the top of int32",
         {{INT32_MAX - 300, 0, 0, 0}, {INT32_MAX - 1, 40, 50, 60}, {INT32_MAX, 255, 0, 255}}},
        {"at the bottom of int32",
         {{INT32_MIN, 7, 8, 9}, {INT32_MIN + 1, 0, 255, 0}, {INT32_MIN + 300, 255, 0, 255}}},
        {"int32 extreme channels",
         {{0, INT32_MIN, INT32_MAX, 0}, {150, INT32_MAX, INT32_MIN, INT32_MAX}, {300, 0, 0, INT32_MIN}}},
        {"channels at the records' bound",
         {{0, -bound, bound, 0}, {150, bound, -bound, bound}, {300, 0, 0, -bound}}},
        {"channels just beyond the records' bound",
         {{0, -bound, bound + 1, 0}, {150, bound, -bound, bound}, {300, 0, 0, -bound - 1}}},
    };
    // The first two cases have entries, the third has none; the fourth
    // has a record per entry, the fifth records per segment.
    auto t = std::make_unique<KeyTable>();
    const int32_t wantEntries[] = {INDEX_SPAN - 1, INDEX_SPAN, 0, GRADIENT_SLOTS, GRADIENT_SLOTS + 1};
    const int32_t wantEntryRecords[] = {0, 0, 0, GRADIENT_SLOTS, 0};
    for (int i = 0; i < 5; ++i) {
        *t = KeyTable{};
        for (const GradientKey& k : cases[i].keys)
            t->slots[++t->count] = k;
        t->KeysChanged();
        EXPECT_EQ(t->index.entries, wantEntries[i]) << cases[i].name;
        EXPECT_EQ(t->index.entryRecords, wantEntryRecords[i]) << cases[i].name;
    }
    for (const bool sse2 : {true, false})
    for (const Case& c : cases) {
        GradientLookupChooseSse2(sse2);
        *t = KeyTable{};
        for (const GradientKey& k : c.keys)
            t->slots[++t->count] = k;
        t->KeysChanged();
        const KeyTable& tt = *t;
        const char* form = sse2 ? "SSE2" : "scalar";
        int64_t lo = INT32_MAX;
        int64_t hi = INT32_MIN;
        for (int32_t k = 1; k <= tt.count; ++k) {
            lo = std::min<int64_t>(lo, tt.slots[k].pos);
            hi = std::max<int64_t>(hi, tt.slots[k].pos);
            double d = reference::ScaledPos(tt.slots[k]);
            for (int s = 0; s < 3; ++s)
                d = std::nextafter(d, -Inf);
            for (int s = 0; s < 7; ++s) {
                ASSERT_TRUE(reference::MatchesReference(tt, d)) << form << " " << c.name << " d=" << d;
                d = std::nextafter(d, Inf);
            }
        }
        // Whole positions (their scaled positions, the doubles beside them,
        // a d a little within the estimate's margin of 2^-12 position above
        // and the midpoints between them) over the keys' range, or near
        // each end of a wide one.
        for (int64_t q = lo - 2; q <= hi + 2; ++q) {
            if (q > lo + INDEX_SPAN && q < hi - INDEX_SPAN)
                q = hi - INDEX_SPAN;
            const double d = static_cast<double>(q) * static_cast<double>(GRADIENT_POS_SCALE);
            const double beside[] = {d,
                                     std::nextafter(d, -Inf),
                                     std::nextafter(d, Inf),
                                     d + 0x1p-13 * static_cast<double>(GRADIENT_POS_SCALE),
                                     d + 0.5 * static_cast<double>(GRADIENT_POS_SCALE)};
            for (const double b : beside)
                ASSERT_TRUE(reference::MatchesReference(tt, b)) << form << " " << c.name << " q=" << q
                                                                << " d=" << b;
        }
    }
    GradientLookupChooseSse2(true);
}

KeyTable Default()
{
    KeyTable t{};
    t.ResetKeys();
    return t;
}

// Both checks, the whole one and the keys' hash the lookups check in debug
// builds, see any change behind the index's back: a position, a colour, the
// count.
TEST(KeyIndex, IndexCurrentNoticesChangesNotFollowedByKeysChanged)
{
    struct Change {
        const char* name;
        void (*apply)(KeyTable&);
    };
    const Change changes[] = {
        {"position", [](KeyTable& t) { t.slots[2].pos = 120; }},
        {"last position", [](KeyTable& t) { t.slots[4].pos = 700; }},
        {"red", [](KeyTable& t) { t.slots[3].r = 1; }},
        {"blue of the first key", [](KeyTable& t) { t.slots[1].b = 0; }},
        {"count down", [](KeyTable& t) { t.count = 3; }},
        {"count up", [](KeyTable& t) {
             t.slots[5] = GradientKey{300, 0, 0, 0};
             t.count = 5;
         }},
        {"emptied", [](KeyTable& t) { t.count = 0; }},
    };
    for (const Change& c : changes) {
        KeyTable t = Default();
        ASSERT_TRUE(t.IndexCurrent() && t.KeysUnchanged()) << c.name;
        c.apply(t);
        EXPECT_FALSE(t.IndexCurrent()) << c.name;
        EXPECT_FALSE(t.KeysUnchanged()) << c.name;
        t.KeysChanged();
        EXPECT_TRUE(t.IndexCurrent() && t.KeysUnchanged()) << c.name;
    }
    // Fields the lookups do not read are not the index's business.
    KeyTable t = Default();
    t.selected = 3;
    t.menuKey = 2;
    t.greyDisplay = 1;
    t.clipboard = GradientKey{10, 1, 2, 3};
    t.slots[7] = GradientKey{5, 5, 5, 5};
    EXPECT_TRUE(t.IndexCurrent() && t.KeysUnchanged());
}

// Counts of 0 and below (a file or a scene makes them) have an empty index
// that both checks take, and the lookups' transparent black.
TEST(KeyIndex, CountsOfZeroAndBelowHaveAnEmptyIndex)
{
    for (const int32_t count : {0, -1, -2, INT32_MIN}) {
        KeyTable t = Default();
        t.count = count;
        t.KeysChanged();
        EXPECT_EQ(t.index.entries, 0) << count;
        EXPECT_TRUE(t.IndexCurrent() && t.KeysUnchanged()) << count;
        EXPECT_EQ(ColourBits(GradientLookup(t, 0.5)), ColourBits(AColor(0.0f, 0.0f, 0.0f, 0.0f)))
            << count;
    }
}

bool SameKeys(const KeyTable& a, const KeyTable& b)
{
    return a.count == b.count &&
           std::memcmp(a.slots + 1, b.slots + 1, sizeof(GradientKey) * std::max(a.count, 0)) == 0;
}

KeyTable TwoKeys()
{
    KeyTable t{};
    t.count = 2;
    t.slots[1] = GradientKey{20, 1, 2, 3};
    t.slots[2] = GradientKey{250, 200, 100, 0};
    t.KeysChanged();
    return t;
}

KeyTable Empty()
{
    KeyTable t = Default();
    t.count = 0;
    t.KeysChanged();
    return t;
}

// Each operation from a table whose index is current to other keys; the
// index must follow, and the lookups then agree with the scan.
TEST(KeyIndex, EveryKeyTableOperationLeavesTheIndexCurrent)
{
    struct Op {
        const char* name;
        KeyTable (*start)();
        void (*apply)(KeyTable&);
    };
    const Op ops[] = {
        {"reset", TwoKeys, [](KeyTable& t) { t.ResetKeys(); }},
        {"insert inside", Default, [](KeyTable& t) { t.InsertKey(50); }},
        {"insert first", Default, [](KeyTable& t) { t.InsertKey(0); }},
        {"insert past the end", Default, [](KeyTable& t) { t.InsertKey(301); }},
        {"insert into an empty table", Empty, [](KeyTable& t) { t.InsertKey(40); }},
        {"delete the first", Default, [](KeyTable& t) { t.DeleteKey(1); }},
        {"delete the last", Default, [](KeyTable& t) { t.DeleteKey(4); }},
        {"drag without a swap", Default, [](KeyTable& t) {
             t.selected = 2;
             t.DragSelected(120);
         }},
        {"drag past a neighbour", Default, [](KeyTable& t) {
             t.selected = 1;
             t.DragSelected(150);
         }},
        {"drag the last beyond 300", TwoKeys, [](KeyTable& t) {
             t.selected = 2;
             t.DragSelected(350);
         }},
        {"paste a colour", Default, [](KeyTable& t) {
             t.CopyKey(4);
             t.PasteKeyColour(2);
         }},
        {"set a colour", Default, [](KeyTable& t) { t.SetKeyColour(3, 0x00102030u); }},
    };
    for (const Op& op : ops) {
        KeyTable t = op.start();
        const KeyTable before = t;
        op.apply(t);
        ASSERT_FALSE(SameKeys(t, before)) << op.name << ": the keys did not change";
        EXPECT_TRUE(t.IndexCurrent()) << op.name << " " << KeysText(t);
        for (int i = -10; i <= 1050; ++i)
            ASSERT_TRUE(reference::MatchesReference(t, i / 1000.0)) << op.name << " d=" << i / 1000.0;
    }
}

// A gradient file replaces count and keys wholesale.
TEST(KeyIndex, GradientFileLoadsLeaveTheIndexCurrent)
{
    const int32_t words[] = {3, 250, 1, 2, 3, 10, 200, 0, 0, -40, 9, 9, 9};
    unsigned char bytes[sizeof words];
    for (size_t w = 0; w < sizeof words / 4; ++w)
        for (int b = 0; b < 4; ++b)
            bytes[4 * w + b] = static_cast<unsigned char>(static_cast<uint32_t>(words[w]) >> (8 * b));
    KeyTable t = Default();
    char err[256];
    ASSERT_TRUE(ParseGradientBytes(bytes, sizeof bytes, t, "three.TG", err, sizeof err)) << err;
    EXPECT_EQ(t.count, 3);
    EXPECT_TRUE(t.IndexCurrent()) << KeysText(t);
    for (int i = -200; i <= 1100; ++i)
        ASSERT_TRUE(reference::MatchesReference(t, i / 1000.0)) << i;

    // An empty file leaves an empty table, with nothing left to search.
    const unsigned char none[4] = {0, 0, 0, 0};
    ASSERT_TRUE(ParseGradientBytes(none, sizeof none, t, "none.TG", err, sizeof err)) << err;
    EXPECT_TRUE(t.IndexCurrent());

    // A refused file changes nothing, the index included.
    t = Default();
    const KeyTable before = t;
    const unsigned char shortFile[6] = {2, 0, 0, 0, 1, 0};
    EXPECT_FALSE(ParseGradientBytes(shortFile, sizeof shortFile, t, "short.TG", err, sizeof err));
    EXPECT_EQ(std::memcmp(&t, &before, sizeof t), 0);
}

} // namespace
