// The map in interactive viewports: its gradient rendered once into a square
// bitmap and kept as a texture handle until it is discarded.
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

#include "gradient/lookuppath.h"
#include "gradient/pixels.h"
#include "texmap/encase.h"
#include "texmap/shapes.h"
#include "texmap/wiremap.h"

namespace {

// Positions are worked out and turned into pixels this many at a time, in
// an array of the stack that stays in the first-level cache (the encase
// shape's two rows: 4 KiB of positions).
constexpr int CHUNK = 256;

// The temporary rows of the bitmap as it is made, one allocation sized
// once: the u of each column (the same in every row), the v of each row,
// then the pixels of one row, or of a few (rows made in pairs, a line, the
// pixels of every u or v beside the row).
class ViewportRow {
public:
    bool Allocate(int size, int rows)
    {
        static_assert(alignof(float) % alignof(BMM_Color_64) == 0, "the pixels follow the u and v");
        const size_t bytes = static_cast<size_t>(size) * (2 * sizeof(float) + rows * sizeof(BMM_Color_64));
        block.reset(new (std::nothrow) unsigned char[bytes]());
        return block != nullptr;
    }
    float* Us() { return reinterpret_cast<float*>(block.get()); }
    float* Vs(int size) { return Us() + size; }
    BMM_Color_64* Pixels(int size) { return reinterpret_cast<BMM_Color_64*>(Us() + 2 * size); }

private:
    std::unique_ptr<unsigned char[]> block;
};

// Every pixel of the row the same: the first few two at a time where the
// processor has SSE2, the rest by copies of what is already filled, each
// twice as long as the last (the C library's copy takes the widest stores
// the processor has: this row is filled for every row of a vertical
// gradient).
void FillPixels(BMM_Color_64* pixels, int n, const BMM_Color_64& pixel)
{
    constexpr int FIRST = 8;
    int x = 0;
    if (GradientLookupUsesSse2()) {
        uint64_t bits;
        std::memcpy(&bits, &pixel, sizeof bits);
        const __m128i two = _mm_set_epi32(static_cast<int>(bits >> 32), static_cast<int>(bits),
                                          static_cast<int>(bits >> 32), static_cast<int>(bits));
        for (; x + 2 <= n && x < FIRST; x += 2)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + x), two);
    }
    for (; x < n && x < FIRST; ++x)
        pixels[x] = pixel;
    for (int done = x; done < n; done *= 2)
        std::memcpy(pixels + done, pixels, sizeof(BMM_Color_64) * static_cast<size_t>(std::min(done, n - done)));
}

// Whether the accumulated values i and sum - i (of columns or rows) lie at
// the same distance either side of 0.5, for every i where both are values:
// for sizes that are powers of two, where every step is exact, the columns
// mirror each other with a sum of size (column 0 is the left edge, the
// middle column its own mirror), the rows with a sum of size - 1 (row 0
// the centre of the top row).
bool MirroredAboutTheMiddle(const float* values, int size, int sum)
{
    if (size % 2 != 0)
        return false;
    for (int i = sum - size + 1; i < size; ++i)
        if (static_cast<double>(values[i]) - 0.5 != -(static_cast<double>(values[sum - i]) - 0.5))
            return false;
    return true;
}

// The pixel of the encase shape at (u, v) as the map's own position gives it.
BMM_Color_64 ExactEncasePixel(const KeyTable& keys, float u, float v)
{
    return ViewportPixel(
        GradientLookupClamped(keys, EncaseOf(static_cast<double>(u), static_cast<double>(v))));
}

// Columns first .. last - 1 (all left of the middle) copied to their
// mirrors, size - x: two at a time where the processor has SSE2, their two
// pixels swapped and stored ending at size - x.
void MirrorPixels(BMM_Color_64* pixels, int first, int last, int size)
{
    int x = first;
    const bool sse2 = GradientLookupUsesSse2();
    for (; sse2 && x + 2 <= last; x += 2) {
        const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + size - x - 1), _mm_shuffle_epi32(two, 0x4E));
    }
    for (; x < last; ++x)
        pixels[size - x] = pixels[x];
}

