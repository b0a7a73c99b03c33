#include "gradient/keytable.h"

#include <cpuid.h>
#include <emmintrin.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "gradient/colourreturn.h"
#include "gradient/lookuppath.h"
#include "gradient/pixels.h"
#include "gradient/truncate.h"

namespace {

// Whether the processor has SSE2, asked once when the library loads: the
// lookups take their SSE2 form with it and the scalar one, bit for bit the
// same, without.
bool CpuHasSse2()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(1, &a, &b, &c, &d) != 0 && (d & bit_SSE2) != 0;
}

const bool theCpuHasSse2 = CpuHasSse2();

// The count a table must pass for the single lookups' common path: 0 with
// the SSE2 form, beyond every count without it (and until the library's
// initialisation has asked the processor), so that one comparison checks
// both the count and the form.
int32_t theCommonCountFloor = INT32_MAX;

bool ChooseFormAtLoad()
{
    theCommonCountFloor = theCpuHasSse2 ? 0 : INT32_MAX;
    return theCpuHasSse2;
}

bool theLookupSse2 = ChooseFormAtLoad();

double ScaledPos(const GradientKey& key)
{
    return ScaledPosition(key.pos);
}

// 1 / S in double: estimates of d / S cost a product, not a division.
constexpr double INVERSE_POS_SCALE = 1.0 / static_cast<double>(GRADIENT_POS_SCALE);
constexpr double POS_SCALE = static_cast<double>(GRADIENT_POS_SCALE);

// ---------------------------------------------------------------- wide tables

// The smallest position q in lo + 1..hi whose scaled position reaches d,
// for ScaledPosition(lo) < d <= ScaledPosition(hi): an estimate of d / S,
// at most a step or two off, corrected by the very comparison the keys are
// held to. Each correction step stops at the range's ends.
int32_t ThresholdPosition(double d, int32_t lo, int32_t hi)
{
    const double estimate = d * INVERSE_POS_SCALE;
    int32_t q;
    if (!(estimate > lo + 1.0))
        q = lo + 1;
    else if (!(estimate < hi))
        q = hi;
    else
        q = static_cast<int32_t>(estimate);
    while (q > lo + 1 && ScaledPosition(q - 1) >= d)
        --q;
    while (q < hi && ScaledPosition(q) < d)
        ++q;
    return q;
}

