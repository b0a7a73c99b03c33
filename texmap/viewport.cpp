// The map in interactive viewports: its gradient rendered once into a square
// bitmap and kept as a texture handle until it is discarded.
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "gradient/lookuppath.h"
#include "gradient/pixels.h"
#include "texmap/encase.h"
#include "texmap/shapes.h"
#include "texmap/wiremap.h"

namespace {

// Positions are worked out and turned into pixels this many at a time, in
// an array of the stack that stays in the first-level cache.
constexpr int CHUNK = 64;

// The one temporary row of the bitmap as it is made, one allocation sized
// once: the u of each column (the same in every row), then its pixels.
class ViewportRow {
public:
    bool Allocate(int size)
    {
        static_assert(alignof(float) % alignof(BMM_Color_64) == 0, "the pixels follow the u");
        const size_t bytes = static_cast<size_t>(size) * (sizeof(float) + sizeof(BMM_Color_64));
        block.reset(new (std::nothrow) unsigned char[bytes]());
        return block != nullptr;
    }
    float* Us() { return reinterpret_cast<float*>(block.get()); }
    BMM_Color_64* Pixels(int size) { return reinterpret_cast<BMM_Color_64*>(Us() + size); }

private:
    std::unique_ptr<unsigned char[]> block;
};

// Every pixel of the row the same, two at a time where the processor has
// SSE2.
void FillPixels(BMM_Color_64* pixels, int n, const BMM_Color_64& pixel)
{
    int x = 0;
    if (GradientLookupUsesSse2()) {
        uint64_t bits;
        std::memcpy(&bits, &pixel, sizeof bits);
        const __m128i two = _mm_set_epi32(static_cast<int>(bits >> 32), static_cast<int>(bits),
                                          static_cast<int>(bits >> 32), static_cast<int>(bits));
        for (; x + 2 <= n; x += 2)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + x), two);
    }
    for (; x < n; ++x)
        pixels[x] = pixel;
}

// Whether the accumulated u of columns x and size - x lie at the same
// distance either side of 0.5, for every x of 1 .. size - 1 (so for sizes
// that are powers of two, where every step is exact): then a shape that
// reads u - 0.5 only through its square gives both the same position.
bool MirroredAboutTheMiddle(const float* us, int size)
{
    if (size % 2 != 0)
        return false;
    for (int x = 1; x < size; ++x)
        if (static_cast<double>(us[x]) - 0.5 != -(static_cast<double>(us[size - x]) - 0.5))
            return false;
    return true;
}

// The pixel of the encase shape at (u, v) as the map's own position gives it.
BMM_Color_64 ExactEncasePixel(const KeyTable& keys, float u, float v)
{
    return ViewportPixel(
        GradientLookupClamped(keys, EncaseOf(static_cast<double>(u), static_cast<double>(v))));
}

// The pixels of the encase shape for columns x0 .. x0 + n - 1 of a row at v,
// n at most CHUNK: from the estimates where the lookup is sure of them, the
// others from EncaseOf. With the columns mirrored, the estimate (which
// reads u - 0.5 by its size) is the same in column size - x as in x, so a
// pixel the lookup is sure of is copied there; the others are worked out
// there too.
void EncasePixels(const KeyTable& keys, const float* us, float v, int x0, int n, int size,
                  bool mirrored, double* positions, BMM_Color_64* pixels)
{
    unsigned char sure[CHUNK];
    EncaseEstimateRow(us + x0, v, n, positions);
    const int unsure = GradientLookupPixelRowWithin(keys, positions, ENCASE_MARGIN, n, pixels + x0, sure);
    for (int i = 0; i < n; ++i) {
        const int x = x0 + i;
        if (unsure > 0 && !sure[i])
            pixels[x] = ExactEncasePixel(keys, us[x], v);
        const int m = size - x;
        if (mirrored && x >= 1 && m > x)
            pixels[m] = sure[i] ? pixels[x] : ExactEncasePixel(keys, us[m], v);
    }
}

