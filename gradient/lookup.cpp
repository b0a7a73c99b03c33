#include "gradient/keytable.h"

#include <emmintrin.h>

#include <cassert>
#include <cstring>

#include "gradient/truncate.h"

namespace {

double ScaledPos(const GradientKey& key)
{
    return ScaledPosition(key.pos);
}

// 1 / S in double: estimates of d / S cost a product, not a division.
constexpr double INVERSE_POS_SCALE = 1.0 / static_cast<double>(GRADIENT_POS_SCALE);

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
// d at most the last key's, in a table without records. Positions at or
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

// The scan's way, for tables too wide for records.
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

// Any finite bound beyond every scaled position: NaN and infinities become
// finite first, so that a slope of 0 times the offset stays 0.
constexpr double FAR_POSITION = 1e300;

// The record of d's whole position q. The estimate round(d / S) + 1 is q or
// q + 1 (d / S is off by far less than half a position even at the ends of
// int32); one comparison with the end of the record below settles which.
// Estimates outside the records are clamped to their ends, which hold the
// colours of key 1 and of the last key; a NaN estimate becomes 0 (max
// answers its second operand then), key 1. The estimate is taken from d as
// it came, so that its chain does not wait for dc, d made finite, which
// the comparison needs (minus infinity would pass the first end).
const LookupRecord& RecordOf(const KeyIndex& x, double d, __m128d dc)
{
    const __m128d estimate = _mm_add_sd(_mm_mul_sd(_mm_set_sd(d), _mm_set_sd(INVERSE_POS_SCALE)),
                                        _mm_load_sd(&x.estimateOffset));
    const __m128d within =
        _mm_min_sd(_mm_max_sd(estimate, _mm_setzero_pd()), _mm_load_sd(&x.lastRecord));
    int32_t j = _mm_cvttsd_si32(within);
    j -= _mm_comile_sd(dc, _mm_load_sd(&x.below[j]));
    return x.record[j];
}

// from + (d - start) * slope in double for the four lanes, truncated toward
// zero, times the 32-bit 1/255 and rounded to floats. The channels of a
// table with records keep every value below 2^24 in magnitude (see
// KeyIndex): such a whole number is a float exactly, and its float product
// with the 32-bit 1/255 is the exact product, which double also holds,
// rounded once, so all four lanes are scaled in one float multiplication.
__m128 RecordColour(const LookupRecord& r, __m128d dc)
{
    const __m128d offset = _mm_unpacklo_pd(_mm_sub_sd(dc, _mm_set_sd(r.start)),
                                           _mm_sub_sd(dc, _mm_set_sd(r.start)));
    const __m128d rg = _mm_add_pd(_mm_mul_pd(offset, _mm_loadu_pd(r.slope)), _mm_loadu_pd(r.from));
    const __m128d ba =
        _mm_add_pd(_mm_mul_pd(offset, _mm_loadu_pd(r.slope + 2)), _mm_loadu_pd(r.from + 2));
    const __m128i whole = _mm_unpacklo_epi64(_mm_cvttpd_epi32(rg), _mm_cvttpd_epi32(ba));
    return _mm_mul_ps(_mm_cvtepi32_ps(whole), _mm_set1_ps(GRADIENT_CHANNEL_SCALE));
}

static_assert(sizeof(AColor) == sizeof(__m128), "a colour is four floats, red first");

AColor ToColour(__m128 c)
{
    AColor out;
    std::memcpy(static_cast<void*>(&out), &c, sizeof out);
    return out;
}

__m128 FromColour(const AColor& c)
{
    __m128 out;
    std::memcpy(&out, static_cast<const void*>(&c), sizeof out);
    return out;
}

template <bool CLAMP>
inline __m128 Lookup(const KeyTable& keys, double d)
{
    assert(keys.count > 0 && keys.IndexCurrent() && "KeysChanged() missing after a change of the keys");

    const KeyIndex& x = keys.index;
    if (x.records == 0)
        return FromColour(WideLookup(keys, d, CLAMP));

    // max(d, -far) is -far for NaN.
    const __m128d dc = _mm_min_sd(_mm_max_sd(_mm_set_sd(d), _mm_set_sd(-FAR_POSITION)),
                                  _mm_set_sd(FAR_POSITION));
    const LookupRecord& r = RecordOf(x, d, dc);
    __m128 c = RecordColour(r, dc);
    if (CLAMP)
        c = _mm_min_ps(_mm_max_ps(c, _mm_set1_ps(r.low)), _mm_set1_ps(r.high));
    return c;
}

} // namespace