// The first key in table order whose scaled position is at least d, for a
// d at most the last key's, in a table without entries. Positions at or
// below key 1's (and NaN, which reaches no key) take key 1. Otherwise d
// becomes the smallest whole position q that reaches it, and the key is the
// first whose running maximum reaches q, found by halving the range, each
// step picking its half without a branch.
int32_t UpperKey(const KeyIndex& x, int32_t n, double d)
{
    const int32_t lo = x.most[1];
    if (!(d > ScaledPosition(lo)))
        return 1;
    const int32_t q = ThresholdPosition(d, lo, x.most[n]);
    // The key sought lies in base..base + len - 1.
    int32_t base = 1;
    int32_t len = n;
    while (len > 1) {
        const int32_t half = len / 2;
        base = x.most[base + half - 1] >= q ? base : base + half;
        len -= half;
    }
    return base;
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

// The value is computed in double from the segment's 32-bit slope and
// truncated toward zero, so a value just short of the next whole number
// stays below it (the default gradient at 1.0 gives 254, not 255).
int32_t InterpolateChannel(int32_t c0, float slope, double offset)
{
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

// The scan's way, for tables without entries.
AColor WideLookup(const KeyTable& keys, double d, bool clamp)
{
    const int32_t n = keys.count;
    const GradientKey& last = keys.slots[n];
    if (d > ScaledPos(last))
        return ScaledColour(last.r, last.g, last.b);

    const int32_t t = UpperKey(keys.index, n, d);

    AColor c;
    if (t == 1) {
        const GradientKey& first = keys.slots[1];
        c = ScaledColour(first.r, first.g, first.b);
    } else {
        // Key t-1 did not qualify, so the segment rises and has its slopes:
        // two keys at one position never give a zero span.
        const GradientKey& k0 = keys.slots[t - 1];
        const float* slope = keys.index.slope[t];
        const double offset = d - ScaledPos(k0);
        c = ScaledColour(InterpolateChannel(k0.r, slope[0], offset),
                         InterpolateChannel(k0.g, slope[1], offset),
                         InterpolateChannel(k0.b, slope[2], offset));
    }
    if (clamp) {
        c.r = Clamp01(c.r);
        c.g = Clamp01(c.g);
        c.b = Clamp01(c.b);
    }
    return c;
}

// ---------------------------------------------------------------- entries

// Any finite bound beyond every scaled position: NaN and infinities become
// finite first, so that a slope of 0 times the offset stays 0.
constexpr double FAR_POSITION = 1e300;

// Entries are estimated in 4096ths (see KeyIndex). The estimate of d /
// S, cut, is d's whole position q, or q + 1 for a d less than about 2^-12
// of a position above the scaled value of q (ESTIMATE_MARGIN in
// keytable.cpp): the estimate's 4096ths then fall below 2 (and they may
// fall there for other d too), and only then is the comparison with that
// value, which the keys are held to, needed. Estimates below the entries
// become 1.5 entries, which with entry 0 both name key 1; those above them
// become the last entry and 4095 parts of it: the last key, and no
// comparison. A NaN estimate becomes the low end (max answers its second
// operand then). The estimate is taken from d as it came, so that its
// chain does not wait for dc, d made finite.
constexpr double ESTIMATE_SCALE = INVERSE_POS_SCALE * 4096.0;
constexpr double ESTIMATE_LOW = 1.5 * 4096.0;
constexpr uint32_t ESTIMATE_SHIFT = 12;
// The 4096ths 2..4095 of this mask: no comparison is needed.
constexpr uint32_t ESTIMATE_SURE = 4094;

uint32_t EstimatedParts(const KeyIndex& x, __m128d d)
{
    const __m128d estimate =
        _mm_add_sd(_mm_mul_sd(d, _mm_set_sd(ESTIMATE_SCALE)), _mm_load_sd(&x.estimateOffset));
    const __m128d within =
        _mm_min_sd(_mm_max_sd(estimate, _mm_set_sd(ESTIMATE_LOW)), _mm_load_sd(&x.estimateTop));
    return static_cast<uint32_t>(_mm_cvttsd_si32(within));
}

// The entry of estimated parts, d made finite as dc: the comparison of dc
// with the scaled value of the entry's q - 1 takes it one entry down when
// dc does not pass it.
uint32_t ComparedEntry(const KeyIndex& x, uint32_t parts, double dc)
{
    const uint32_t j = parts >> ESTIMATE_SHIFT;
    return dc <= (static_cast<double>(j) + x.belowBase) * POS_SCALE ? j - 1 : j;
}

// The same estimate in plain double arithmetic, with max and min as SSE2
// takes them (the first operand when it is the greater or the smaller,
// else the second), and always the comparison.
uint32_t EntryOfScalar(const KeyIndex& x, double d, double dc)
{
    const double estimate = d * ESTIMATE_SCALE + x.estimateOffset;
    const double above = estimate > ESTIMATE_LOW ? estimate : ESTIMATE_LOW;
    const double within = above < x.estimateTop ? above : x.estimateTop;
    return ComparedEntry(x, static_cast<uint32_t>(static_cast<int32_t>(within)), dc);
}

double Finite(double d)
{
    const double above = d > -FAR_POSITION ? d : -FAR_POSITION;
    return above < FAR_POSITION ? above : FAR_POSITION;
}


// from + (d - start) * slope in double for the four lanes, truncated toward
// zero (RecordWhole), times the 32-bit 1/255 and rounded to floats. The channels of a
// table with entries keep every value below 2^24 in magnitude (see
// KeyIndex): such a whole number is a float exactly, and its float product
// with the 32-bit 1/255 is the exact product, which double also holds,
// rounded once, so all four lanes are scaled in one float multiplication.
// dc is spread over two lanes before the record is read (start is held
// twice for that), and the alpha lane's slope is the 0 that loading blue's
// alone leaves beside it: the record's loads are followed by the
// arithmetic and nothing else.
__m128i RecordWhole(const LookupRecord& r, double dc)
{
    const __m128d offset = _mm_sub_pd(_mm_set1_pd(dc), _mm_loadu_pd(r.start));
    const __m128d rg = _mm_add_pd(_mm_mul_pd(offset, _mm_loadu_pd(r.slope)), _mm_loadu_pd(r.from));
    const __m128d ba =
        _mm_add_pd(_mm_mul_pd(offset, _mm_load_sd(r.slope + 2)), _mm_loadu_pd(r.from + 2));
    return _mm_unpacklo_epi64(_mm_cvttpd_epi32(rg), _mm_cvttpd_epi32(ba));
}

// The viewport's pixels of two positions' cut channels, of a table whose
// keys' channels all lie in 0-255: each cut value k lies in 0-255 too (see
// KeyIndex::withinBytes), so the clamped colour is k times the 32-bit
// 1/255, whose 16-bit pixel channel is 257 k for every such k (that float
// is never below k / 255, and less than 1 / 65535 above); the alpha lane's
// 255 gives 65535.
__m128i PixelsOfCuts(__m128i k0, __m128i k1)
{
    return _mm_mullo_epi16(_mm_packs_epi32(k0, k1), _mm_set1_epi16(257));
}

__m128 RecordColour(const LookupRecord& r, double dc)
{
    return _mm_mul_ps(_mm_cvtepi32_ps(RecordWhole(r, dc)), _mm_load_ps(theChannelScales));
}

// The same lane by lane.
AColor RecordColourScalar(const LookupRecord& r, double dc)
{
    const double offset = dc - r.start[0];
    float c[4];
    for (int lane = 0; lane < 4; ++lane) {
        const double slope = lane < 3 ? r.slope[lane] : 0.0;
        c[lane] = static_cast<float>(static_cast<int32_t>(offset * slope + r.from[lane])) *
                  GRADIENT_CHANNEL_SCALE;
    }
    return AColor(c[0], c[1], c[2], c[3]);
}

// max then min, as SSE2 takes them, of each channel; alpha is 1 and stays.
AColor Limit(AColor c, const LookupRecord& r)
{
    float* lanes[3] = {&c.r, &c.g, &c.b};
    for (float* v : lanes) {
        const float above = *v > r.low ? *v : r.low;
        *v = above < r.high ? above : r.high;
    }
    return c;
}

const LookupRecord& RecordOf(const KeyIndex& x, uint32_t j)
{
    return *reinterpret_cast<const LookupRecord*>(reinterpret_cast<const char*>(x.record) +
                                                  x.recordOffset[j]);
}

// Where a lookup finds entry j's record: at record[j] for a table with a
// record per entry (no load of its offset on the way), through
// recordOffset for a wider one.
enum class Records { PER_ENTRY, PER_SEGMENT };

template <Records RECORDS>
const LookupRecord& EntryRecord(const KeyIndex& x, uint32_t j)
{
    return RECORDS == Records::PER_ENTRY ? x.record[j] : RecordOf(x, j);
}

// The colour at dc of entry j of a table, in SSE2.
template <bool CLAMP, Records RECORDS>
inline __attribute__((always_inline)) __m128 EntryColour(const KeyIndex& x, uint32_t j, double dc)
{
    const LookupRecord& r = EntryRecord<RECORDS>(x, j);
    __m128 c = RecordColour(r, dc);
    if (CLAMP && !x.withinBytes)
        c = _mm_min_ps(_mm_max_ps(c, _mm_load1_ps(&r.low)), _mm_load1_ps(&r.high));
    return c;
}

// d made finite and its estimated parts, in SSE2. The estimate is taken
// from d as it came, so that its chain does not wait for dc.
struct Estimate {
    double dc;
    uint32_t parts;
};

// d in the low lane of a vector, the upper one left as it is: every
// operation on it below reads the low lane only, and GCC's _mm_set_sd
// clears the upper one, an instruction on the path of every lookup. (Clang
// cannot give a double the register of a vector on 32-bit x86.)
inline __attribute__((always_inline)) __m128d LowLane(double d)
{
#if defined(__GNUC__) && !defined(__clang__)
    __m128d v;
    __asm__("" : "=x"(v) : "0"(d));
    return v;
#else
    return _mm_set_sd(d);
#endif
}

inline __attribute__((always_inline)) Estimate EstimateOf(const KeyIndex& x, double d)
{
    const __m128d dv = LowLane(d);
    // max(d, -far) is -far for NaN.
    const double dc = _mm_cvtsd_f64(
        _mm_min_sd(_mm_max_sd(dv, _mm_set_sd(-FAR_POSITION)), _mm_set_sd(FAR_POSITION)));
    return Estimate{dc, EstimatedParts(x, dv)};
}

// The comparison for the rare estimate, apart and finished there: the
// common path then has a branch that is foreseen, nothing in it waits for
// the comparison, and it calls this last, with a jump, needing no frame.
template <bool CLAMP, Records RECORDS, class Finish>
__attribute__((noinline)) auto Compared(const KeyIndex& x, uint32_t parts, double dc, Finish finish)
{
    return finish(EntryColour<CLAMP, RECORDS>(x, ComparedEntry(x, parts, dc), dc));
}

// The colour at d of a table with entries, in SSE2, given to `finish`,
// which makes of it what the lookup returns.
template <bool CLAMP, Records RECORDS, class Finish>
inline __attribute__((always_inline)) auto EntryLookup(const KeyIndex& x, double d, Finish finish)
{
    const Estimate e = EstimateOf(x, d);
    if ((e.parts & ESTIMATE_SURE) == 0)
        return Compared<CLAMP, RECORDS>(x, e.parts, e.dc, finish);
    return finish(EntryColour<CLAMP, RECORDS>(x, e.parts >> ESTIMATE_SHIFT, e.dc));
}

// A colour in the form the colour lookups return (a type of its own, so
// that the rare path's call of it is inlined, not made through a pointer).
constexpr auto Returned = [](__m128 c) { return ReturnColour(c); };

// Any table, lane by lane: an empty one, one without entries, or every
// table where the processor has no SSE2.
template <bool CLAMP>
AColor PlainLookup(const KeyTable& keys, double d)
{
    if (keys.count <= 0)
        return AColor(0.0f, 0.0f, 0.0f, 0.0f);
    assert(keys.KeysUnchanged() && "KeysChanged() missing after a change of the keys");
    const KeyIndex& x = keys.index;
    if (x.entries == 0)
        return WideLookup(keys, d, CLAMP);
    const double dc = Finite(d);
    const LookupRecord& r = RecordOf(x, EntryOfScalar(x, d, dc));
    const AColor c = RecordColourScalar(r, dc);
    return CLAMP ? Limit(c, r) : c;
}

// Whether the SSE2 form takes the table: it has keys (a table emptied by
// its count alone keeps its old index) and entries, and the processor has
// SSE2.
bool Fast(const KeyTable& keys)
{
    assert(keys.count <= 0 || keys.KeysUnchanged());
    return keys.count > 0 && keys.index.entries > 0 && theLookupSse2;
}

// Whether the single lookups' common path takes the table: as Fast, with
// a record per entry (entryRecords is 0 wherever entries is), in two
// comparisons, the count's against theCommonCountFloor standing for the
// form's too.
bool Common(const KeyTable& keys)
{
    assert(keys.count <= 0 || keys.KeysUnchanged());
    return keys.count > theCommonCountFloor && keys.index.entryRecords > 0;
}

// The other paths of the colour lookups (a wide table in SSE2, or lane by
// lane), apart and already in the form they return, as the comparison is.
template <bool CLAMP>
__attribute__((noinline)) ReturnedColour OtherColour(const KeyTable& keys, double d)
{
    if (Fast(keys))
        return EntryLookup<CLAMP, Records::PER_SEGMENT>(keys.index, d, Returned);
    return ReturnColour(PlainLookup<CLAMP>(keys, d));
}

// GradientLookup's and GradientLookupClamped's colour, in the form they
// return; the rare paths are called last.
template <bool CLAMP>
inline __attribute__((always_inline)) ReturnedColour ColourLookup(const KeyTable& keys, double d)
{
    if (!Common(keys))
        return OtherColour<CLAMP>(keys, d);
    return EntryLookup<CLAMP, Records::PER_ENTRY>(keys.index, d, Returned);
}

// The scaled and mono forms of a colour already looked up, in SSE2 and
// lane by lane (the same operations in the same order).
__m128 ScaleSse2(__m128 c, float factor)
{
    // Each lane widened, multiplied in double and rounded once to a float.
    const __m128d f = _mm_set1_pd(static_cast<double>(factor));
    const __m128d rg = _mm_mul_pd(_mm_cvtps_pd(c), f);
    const __m128d ba = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(c, c)), f);
    return _mm_movelh_ps(_mm_cvtpd_ps(rg), _mm_cvtpd_ps(ba));
}

