#include "texmap/encase.h"

#include <emmintrin.h>

namespace {

// atan(x) / x as a polynomial in z = x * x for |x| up to tan(pi / 8): the
// Chebyshev fit of degree 9 over z in 0 .. tan^2(pi / 8), lowest power
// first; it is off by less than 1e-15 (4e-16 of the angle).
const double ATAN_FIT[10] = {
    0x1.ffffffffffff7p-1, -0x1.5555555550697p-2, 0x1.999999922cffap-3, -0x1.249246f68f241p-3,
    0x1.c71bcaa82de12p-4, -0x1.744ea12fe95dbp-4, 0x1.3a4ed9d1662d7p-4, -0x1.0a7c2d0b92b5ep-4,
    0x1.9ba0e636ba92ep-5, -0x1.9ec902f46e221p-6,
};

constexpr double TAN_PI_8 = 0x1.a827999fcef32p-2;
constexpr double PI = 3.141592653589793238;
// 0.25 * sqrt(2): the position is 0.25 * hypot(theta, theta).
constexpr double ENCASE_SCALE = 0.3535533905932737622;

__m128d Select(__m128d mask, __m128d yes, __m128d no)
{
    return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
}

// |atan2(a, b)| for two lanes: the angle of the smaller of |a| and |b| over
// the larger, taken about pi / 4 when that ratio passes tan(pi / 8), turned
// about pi / 2 when |a| is the larger and about pi when b is negative.
inline __attribute__((always_inline)) __m128d AngleSize(__m128d a, __m128d b)
{
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d ax = _mm_andnot_pd(sign, a);
    const __m128d bx = _mm_andnot_pd(sign, b);
    const __m128d lo = _mm_min_pd(ax, bx);
    const __m128d hi = _mm_max_pd(ax, bx);
    const __m128d turned = _mm_cmpgt_pd(lo, _mm_mul_pd(hi, _mm_set1_pd(TAN_PI_8)));
    const __m128d x = _mm_div_pd(Select(turned, _mm_sub_pd(lo, hi), lo), Select(turned, _mm_add_pd(lo, hi), hi));
    // The polynomial by powers of z taken in pairs (Estrin's scheme): a
    // chain of four products instead of nine.
    auto pair = [](__m128d z, int i) {
        return _mm_add_pd(_mm_set1_pd(ATAN_FIT[i]), _mm_mul_pd(_mm_set1_pd(ATAN_FIT[i + 1]), z));
    };
    const __m128d z = _mm_mul_pd(x, x);
    const __m128d z2 = _mm_mul_pd(z, z);
    const __m128d z4 = _mm_mul_pd(z2, z2);
    const __m128d low = _mm_add_pd(pair(z, 0), _mm_mul_pd(z2, pair(z, 2)));
    const __m128d middle = _mm_add_pd(pair(z, 4), _mm_mul_pd(z2, pair(z, 6)));
    const __m128d p = _mm_add_pd(_mm_add_pd(low, _mm_mul_pd(z4, middle)),
                                 _mm_mul_pd(_mm_mul_pd(z4, z4), pair(z, 8)));
    __m128d r = _mm_add_pd(_mm_mul_pd(x, p), _mm_and_pd(turned, _mm_set1_pd(PI / 4)));
    r = Select(_mm_cmpgt_pd(ax, bx), _mm_sub_pd(_mm_set1_pd(PI / 2), r), r);
    return Select(_mm_cmplt_pd(b, _mm_setzero_pd()), _mm_sub_pd(_mm_set1_pd(PI), r), r);
}

} // namespace

void EncaseEstimateRow(const float* u, float v, int n, double* out)
{
    // As EncaseOf: the angle of (u - 0.5, v - 0.5) from the v axis.
    const __m128d b = _mm_set1_pd(static_cast<double>(v) - 0.5);
    int x = 0;
    // Four at a time: two chains the processor runs side by side.
    for (; x + 4 <= n; x += 4) {
        const __m128d a0 = _mm_sub_pd(_mm_cvtps_pd(_mm_setr_ps(u[x], u[x + 1], 0.0f, 0.0f)),
                                      _mm_set1_pd(0.5));
        const __m128d a1 = _mm_sub_pd(_mm_cvtps_pd(_mm_setr_ps(u[x + 2], u[x + 3], 0.0f, 0.0f)),
                                      _mm_set1_pd(0.5));
        _mm_storeu_pd(out + x, _mm_mul_pd(AngleSize(a0, b), _mm_set1_pd(ENCASE_SCALE)));
        _mm_storeu_pd(out + x + 2, _mm_mul_pd(AngleSize(a1, b), _mm_set1_pd(ENCASE_SCALE)));
    }
    for (; x < n; ++x) {
        const __m128d a = _mm_set1_pd(static_cast<double>(u[x]) - 0.5);
        _mm_store_sd(out + x, _mm_mul_sd(AngleSize(a, b), _mm_set1_pd(ENCASE_SCALE)));
    }
}