AColor GradientLookup(const KeyTable& keys, double d)
{
    if (keys.count <= 0)
        return AColor(0.0f, 0.0f, 0.0f, 0.0f);
    return ToColour(Lookup<false>(keys, d));
}

AColor GradientLookupClamped(const KeyTable& keys, double d)
{
    if (keys.count <= 0)
        return AColor(0.0f, 0.0f, 0.0f, 0.0f);
    return ToColour(Lookup<true>(keys, d));
}

AColor GradientLookupScaled(const KeyTable& keys, double d, float factor)
{
    if (keys.count <= 0)
        return AColor(0.0f, 0.0f, 0.0f, 0.0f);
    // Each lane widened, multiplied in double and rounded once to a float.
    const __m128 c = Lookup<false>(keys, d);
    const __m128d f = _mm_set1_pd(static_cast<double>(factor));
    const __m128d rg = _mm_mul_pd(_mm_cvtps_pd(c), f);
    const __m128d ba = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(c, c)), f);
    return ToColour(_mm_movelh_ps(_mm_cvtpd_ps(rg), _mm_cvtpd_ps(ba)));
}

float GradientLookupMono(const KeyTable& keys, double d)
{
    if (keys.count <= 0)
        return 0.0f;
    // Channels are whole numbers times 1/255, never NaN nor -0, so max and
    // min limit them as the comparisons of the scalar rule do.
    const __m128 c = _mm_min_ps(_mm_max_ps(Lookup<false>(keys, d), _mm_setzero_ps()),
                                _mm_set1_ps(1.0f));
    const __m128d rg = _mm_cvtps_pd(c);
    const __m128d ba = _mm_cvtps_pd(_mm_movehl_ps(c, c));
    // (b + g) + r, then times the 32-bit 1/3, in double; one rounding to float.
    const __m128d sum = _mm_add_sd(_mm_add_sd(ba, _mm_unpackhi_pd(rg, rg)), rg);
    const __m128d mono = _mm_mul_sd(sum, _mm_set_sd(static_cast<double>(GRADIENT_MONO_SCALE)));
    return _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), mono));
}

void GradientLookupClampedRow(const KeyTable& keys, const double* d, int n, AColor* out)
{
    if (keys.count <= 0) {
        for (int i = 0; i < n; ++i)
            out[i] = AColor(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    const KeyIndex& x = keys.index;
    int i = 0;
    if (x.records > 0) {
        // Two positions at a time as far as their records: the estimates,
        // the limits and the comparisons with the ends below in both lanes
        // (the same operations lane by lane as RecordOf's).
        for (; i + 2 <= n; i += 2) {
            const __m128d di = _mm_loadu_pd(d + i);
            const __m128d dc =
                _mm_min_pd(_mm_max_pd(di, _mm_set1_pd(-FAR_POSITION)), _mm_set1_pd(FAR_POSITION));
            const __m128d estimate = _mm_add_pd(_mm_mul_pd(di, _mm_set1_pd(INVERSE_POS_SCALE)),
                                                _mm_set1_pd(x.estimateOffset));
            const __m128d within = _mm_min_pd(_mm_max_pd(estimate, _mm_setzero_pd()),
                                              _mm_set1_pd(x.lastRecord));
            const __m128i j = _mm_cvttpd_epi32(within);
            int32_t j0 = _mm_cvtsi128_si32(j);
            int32_t j1 = _mm_cvtsi128_si32(_mm_srli_si128(j, 4));
            const __m128d below = _mm_loadh_pd(_mm_load_sd(&x.below[j0]), &x.below[j1]);
            const int lower = _mm_movemask_pd(_mm_cmple_pd(dc, below));
            j0 -= lower & 1;
            j1 -= lower >> 1;
            const LookupRecord& r0 = x.record[j0];
            const LookupRecord& r1 = x.record[j1];
            const __m128 c0 = RecordColour(r0, dc);
            const __m128 c1 = RecordColour(r1, _mm_unpackhi_pd(dc, dc));
            _mm_storeu_ps(&out[i].r, _mm_min_ps(_mm_max_ps(c0, _mm_set1_ps(r0.low)), _mm_set1_ps(r0.high)));
            _mm_storeu_ps(&out[i + 1].r,
                          _mm_min_ps(_mm_max_ps(c1, _mm_set1_ps(r1.low)), _mm_set1_ps(r1.high)));
        }
    }
    for (; i < n; ++i)
        _mm_storeu_ps(&out[i].r, Lookup<true>(keys, d[i]));
}