AColor ScalePlain(const AColor& c, float factor)
{
    const double f = static_cast<double>(factor);
    return AColor(static_cast<float>(c.r * f), static_cast<float>(c.g * f),
                  static_cast<float>(c.b * f), static_cast<float>(c.a * f));
}

// withinBytes: the channels already lie in 0-1.
float MonoSse2(__m128 colour, bool withinBytes)
{
    // Channels are whole numbers times 1/255, never NaN nor -0, so max and
    // min limit them as the comparisons of the scalar rule do.
    const __m128 c =
        withinBytes ? colour : _mm_min_ps(_mm_max_ps(colour, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    const __m128d rg = _mm_cvtps_pd(c);
    const __m128d ba = _mm_cvtps_pd(_mm_movehl_ps(c, c));
    // (b + g) + r, then times the 32-bit 1/3, in double; one rounding to float.
    const __m128d sum = _mm_add_sd(_mm_add_sd(ba, _mm_unpackhi_pd(rg, rg)), rg);
    const __m128d mono = _mm_mul_sd(sum, _mm_set_sd(static_cast<double>(GRADIENT_MONO_SCALE)));
    return _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), mono));
}

float MonoPlain(const AColor& c)
{
    const double sum = static_cast<double>(Clamp01(c.b)) + static_cast<double>(Clamp01(c.g)) +
                       static_cast<double>(Clamp01(c.r));
    return static_cast<float>(sum * static_cast<double>(GRADIENT_MONO_SCALE));
}

} // namespace