// The encase shape's positions, 0 .. 0.25 * sqrt(2) * pi (1.1107...), in
// buckets of 2^-15 from -2^-16 on, with one bucket that holds a change at
// either end for the positions beyond them (and a NaN). Each bucket's pixel
// holds ENCASE_MARGIN beyond it and a little more (the bucket found for a
// position is off by far less than 1e-13 of a position).
constexpr int ENCASE_BUCKETS = 36864;
constexpr double ENCASE_BUCKET_LOW = -0x1p-16;
constexpr double ENCASE_BUCKET_WIDTH = 0x1p-15;
constexpr double ENCASE_BUCKET_SLACK = ENCASE_MARGIN + 1e-13;

// The buckets of a table for a bitmap of `pixels`, or null where it takes
// none (or no memory): where they pay, the bitmap's pixels at least a
// quarter as many as the buckets, the table's steps (the changes of pixel
// to be found) at most an eighth of the buckets and a sixteenth of the
// pixels.
std::unique_ptr<BMM_Color_64[]> EncaseBuckets(const KeyTable& keys, int64_t pixels)
{
    if (pixels < ENCASE_BUCKETS / 4)
        return nullptr;
    const int most = static_cast<int>(std::min<int64_t>(ENCASE_BUCKETS / 8, pixels / 16));
    std::unique_ptr<BMM_Color_64[]> buckets(new (std::nothrow) BMM_Color_64[ENCASE_BUCKETS + 2]);
    if (!buckets)
        return nullptr;
    buckets[0] = buckets[ENCASE_BUCKETS + 1] = BMM_Color_64{0, 0, 0, 0};
    if (GradientPixelBuckets(keys, ENCASE_BUCKET_LOW, ENCASE_BUCKET_WIDTH, ENCASE_BUCKET_SLACK,
                             ENCASE_BUCKETS, most, buckets.get() + 1) < 0)
        return nullptr;
    return buckets;
}

// The indices of the positions[0..n-1] whose pixels the lookup is not sure
// of, into unsure; returns how many.
int UnsureOf(const KeyTable& keys, const double* positions, int n, BMM_Color_64* pixels, int* unsure)
{
    unsigned char sure[CHUNK];
    const int count = GradientLookupPixelRowWithin(keys, positions, ENCASE_MARGIN, n, pixels, sure);
    int found = 0;
    for (int i = 0; i < n && found < count; ++i) {
        unsure[found] = i;
        found += !sure[i];
    }
    return found;
}

// The same, the pixels of positions[0..n-1] (n at most CHUNK) from their
// buckets, two at a time, and those in a bucket that holds a change from
// the lookup's sure test, gathered.
int UnsureOfBuckets(const KeyTable& keys, const BMM_Color_64* buckets, const double* positions, int n,
                    BMM_Color_64* pixels, int* unsure)
{
    int at[CHUNK];
    double gathered[CHUNK];
    int count = 0;
    const __m128d low = _mm_set1_pd(ENCASE_BUCKET_LOW);
    const __m128d perBucket = _mm_set1_pd(1.0 / ENCASE_BUCKET_WIDTH);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d top = _mm_set1_pd(ENCASE_BUCKETS + 1.0);
    auto gather = [&](int i, bool mixed) {
        at[count] = i;
        gathered[count] = positions[i];
        count += mixed;
    };
    int i = 0;
    for (; i < n; i += 2) {
        // The last position of an odd count twice; max answers its second
        // operand, the low end, for a NaN.
        const __m128d d = i + 2 <= n ? _mm_loadu_pd(positions + i) : _mm_load1_pd(positions + i);
        const __m128d r = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(d, low), perBucket), one);
        const __m128i b = _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(r, _mm_setzero_pd()), top));
        const __m128i two = _mm_unpacklo_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(buckets + _mm_cvtsi128_si32(b))),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(buckets + _mm_cvtsi128_si32(_mm_srli_si128(b, 4)))));
        // Alpha 0 (the fourth and eighth 16-bit lanes): a bucket that holds
        // a change.
        const int zero = _mm_movemask_epi8(_mm_cmpeq_epi16(two, _mm_setzero_si128()));
        if (i + 2 <= n) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), two);
            gather(i, (zero >> 7) & 1);
            gather(i + 1, (zero >> 15) & 1);
        } else {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels + i), two);
            gather(i, (zero >> 7) & 1);
        }
    }
    if (count == 0)
        return 0;
    BMM_Color_64 found[CHUNK];
    int foundUnsure[CHUNK];
    const int unsureCount = UnsureOf(keys, gathered, count, found, foundUnsure);
    for (int j = 0; j < count; ++j)
        pixels[at[j]] = found[j];
    for (int j = 0; j < unsureCount; ++j)
        unsure[j] = at[foundUnsure[j]];
    return unsureCount;
}

