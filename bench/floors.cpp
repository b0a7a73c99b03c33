/*
 * Supplies small fixed calculations to time the real lookup against. DefaultSegment describes one
 * stretch of gradient and DefaultTightRecord widens it to four double lanes; InterpOnly and
 * InterpTight interpolate on them in scalar and in paired arithmetic, while OpaqueColour only
 * builds and returns a colour.
 */
#include "bench/floors.h"

#include <emmintrin.h>


#include "gradient/colourreturn.h"
#include "gradient/keytable.h"

namespace sombril::bench {

const Segment& DefaultSegment()
{
    static const Segment s = [] {
        const double start = ScaledPosition(0);
        const double span = ScaledPosition(95) - start;
        // Slopes are per unit of scaled position, not per key position: red climbs 180 and blue 10
        // over the whole span. They are rounded to float here, and the tight record widens these
        // same rounded values.
        return Segment{start,
                       {static_cast<float>(180.0 / span), 0.0f, static_cast<float>(10.0 / span)},
                       {0, 0, 200}};
    }();
    return s;
}

AColor InterpOnly(const Segment& s, double d)
{
    const double offset = d - s.start;
    const double scale = static_cast<double>(GRADIENT_CHANNEL_SCALE);
    const int32_t r = static_cast<int32_t>(offset * static_cast<double>(s.slope[0]) + s.from[0]);
    const int32_t g = static_cast<int32_t>(offset * static_cast<double>(s.slope[1]) + s.from[1]);
    const int32_t b = static_cast<int32_t>(offset * static_cast<double>(s.slope[2]) + s.from[2]);
    return AColor(static_cast<float>(r * scale), static_cast<float>(g * scale),
                  static_cast<float>(b * scale), 1.0f);
}

const TightRecord& DefaultTightRecord()
{
    static const TightRecord r = [] {
        const Segment& s = DefaultSegment();
        TightRecord t{};
        for (int c = 0; c < 3; ++c) {
            t.slope[c] = static_cast<double>(s.slope[c]);
            t.from[c] = s.from[c];
        }
        // A slope of 0 from 255 keeps the fourth lane at 255 for every d, so alpha takes the same
        // path as the colours.
        t.slope[3] = 0.0;
        t.from[3] = 255.0;
        t.start = s.start;
        return t;
    }();
    return r;
}

} // namespace sombril::bench

// The floor hands its colour back as the lookup does (gradient/colourreturn.h).
extern "C" {

static ReturnedColour sombril_bench_interp_tight(const sombril::bench::TightRecord& r, double d)
{
    const __m128d offset = _mm_set1_pd(d - r.start);
    // Unaligned loads, because an array of doubles in the struct is not guaranteed the 16-byte
    // alignment that the aligned form demands.
    const __m128d rg = _mm_add_pd(_mm_mul_pd(offset, _mm_loadu_pd(r.slope)), _mm_loadu_pd(r.from));
    const __m128d ba =
        _mm_add_pd(_mm_mul_pd(offset, _mm_loadu_pd(r.slope + 2)), _mm_loadu_pd(r.from + 2));
    // Each conversion leaves two integers in its low half; joining the halves gives r, g, b, a in
    // order.
    const __m128i whole = _mm_unpacklo_epi64(_mm_cvttpd_epi32(rg), _mm_cvttpd_epi32(ba));
    return ReturnColour(_mm_mul_ps(_mm_cvtepi32_ps(whole), _mm_set1_ps(GRADIENT_CHANNEL_SCALE)));
}

} // extern "C"

namespace sombril::bench {

#if COLOUR_RETURNS_PAIR
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattribute-alias"
// A second name for the same code, so timing it includes no forwarding call. The alias needs the
// plain symbol name that extern "C" gives, and the two declared return types differ, hence the
// silenced warning.
AColor InterpTight(const TightRecord& r, double d) __attribute__((alias("sombril_bench_interp_tight")));
#pragma GCC diagnostic pop
#else
AColor InterpTight(const TightRecord& r, double d)
{
    return sombril_bench_interp_tight(r, d);
}
#endif

AColor OpaqueColour(double d)
{
    const float f = static_cast<float>(d);
    return AColor(f, f, f, 1.0f);
}

} // namespace sombril::bench