bool GradientLookupUsesSse2()
{
    return theLookupSse2;
}

void GradientLookupChooseSse2(bool sse2)
{
    theLookupSse2 = sse2 && theCpuHasSse2;
    theCommonCountFloor = theLookupSse2 ? 0 : INT32_MAX;
}

namespace {

// A factor of 1 (the map's default intensity) leaves every channel as it
// is: they are whole numbers times 1/255, never NaN nor infinite.
template <Records RECORDS>
inline __attribute__((always_inline)) ReturnedColour ScaledLookup(const KeyIndex& x, double d, float factor)
{
    if (factor == 1.0f)
        return EntryLookup<false, RECORDS>(x, d, Returned);
    return EntryLookup<false, RECORDS>(x, d, [factor](__m128 c) { return ReturnColour(ScaleSse2(c, factor)); });
}

} // namespace

// The lookups' bodies, with names the aliases below can give (see
// gradient/colourreturn.h).
extern "C" {

static ReturnedColour sombril_gradient_lookup(const KeyTable& keys, double d)
{
    return ColourLookup<false>(keys, d);
}

static ReturnedColour sombril_gradient_lookup_clamped(const KeyTable& keys, double d)
{
    return ColourLookup<true>(keys, d);
}

static ReturnedColour sombril_gradient_lookup_scaled(const KeyTable& keys, double d, float factor)
{
    if (Common(keys))
        return ScaledLookup<Records::PER_ENTRY>(keys.index, d, factor);
    if (Fast(keys))
        return ScaledLookup<Records::PER_SEGMENT>(keys.index, d, factor);
    if (keys.count <= 0)
        return ReturnColour(AColor(0.0f, 0.0f, 0.0f, 0.0f));
    return ReturnColour(ScalePlain(PlainLookup<false>(keys, d), factor));
}

} // extern "C"

