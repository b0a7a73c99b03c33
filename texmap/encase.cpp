#include "texmap/encase.h"

#include <emmintrin.h>

namespace {

// atan(x) / x as a polynomial in z = x * x for |x| up to tan(pi / 8): the
// Chebyshev fit of degree 9 over z in 0 .. tan^2(pi / 8), lowest power
// first; it is off by less than 1e-15 (4e-16 of the angle).
constexpr double ATAN_FIT[10] = {
    0x1.ffffffffffff7p-1, -0x1.5555555550697p-2, 0x1.999999922cffap-3, -0x1.249246f68f241p-3,
    0x1.c71bcaa82de12p-4, -0x1.744ea12fe95dbp-4, 0x1.3a4ed9d1662d7p-4, -0x1.0a7c2d0b92b5ep-4,
    0x1.9ba0e636ba92ep-5, -0x1.9ec902f46e221p-6,
};

constexpr double TAN_PI_8 = 0x1.a827999fcef32p-2;
constexpr double PI = 3.141592653589793238;
// 0.25 * sqrt(2): the position is 0.25 * hypot(theta, theta).
constexpr double ENCASE_SCALE = 0.3535533905932737622;

// The fit times the scale, so that the polynomial gives positions, not
// angles (each coefficient rounded once more: a few units in the 16th
// decimal at most).
struct ScaledFit {
    double c[10]{};
    constexpr ScaledFit()
    {
        for (int i = 0; i < 10; ++i)
            c[i] = ATAN_FIT[i] * ENCASE_SCALE;
    }
};
constexpr ScaledFit SCALED_FIT;

// The position of |atan2(a, b)| for two lanes, b taken as positive: the
// angle of the smaller of |a| and |b| over the larger, taken about pi / 4
// when that ratio passes tan(pi / 8), turned about pi / 2 when |a| is the
// larger. The caller turns it about pi for a negative b.
inline __attribute__((always_inline)) __m128d PositionAboveTheMiddle(__m128d a, __m128d bx)
{
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d ax = _mm_andnot_pd(sign, a);
    const __m128d lo = _mm_min_pd(ax, bx);
    const __m128d hi = _mm_max_pd(ax, bx);
    const __m128d turned = _mm_cmpgt_pd(lo, _mm_mul_pd(hi, _mm_set1_pd(TAN_PI_8)));
    // (lo - hi) / (lo + hi) where turned, lo / hi elsewhere: adding or
    // taking a zero leaves each exactly as it is.
    const __m128d x = _mm_div_pd(_mm_sub_pd(lo, _mm_and_pd(turned, hi)), _mm_add_pd(hi, _mm_and_pd(turned, lo)));
    // The polynomial by powers of z taken in pairs (Estrin's scheme): a
    // chain of four products instead of nine.
    const double* const c = SCALED_FIT.c;
    auto pair = [c](__m128d z, int i) {
        return _mm_add_pd(_mm_set1_pd(c[i]), _mm_mul_pd(_mm_set1_pd(c[i + 1]), z));
    };
    const __m128d z = _mm_mul_pd(x, x);
    const __m128d z2 = _mm_mul_pd(z, z);
    const __m128d z4 = _mm_mul_pd(z2, z2);
    const __m128d low = _mm_add_pd(pair(z, 0), _mm_mul_pd(z2, pair(z, 2)));
    const __m128d middle = _mm_add_pd(pair(z, 4), _mm_mul_pd(z2, pair(z, 6)));
    const __m128d p = _mm_add_pd(_mm_add_pd(low, _mm_mul_pd(z4, middle)),
                                 _mm_mul_pd(_mm_mul_pd(z4, z4), pair(z, 8)));
    const __m128d r = _mm_add_pd(_mm_mul_pd(x, p), _mm_and_pd(turned, _mm_set1_pd(ENCASE_SCALE * PI / 4)));
    // pi / 2 - r where |a| is the larger: the sign flipped, then added to.
    const __m128d big = _mm_cmpgt_pd(ax, bx);
    return _mm_add_pd(_mm_xor_pd(r, _mm_and_pd(big, sign)),
                      _mm_and_pd(big, _mm_set1_pd(ENCASE_SCALE * PI / 2)));
}

// Positions of one row (b of the row's sign, flipped and added to pi where
// negative) and, where asked, of its mirror (b of the other sign).
struct RowSides {
    __m128d flip, turn, mirrorFlip, mirrorTurn;
    explicit RowSides(double b)
    {
        const __m128d sign = _mm_set1_pd(-0.0);
        const __m128d scaledPi = _mm_set1_pd(ENCASE_SCALE * PI);
        const __m128d negative = b < 0.0 ? _mm_castsi128_pd(_mm_set1_epi32(-1)) : _mm_setzero_pd();
        flip = _mm_and_pd(negative, sign);
        turn = _mm_and_pd(negative, scaledPi);
        mirrorFlip = _mm_andnot_pd(negative, sign);
        mirrorTurn = _mm_andnot_pd(negative, scaledPi);
    }
};

} // namespace

void EncaseEstimateRow(const float* u, float v, int n, double* out, double* mirror)
{
    // As EncaseOf: the angle of (u - 0.5, v - 0.5) from the v axis; the
    // mirror's v - 0.5 is the row's negated, exactly.
    const double b = static_cast<double>(v) - 0.5;
    const __m128d bx = _mm_set1_pd(b < 0.0 ? -b : b);
    const __m128d half = _mm_set1_pd(0.5);
    const RowSides sides(b);
    auto put = [&](__m128d r, int x) {
        _mm_storeu_pd(out + x, _mm_add_pd(_mm_xor_pd(r, sides.flip), sides.turn));
        if (mirror)
            _mm_storeu_pd(mirror + x, _mm_add_pd(_mm_xor_pd(r, sides.mirrorFlip), sides.mirrorTurn));
    };
    int x = 0;
    // Four at a time: two chains the processor runs side by side.
    for (; x + 4 <= n; x += 4) {
        const __m128 four = _mm_loadu_ps(u + x);
        const __m128d a0 = _mm_sub_pd(_mm_cvtps_pd(four), half);
        const __m128d a1 = _mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(four, four)), half);
        const __m128d r0 = PositionAboveTheMiddle(a0, bx);
        const __m128d r1 = PositionAboveTheMiddle(a1, bx);
        put(r0, x);
        put(r1, x + 2);
    }
    for (; x < n; ++x) {
        const __m128d r = PositionAboveTheMiddle(_mm_set1_pd(static_cast<double>(u[x]) - 0.5), bx);
        _mm_store_sd(out + x, _mm_add_sd(_mm_xor_pd(r, sides.flip), sides.turn));
        if (mirror)
            _mm_store_sd(mirror + x, _mm_add_sd(_mm_xor_pd(r, sides.mirrorFlip), sides.mirrorTurn));
    }
}