// The pixels of the encase shape for columns x0 .. x0 + n - 1 of a row at v
// from its estimated positions (n at most CHUNK): where the lookup
// is sure of them (from the buckets where there are any), the others from
// EncaseOf. With the columns mirrored, the estimate (which reads u - 0.5
// by its size) is the same in column size - x as in x, so a pixel the
// lookup is sure of is copied there; the others are worked out there too.
void EncasePixels(const KeyTable& keys, const BMM_Color_64* buckets, const float* us, float v, int x0, int n,
                  int size, bool mirrored, const double* positions, BMM_Color_64* pixels)
{
    int unsure[CHUNK];
    const int count = buckets ? UnsureOfBuckets(keys, buckets, positions, n, pixels + x0, unsure)
                              : UnsureOf(keys, positions, n, pixels + x0, unsure);
    const int first = std::max(x0, 1);
    const int last = std::min(x0 + n, size / 2);
    if (mirrored)
        MirrorPixels(pixels, first, last, size);
    for (int j = 0; j < count; ++j) {
        const int x = x0 + unsure[j];
        pixels[x] = ExactEncasePixel(keys, us[x], v);
        if (mirrored && x >= first && x < last)
            pixels[size - x] = ExactEncasePixel(keys, us[size - x], v);
    }
}

// The encase shape's rows y and size - 1 - y, v of the one and 1 - v of the
// other (the rows mirrored): one estimate of the angle serves both, the
// mirror's turned about pi.
void EncaseRows(const KeyTable& keys, const BMM_Color_64* buckets, const float* us, float v, int worked,
                int size, bool mirrored, BMM_Color_64* row, BMM_Color_64* mirrorRow)
{
    double positions[CHUNK];
    double mirrorPositions[CHUNK];
    const float mirrorV = static_cast<float>(1.0 - static_cast<double>(v));
    for (int x = 0; x < worked; x += CHUNK) {
        const int n = std::min(CHUNK, worked - x);
        EncaseEstimateRow(us + x, v, n, positions, mirrorRow ? mirrorPositions : nullptr);
        EncasePixels(keys, buckets, us, v, x, n, size, mirrored, positions, row);
        if (mirrorRow)
            EncasePixels(keys, buckets, us, mirrorV, x, n, size, mirrored, mirrorPositions, mirrorRow);
    }
}