#if COLOUR_RETURNS_PAIR
// The same two registers under another type: GCC says so, rightly, and
// the convention makes them one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattribute-alias"
AColor GradientLookup(const KeyTable& keys, double d)
    __attribute__((alias("sombril_gradient_lookup")));
AColor GradientLookupClamped(const KeyTable& keys, double d)
    __attribute__((alias("sombril_gradient_lookup_clamped")));
AColor GradientLookupScaled(const KeyTable& keys, double d, float factor)
    __attribute__((alias("sombril_gradient_lookup_scaled")));
#pragma GCC diagnostic pop
#else
AColor GradientLookup(const KeyTable& keys, double d)
{
    return sombril_gradient_lookup(keys, d);
}

AColor GradientLookupClamped(const KeyTable& keys, double d)
{
    return sombril_gradient_lookup_clamped(keys, d);
}

AColor GradientLookupScaled(const KeyTable& keys, double d, float factor)
{
    return sombril_gradient_lookup_scaled(keys, d, factor);
}
#endif

namespace {

template <Records RECORDS>
inline __attribute__((always_inline)) float MonoLookup(const KeyIndex& x, double d)
{
    const bool withinBytes = x.withinBytes != 0;
    return EntryLookup<false, RECORDS>(x, d, [withinBytes](__m128 c) { return MonoSse2(c, withinBytes); });
}

// The mono lookup's other paths, apart as the colour lookups' are.
__attribute__((noinline)) float OtherMono(const KeyTable& keys, double d)
{
    if (Fast(keys))
        return MonoLookup<Records::PER_SEGMENT>(keys.index, d);
    if (keys.count <= 0)
        return 0.0f;
    return MonoPlain(PlainLookup<false>(keys, d));
}

} // namespace

