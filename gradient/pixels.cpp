#include "gradient/pixels.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "gradient/lookuppath.h"

namespace {

uint16_t PixelChannel(float c)
{
    const int64_t whole = static_cast<int64_t>(static_cast<double>(c) * 65535.0);
    return static_cast<uint16_t>(static_cast<uint64_t>(whole) & 0xFFFFu);
}

// Two channels of a colour, times 65535 and truncated to int32 in SSE2. The
// product of a float and 65535 needs 40 bits and is exact in double, so
// the cut is the scalar one's; products beyond int32 come out as INT32_MIN,
// which sends the colour to the scalar rule.
__m128i Whole(__m128 colour)
{
    const __m128d scale = _mm_set1_pd(65535.0);
    const __m128i rg = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtps_pd(colour), scale));
    const __m128i ba = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(colour, colour)), scale));
    return _mm_unpacklo_epi64(rg, ba);
}

} // namespace

BMM_Color_64 ViewportPixel(const AColor& col)
{
    return BMM_Color_64{PixelChannel(col.r), PixelChannel(col.g), PixelChannel(col.b), 65535};
}

void ViewportPixels(const AColor* colours, int n, BMM_Color_64* out)
{
    int i = 0;
    if (GradientLookupUsesSse2()) {
        static_assert(sizeof(AColor) == 16 && sizeof(BMM_Color_64) == 8, "four channels each");
        const __m128i alpha = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
        const __m128i beyond = _mm_set1_epi32(INT32_MIN);
        for (; i + 2 <= n; i += 2) {
            const __m128i a = Whole(_mm_loadu_ps(&colours[i].r));
            const __m128i b = Whole(_mm_loadu_ps(&colours[i + 1].r));
            if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi32(a, beyond), _mm_cmpeq_epi32(b, beyond)))) {
                out[i] = ViewportPixel(colours[i]);
                out[i + 1] = ViewportPixel(colours[i + 1]);
                continue;
            }
            // The low 16 bits of each lane, sign-extended so that the
            // saturating pack keeps them as they are.
            const __m128i low = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16),
                                                _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&out[i]), _mm_or_si128(low, alpha));
        }
    }
    for (; i < n; ++i)
        out[i] = ViewportPixel(colours[i]);
}