bool SamePixel(const BMM_Color_64& a, const BMM_Color_64& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

BOOL GradientTexmap::SupportTexDisplay()
{
    return TRUE;
}

void GradientTexmap::ActivateTexDisplay(BOOL onoff)
{
    if (!onoff)
        DiscardTexHandle();
}

// The handle is reused without any check of time or validity: it stays in
// use until it is discarded.
DWORD GradientTexmap::GetActiveTexHandle(TimeValue t, TexHandleMaker& thmaker)
{
    if (texHandle)
        return texHandle->GetHandle();
    Interval scratch;
    Update(t, scratch);
    Bitmap* const bm = BuildViewportBitmap(thmaker.Size());
    // No bitmap, no handle: nothing is kept, so the next call tries again.
    if (!bm)
        return 0;
    texHandle = thmaker.CreateHandle(bm, uvGen ? uvGen->SymFlags() : 0, 0);
    // The handle holds its own copy of the pixels.
    bm->DeleteThis();
    return texHandle->GetHandle();
}

Bitmap* GradientTexmap::BuildViewportBitmap(int size)
{
    BitmapInfo bi;
    bi.SetName("GMpTemp");
    bi.SetWidth(size);
    bi.SetHeight(size);
    bi.SetType(BMM_TRUE_32);
    Bitmap* const bm = TheManager->Create(&bi);
    if (!bm)
        return nullptr;
    ViewportRow row;
    if (!row.Allocate(size)) {
        bm->DeleteThis();
        return nullptr;
    }
    float* const us = row.Us();
    BMM_Color_64* const pixels = row.Pixels(size);

    // One bitmap build cannot see the flags change: they are read once. A
    // position of u alone gives every row the same pixels, one of v alone
    // one pixel per row.
    const GradientFlags flags = FlagsIn(FlagWord());
    const PositionInputs inputs = InputsOf(flags);

    // u and v are accumulated step by step in 32-bit floats: column x
    // samples about x / size (the left edge of the pixel), row y about
    // 1 - (y + 0.5) / size, so the top row shows v near 1.
    const double inverse = 1.0 / size;
    const float step = static_cast<float>(inverse);
    float u = 0.0f;
    for (int x = 0; x < size; ++x) {
        us[x] = u;
        u = static_cast<float>(static_cast<double>(u) + static_cast<double>(step));
    }
    // The radial shape reads u - 0.5 squared, the encase shape's estimate
    // its size: where the columns mirror each other, the left half and the
    // middle column are worked out and the right half copied from them.
    // The encase shape's atan2 and hypot, taken from the C library for every
    // pixel, cost four times the rest of the pixel: where SSE2 is there, an
    // estimate within ENCASE_MARGIN gives each pixel whose colour cannot
    // change within that margin, and the C library's the others.
    const int deciding = DecidingRow(flags);
    const auto shape = deciding == NO_FUNCTION ? HorizontalOf : GRADIENT_FUNCTIONS[deciding].shape;
    const bool estimateEncase = shape == EncaseOf && GradientLookupUsesSse2();
    const bool mirrored = (shape == RadialOf || estimateEncase) && MirroredAboutTheMiddle(us, size);
    const int worked = mirrored ? size / 2 + 1 : size;
    double positions[CHUNK];
    float v = static_cast<float>(1.0 - inverse * 0.5);
    for (int y = 0; y < size; ++y) {
        if (inputs == PositionInputs::V_ONLY) {
            const BMM_Color_64 pixel = ViewportPixel(ViewportColorAt(flags, 0.0f, v));
            if (y == 0 || !SamePixel(pixel, pixels[0]))
                FillPixels(pixels, size, pixel);
        } else if (y == 0 || inputs == PositionInputs::U_AND_V) {
            for (int x = 0; x < worked; x += CHUNK) {
                const int n = std::min(CHUNK, worked - x);
                if (estimateEncase) {
                    EncasePixels(keys, us, v, x, n, size, mirrored, positions, pixels);
                } else {
                    GradientPositionRow(flags, us + x, v, n, positions);
                    GradientLookupPixelRow(keys, positions, n, pixels + x);
                }
            }
            if (mirrored && !estimateEncase)
                for (int x = worked; x < size; ++x)
                    pixels[x] = pixels[size - x];
        }
        bm->PutPixels(0, y, size, pixels);
        v = static_cast<float>(static_cast<double>(v) - static_cast<double>(step));
    }
    return bm;
}