bool SamePixel(const BMM_Color_64& a, const BMM_Color_64& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The pixels at positions[0..n-1], CHUNK at a time.
template <class Position>
void PixelsAt(const KeyTable& keys, int n, Position position, BMM_Color_64* out)
{
    double positions[CHUNK];
    for (int i = 0; i < n; i += CHUNK) {
        const int m = std::min(CHUNK, n - i);
        for (int j = 0; j < m; ++j)
            positions[j] = position(i + j);
        GradientLookupPixelRow(keys, positions, m, out + i);
    }
}

// Whether every value lies in 0..1 and is a whole multiple of 2^-52: then
// the sum of any two, and their difference, is exact in double.
bool OnTheFineGrid(const float* values, int n)
{
    for (int i = 0; i < n; ++i) {
        const double scaled = std::ldexp(static_cast<double>(values[i]), 52);
        if (!(values[i] >= 0.0f && values[i] <= 1.0f) || scaled != std::floor(scaled))
            return false;
    }
    return true;
}

// Whether the diagonal shape's (u + v) / 2 is the same double one column
// right and one row down at every pixel: every step of u the same as every
// step of v down the rows, with every sum exact (powers of two, whose
// accumulated steps are exact).
bool DiagonalsRepeat(const float* us, const float* vs, int size)
{
    if (size < 2 || !OnTheFineGrid(us, size) || !OnTheFineGrid(vs, size))
        return false;
    const double step = static_cast<double>(us[1]) - static_cast<double>(us[0]);
    for (int i = 0; i + 1 < size; ++i)
        if (static_cast<double>(us[i + 1]) - static_cast<double>(us[i]) != step ||
            static_cast<double>(vs[i]) - static_cast<double>(vs[i + 1]) != step)
            return false;
    return true;
}

// Where the diagonals repeat, pixel (x, y) is pixel x - y + size - 1 of one
// line of 2 size - 1: column 0 from the bottom row up, then row 0; each row
// is put from its place in the line.
void DiagonalRows(const KeyTable& keys, const GradientFlags& flags, const float* us, const float* vs,
                  int size, BMM_Color_64* line, Bitmap* bm)
{
    PixelsAt(keys, size - 1,
             [&](int k) { return GradientPosition(flags, us[0], vs[size - 1 - k], nullptr); }, line);
    double positions[CHUNK];
    for (int x = 0; x < size; x += CHUNK) {
        const int n = std::min(CHUNK, size - x);
        GradientPositionRow(flags, us + x, vs[0], n, positions);
        GradientLookupPixelRow(keys, positions, n, line + size - 1 + x);
    }
    for (int y = 0; y < size; ++y)
        bm->PutPixels(0, y, size, line + size - 1 - y);
}

// The cubic shape's position is u where u > v and v elsewhere: with the
// columns' u rising, row y is the pixel of v over the columns up to the
// first u beyond v, then the pixels of u, the same in every row. With the
// rows' v falling that first column never moves right: the row is kept
// from one row to the next and only what changes is written.
void CubicRows(const KeyTable& keys, const float* us, const float* vs, int size, BMM_Color_64* ofU,
               BMM_Color_64* ofV, BMM_Color_64* row, Bitmap* bm)
{
    PixelsAt(keys, size, [us](int x) { return static_cast<double>(us[x]); }, ofU);
    PixelsAt(keys, size, [vs](int y) { return static_cast<double>(vs[y]); }, ofV);
    // Columns 0 .. filled - 1 hold ofV[y - 1], the rest ofU.
    int filled = size;
    for (int y = 0; y < size; ++y) {
        const int first = static_cast<int>(std::upper_bound(us, us + filled, vs[y]) - us);
        std::memcpy(row + first, ofU + first, sizeof(BMM_Color_64) * static_cast<size_t>(filled - first));
        if (y == 0 || !SamePixel(ofV[y], ofV[y - 1]))
            FillPixels(row, first, ofV[y]);
        filled = first;
        bm->PutPixels(0, y, size, row);
    }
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

    // One bitmap build cannot see the flags change: they are read once. A
    // position of u alone gives every row the same pixels, one of v alone
    // one pixel per row.
    const GradientFlags flags = FlagsIn(FlagWord());
    const PositionInputs inputs = InputsOf(flags);
    // The encase shape's atan2 and hypot, taken from the C library for every
    // pixel, cost four times the rest of the pixel: where SSE2 is there, an
    // estimate within ENCASE_MARGIN gives each pixel whose colour cannot
    // change within that margin, and the C library's the others.
    const int deciding = DecidingRow(flags);
    const auto shape = deciding == NO_FUNCTION ? HorizontalOf : GRADIENT_FUNCTIONS[deciding].shape;
    const bool estimateEncase = shape == EncaseOf && GradientLookupUsesSse2();

    // The encase shape's pairs of rows, the diagonal shape's line and the
    // pixels of every v of a position of v alone take two rows; the cubic
    // shape's pixels of u and of v beside its row three.
    const int rows =
        shape == CubicOf ? 3 : estimateEncase || shape == DiagonalOf || inputs == PositionInputs::V_ONLY ? 2 : 1;
    ViewportRow row;
    if (!row.Allocate(size, rows)) {
        bm->DeleteThis();
        return nullptr;
    }
    float* const us = row.Us();
    float* const vs = row.Vs(size);
    BMM_Color_64* const pixels = row.Pixels(size);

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
    float v = static_cast<float>(1.0 - inverse * 0.5);
    for (int y = 0; y < size; ++y) {
        vs[y] = v;
        v = static_cast<float>(static_cast<double>(v) - static_cast<double>(step));
    }
    // The radial shape reads u - 0.5 squared, the encase shape's estimate
    // its size: where the columns mirror each other, the left half and the
    // middle column are worked out and the right half copied from them.
    const bool mirrored = (shape == RadialOf || estimateEncase) && MirroredAboutTheMiddle(us, size, size);
    const int worked = mirrored ? size / 2 + 1 : size;

    if (estimateEncase) {
        // Where the rows mirror each other too, each estimate serves a row
        // of the top half and its mirror in the bottom half, made and put
        // together.
        BMM_Color_64* const mirrorPixels = pixels + size;
        const bool pairs = MirroredAboutTheMiddle(vs, size, size - 1);
        const std::unique_ptr<BMM_Color_64[]> buckets = EncaseBuckets(keys, static_cast<int64_t>(size) * size);
        for (int y = 0; y < (pairs ? size / 2 : size); ++y) {
            EncaseRows(keys, buckets.get(), us, vs[y], worked, size, mirrored, pixels,
                       pairs ? mirrorPixels : nullptr);
            bm->PutPixels(0, y, size, pixels);
            if (pairs)
                bm->PutPixels(0, size - 1 - y, size, mirrorPixels);
        }
        return bm;
    }

    if (shape == DiagonalOf && DiagonalsRepeat(us, vs, size)) {
        DiagonalRows(keys, flags, us, vs, size, pixels, bm);
        return bm;
    }
    if (shape == CubicOf && std::is_sorted(us, us + size) &&
        std::is_sorted(vs, vs + size, std::greater<float>())) {
        CubicRows(keys, us, vs, size, pixels, pixels + size, pixels + 2 * size, bm);
        return bm;
    }

    // A position of v alone: every row's pixel at once, each row filled
    // again only where its pixel changed.
    if (inputs == PositionInputs::V_ONLY) {
        BMM_Color_64* const ofV = pixels + size;
        PixelsAt(keys, size, [&](int y) { return GradientPosition(flags, 0.0f, vs[y], nullptr); }, ofV);
        for (int y = 0; y < size; ++y) {
            if (y == 0 || !SamePixel(ofV[y], ofV[y - 1]))
                FillPixels(pixels, size, ofV[y]);
            bm->PutPixels(0, y, size, pixels);
        }
        return bm;
    }

    double positions[CHUNK];
    for (int y = 0; y < size; ++y) {
        if (y == 0 || inputs == PositionInputs::U_AND_V) {
            for (int x = 0; x < worked; x += CHUNK) {
                const int n = std::min(CHUNK, worked - x);
                GradientPositionRow(flags, us + x, vs[y], n, positions);
                GradientLookupPixelRow(keys, positions, n, pixels + x);
            }
            if (mirrored)
                MirrorPixels(pixels, 1, size / 2, size);
        }
        bm->PutPixels(0, y, size, pixels);
    }
    return bm;
}