float GradientLookupMono(const KeyTable& keys, double d)
{
    if (!Common(keys))
        return OtherMono(keys, d);
    return MonoLookup<Records::PER_ENTRY>(keys.index, d);
}

namespace {

// What a row of entries gives: colours, limited where the table needs it,
// or the viewport's pixels of a table whose channels lie in 0-255.
enum class RowOut { COLOURS, LIMITED_COLOURS, PIXELS };

// The row two positions at a time: the estimates, the limits and the cuts
// in both lanes (the same operations lane by lane as EstimatedParts's), and
// where either needs it, the comparisons. The table's values are read into
// locals first: what is written might, for all the compiler knows, lie in
// the table. Returns how many positions it did.
template <RowOut KIND>
int EntryRow(const KeyIndex& x, const double* d, int n, void* out)
{
    const __m128d scale = _mm_set1_pd(ESTIMATE_SCALE);
    const __m128d offset = _mm_set1_pd(x.estimateOffset);
    const __m128d low = _mm_set1_pd(ESTIMATE_LOW);
    const __m128d top = _mm_set1_pd(x.estimateTop);
    const __m128d farAbove = _mm_set1_pd(FAR_POSITION);
    const __m128d farBelow = _mm_set1_pd(-FAR_POSITION);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128d di = _mm_loadu_pd(d + i);
        const __m128d dc = _mm_min_pd(_mm_max_pd(di, farBelow), farAbove);
        const __m128d estimate = _mm_add_pd(_mm_mul_pd(di, scale), offset);
        const __m128i parts = _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(estimate, low), top));
        const uint32_t p0 = static_cast<uint32_t>(_mm_cvtsi128_si32(parts));
        const uint32_t p1 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(parts, 4)));
        const double dc0 = _mm_cvtsd_f64(dc);
        const double dc1 = _mm_cvtsd_f64(_mm_unpackhi_pd(dc, dc));
        uint32_t j0 = p0 >> ESTIMATE_SHIFT;
        uint32_t j1 = p1 >> ESTIMATE_SHIFT;
        if ((p0 & ESTIMATE_SURE) == 0 || (p1 & ESTIMATE_SURE) == 0) {
            j0 = ComparedEntry(x, p0, dc0);
            j1 = ComparedEntry(x, p1, dc1);
        }
        const LookupRecord& r0 = RecordOf(x, j0);
        const LookupRecord& r1 = RecordOf(x, j1);
        if (KIND == RowOut::PIXELS) {
            _mm_storeu_si128(static_cast<__m128i*>(out) + i / 2,
                             PixelsOfCuts(RecordWhole(r0, dc0), RecordWhole(r1, dc1)));
            continue;
        }
        __m128 c0 = RecordColour(r0, dc0);
        __m128 c1 = RecordColour(r1, dc1);
        if (KIND == RowOut::LIMITED_COLOURS) {
            c0 = _mm_min_ps(_mm_max_ps(c0, _mm_load1_ps(&r0.low)), _mm_load1_ps(&r0.high));
            c1 = _mm_min_ps(_mm_max_ps(c1, _mm_load1_ps(&r1.low)), _mm_load1_ps(&r1.high));
        }
        AColor* colours = static_cast<AColor*>(out);
        _mm_storeu_ps(&colours[i].r, c0);
        _mm_storeu_ps(&colours[i + 1].r, c1);
    }
    return i;
}

} // namespace

void GradientLookupClampedRow(const KeyTable& keys, const double* d, int n, AColor* out)
{
    int i = 0;
    if (Fast(keys))
        i = keys.index.withinBytes ? EntryRow<RowOut::COLOURS>(keys.index, d, n, out)
                                   : EntryRow<RowOut::LIMITED_COLOURS>(keys.index, d, n, out);
    for (; i < n; ++i)
        out[i] = GradientLookupClamped(keys, d[i]);
}

namespace {

// Any other table, and a row's odd last pixel, by colours a few at a time:
// apart, so that the common path neither keeps nor clears their buffer.
__attribute__((noinline)) void PixelsByColours(const KeyTable& keys, const double* d, int n, BMM_Color_64* out)
{
    AColor colours[64];
    for (int i = 0; i < n; i += 64) {
        const int m = n - i < 64 ? n - i : 64;
        GradientLookupClampedRow(keys, d + i, m, colours);
        ViewportPixels(colours, m, out + i);
    }
}

} // namespace

void GradientLookupPixelRow(const KeyTable& keys, const double* d, int n, BMM_Color_64* out)
{
    int i = 0;
    if (Fast(keys) && keys.index.withinBytes)
        i = EntryRow<RowOut::PIXELS>(keys.index, d, n, out);
    if (i < n)
        PixelsByColours(keys, d + i, n - i, out + i);
}

// The colour of every d of [d - margin, d + margin] is the same where both
// ends give the same cut channels in the same entry: the estimate's parts
// of d lie at least a part from the entry's ends (a part is S / 4096, far
// beyond the margin), so every d of the span takes that entry without a
// comparison, and there each channel's cut value rises or falls with d
// (every step of the arithmetic is monotonic), so the ends bound it.
int GradientLookupPixelRowWithin(const KeyTable& keys, const double* d, double margin, int n,
                                 BMM_Color_64* out, unsigned char* sure)
{
    int i = 0;
    int unsure = 0;
    if (Fast(keys) && keys.index.withinBytes) {
        const KeyIndex& x = keys.index;
        const __m128d scale = _mm_set1_pd(ESTIMATE_SCALE);
        const __m128d offset = _mm_set1_pd(x.estimateOffset);
        const __m128d low = _mm_set1_pd(ESTIMATE_LOW);
        const __m128d top = _mm_set1_pd(x.estimateTop);
        const __m128d farAbove = _mm_set1_pd(FAR_POSITION);
        const __m128d farBelow = _mm_set1_pd(-FAR_POSITION);
        const __m128d span = _mm_set1_pd(margin);
        // Two positions (the last one twice for an odd count), their pixels
        // and whether each is sure.
        auto pair = [&](__m128d di, __m128i& pixels) {
            const int nan = _mm_movemask_pd(_mm_cmpunord_pd(di, di));
            // The span about the clamped d holds the clamped ends of the
            // span about d (the clamp moves no two positions further apart).
            const __m128d dc = _mm_min_pd(_mm_max_pd(di, farBelow), farAbove);
            const __m128d lo = _mm_sub_pd(dc, span);
            const __m128d hi = _mm_add_pd(dc, span);
            const __m128d estimate = _mm_add_pd(_mm_mul_pd(di, scale), offset);
            const __m128i parts = _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(estimate, low), top));
            const uint32_t p0 = static_cast<uint32_t>(_mm_cvtsi128_si32(parts));
            const uint32_t p1 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(parts, 4)));
            const LookupRecord& r0 = RecordOf(x, p0 >> ESTIMATE_SHIFT);
            const LookupRecord& r1 = RecordOf(x, p1 >> ESTIMATE_SHIFT);
            const __m128i lo0 = RecordWhole(r0, _mm_cvtsd_f64(lo));
            const __m128i hi0 = RecordWhole(r0, _mm_cvtsd_f64(hi));
            const __m128i lo1 = RecordWhole(r1, _mm_cvtsd_f64(_mm_unpackhi_pd(lo, lo)));
            const __m128i hi1 = RecordWhole(r1, _mm_cvtsd_f64(_mm_unpackhi_pd(hi, hi)));
            const bool sure0 = !(nan & 1) && (p0 & ESTIMATE_SURE) != 0 &&
                               _mm_movemask_epi8(_mm_cmpeq_epi32(lo0, hi0)) == 0xFFFF;
            const bool sure1 = !(nan & 2) && (p1 & ESTIMATE_SURE) != 0 &&
                               _mm_movemask_epi8(_mm_cmpeq_epi32(lo1, hi1)) == 0xFFFF;
            pixels = PixelsOfCuts(lo0, lo1);
            return (sure0 ? 1 : 0) | (sure1 ? 2 : 0);
        };
        for (; i + 2 <= n; i += 2) {
            __m128i pixels;
            const int both = pair(_mm_loadu_pd(d + i), pixels);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), pixels);
            sure[i] = both & 1;
            sure[i + 1] = both >> 1;
            unsure += !(both & 1) + !(both >> 1);
        }
        if (i < n) {
            __m128i pixels;
            sure[i] = pair(_mm_load1_pd(d + i), pixels) & 1;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), pixels);
            unsure += !sure[i];
            ++i;
        }
    }
    for (; i < n; ++i) {
        sure[i] = 0;
        ++unsure;
    }
    return unsure;
}

namespace {

// Whether every d of [lo, hi] gives the pixel of lo by r, entry `offset`'s
// record: hi's entry names the same record (entries never go back as d
// rises, and the record of every entry between is then the same), and
// there every channel's cut value rises or falls with d, so that the ends
// bound it.
bool SameOver(const KeyIndex& x, uint16_t offset, const LookupRecord& r, __m128i k, double hi)
{
    const double hc = Finite(hi);
    return x.recordOffset[EntryOfScalar(x, hi, hc)] == offset &&
           _mm_movemask_epi8(_mm_cmpeq_epi32(RecordWhole(r, hc), k)) == 0xFFFF;
}

} // namespace

int GradientPixelBuckets(const KeyTable& keys, double low, double width, double slack, int count, int most,
                         BMM_Color_64* out)
{
    if (!Fast(keys) || !keys.index.withinBytes)
        return -1;
    // Each change of a cut channel is a whole step between two keys'
    // channels (0-255 here).
    int64_t steps = 0;
    for (int t = 2; t <= keys.count; ++t) {
        const GradientKey& a = keys.slots[t - 1];
        const GradientKey& b = keys.slots[t];
        steps += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
    if (steps > most)
        return -1;
    const KeyIndex& x = keys.index;
    auto bucketLow = [&](int b) { return low + static_cast<double>(b) * width - slack; };
    auto bucketHigh = [&](int b) { return low + static_cast<double>(b + 1) * width + slack; };
    const BMM_Color_64 mixed = {0, 0, 0, 0};
    int mixedCount = 0;
    // The last entry of the record last looked for, kept: the buckets
    // rise, and most of them start in the same record as the one before.
    uint32_t last = 0;
    for (int b = 0; b < count;) {
        const double lo = Finite(bucketLow(b));
        const uint32_t j = EntryOfScalar(x, lo, lo);
        const uint16_t offset = x.recordOffset[j];
        const LookupRecord& r = RecordOf(x, j);
        const __m128i k = RecordWhole(r, lo);
        BMM_Color_64 pixel;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&pixel),
                         PixelsOfCuts(k, k));
        // Where the record ends, or a channel reaches its next whole number,
        // as plain arithmetic has it: a guess, which the ends then prove.
        if (last < j || x.recordOffset[last] != offset)
            last = j;
        while (last + 1 < static_cast<uint32_t>(x.entries) && x.recordOffset[last + 1] == offset)
            ++last;
        double until = last + 1 < static_cast<uint32_t>(x.entries)
                           ? (static_cast<double>(last) + 1.0 + x.belowBase) * POS_SCALE
                           : HUGE_VAL;
        for (int lane = 0; lane < 3; ++lane) {
            const double s = r.slope[lane];
            if (s == 0.0)
                continue;
            const double t = r.from[lane] + (lo - r.start[0]) * s;
            // t lies within its segment's channels: far inside int64.
            const double whole = static_cast<double>(static_cast<int64_t>(t));
            const double below = whole > t ? whole - 1.0 : whole;
            const double next = s > 0.0 ? below + 1.0 : below;
            until = std::min(until, r.start[0] + (next - r.from[lane]) / s);
        }
        // The last bucket whose widened top lies below that, a millionth of
        // a bucket to spare.
        const double reach = (until - slack - low) / width - 1.0 - 1e-6;
        const int c = reach >= count - 1 ? count - 1 : reach < b ? b - 1 : static_cast<int>(reach);
        // The run, and the bucket the guess falls in taken as holding the
        // change; where the guess fails, the bucket alone.
        if (c >= b && SameOver(x, offset, r, k, bucketHigh(c))) {
            std::fill(out + b, out + c + 1, pixel);
            b = c + 1;
        } else if (SameOver(x, offset, r, k, bucketHigh(b))) {
            out[b++] = pixel;
            continue;
        }
        if (b < count) {
            out[b++] = mixed;
            ++mixedCount;
        }
    }
    return mixedCount;
}
