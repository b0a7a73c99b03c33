#include "app/pngfile.h"

#include <emmintrin.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <zlib.h>


#include "app/errors.h"
#include "app/outfile.h"

namespace sombril::app {

// Channels() and Depth() read format, so it must be initialised before bytes. The factors are
// widened before multiplying, so the product is not computed in int. A 10 by 5 RGBA16 picture
// takes 10 * 5 * 4 * 2 = 400 bytes.
Image::Image(int w, int h, PixelFormat f)
    : width(w), height(h), format(f),
      bytes(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(Channels()) *
            static_cast<size_t>(Depth()))
{
}

int Image::Channels() const
{
    switch (format) {
    case PixelFormat::GREY8:
        return 1;
    case PixelFormat::RGB8:
        return 3;
    default:
        return 4;
    }
}

int Image::Depth() const
{
    return format == PixelFormat::RGBA16 ? 2 : 1;
}

// Nothing checks the range: x and y must lie inside the picture. At width 10 in RGBA16, pixel (3,
// 2) starts at (2 * 10 + 3) * 8 = 184.
uint8_t* Image::Pixel(int x, int y)
{
    const size_t pixelBytes = static_cast<size_t>(Channels() * Depth());
    return bytes.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) +
                           static_cast<size_t>(x)) *
                              pixelBytes;
}

const uint8_t* Image::Row(int y) const
{
    return bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(width) *
                              static_cast<size_t>(Channels() * Depth());
}

void Image::SetGrey(int x, int y, uint8_t g)
{
    Pixel(x, y)[0] = g;
}

void Image::SetRGB8(int x, int y, uint8_t r, uint8_t g, uint8_t b)
{
    uint8_t* p = Pixel(x, y);
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

void Image::SetRGBA8(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    uint8_t* p = Pixel(x, y);
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

// Each sample is stored high byte first, whatever the machine's own order: 0x1234 becomes 0x12,
// 0x34. The picture must be RGBA16, as eight bytes are written.
void Image::SetRGBA16(int x, int y, uint16_t r, uint16_t g, uint16_t b, uint16_t a)
{
    uint8_t* p = Pixel(x, y);
    const uint16_t channels[4] = {r, g, b, a};
    for (int c = 0; c < 4; ++c) {
        p[2 * c] = static_cast<uint8_t>(channels[c] >> 8);
        p[2 * c + 1] = static_cast<uint8_t>(channels[c] & 0xFF);
    }
}

namespace {

int ChannelsOf(PixelFormat format)
{
    return format == PixelFormat::GREY8 ? 1 : format == PixelFormat::RGB8 ? 3 : 4;
}

int DepthOf(PixelFormat format)
{
    return format == PixelFormat::RGBA16 ? 2 : 1;
}

void Put32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

void Chunk(FILE* file, const char type[4], const uint8_t* data, size_t size)
{
    uint8_t head[8];
    Put32(head, static_cast<uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0L, head + 4, 4);
    if (size > 0)
        crc = crc32(crc, data, static_cast<uInt>(size));
    uint8_t tail[4];
    Put32(tail, static_cast<uint32_t>(crc));
    std::fwrite(head, 1, sizeof head, file);
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fwrite(tail, 1, sizeof tail, file);
}

enum Filter { NONE, SUB, UP, AVERAGE, PAETH, FILTERS };

// A row's bytes under each filter, from the row x, the row above b (zeros
// above the first), a = x's byte one pixel to the left and c = b's (zeros
// left of the first pixel): the rows are kept with 8 zero bytes before
// them, so that left of the first pixel reads zeros for every pixel size.
constexpr size_t PAD = 8;

// Paeth's predictor: of a, b and c the one nearest to a + b - c, a first,
// then b.
uint8_t PaethOf(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

uint8_t Filtered(Filter f, uint8_t x, uint8_t a, uint8_t b, uint8_t c)
{
    switch (f) {
    case NONE:
        return x;
    case SUB:
        return static_cast<uint8_t>(x - a);
    case UP:
        return static_cast<uint8_t>(x - b);
    case AVERAGE:
        return static_cast<uint8_t>(x - ((a + b) >> 1));
    default:
        return static_cast<uint8_t>(x - PaethOf(a, b, c));
    }
}

// The byte read as signed, its size: 0-128.
unsigned Weight(uint8_t v)
{
    return v < 128 ? v : 256u - v;
}

// Sixteen bytes at a time in SSE2 (which every build of the tool has), the
// same integer functions; the last few bytes of a row one at a time.
struct Lanes {
    __m128i x, a, b, c;
};

Lanes LoadLanes(const uint8_t* row, const uint8_t* above, size_t i, size_t bpp)
{
    return Lanes{_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)),
                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i - bpp)),
                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i)),
                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i - bpp))};
}

// Paeth's predictor of eight lanes held in 16 bits.
__m128i PaethHalf(__m128i a, __m128i b, __m128i c)
{
    auto abs16 = [](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); };
    const __m128i pa = abs16(_mm_sub_epi16(b, c));
    const __m128i pb = abs16(_mm_sub_epi16(a, c));
    const __m128i pc = abs16(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
    // a where pa <= pb and pa <= pc; else b where pb <= pc; else c.
    const __m128i takeA = _mm_andnot_si128(_mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc)),
                                           _mm_set1_epi16(-1));
    const __m128i takeB = _mm_andnot_si128(_mm_cmpgt_epi16(pb, pc), _mm_set1_epi16(-1));
    const __m128i bc = _mm_or_si128(_mm_and_si128(takeB, b), _mm_andnot_si128(takeB, c));
    return _mm_or_si128(_mm_and_si128(takeA, a), _mm_andnot_si128(takeA, bc));
}

__m128i FilteredLanes(Filter f, const Lanes& l)
{
    switch (f) {
    case NONE:
        return l.x;
    case SUB:
        return _mm_sub_epi8(l.x, l.a);
    case UP:
        return _mm_sub_epi8(l.x, l.b);
    case AVERAGE: {
        // (a + b) >> 1 without carry out of the byte: avg rounds up, so
        // take away the rounding bit.
        const __m128i up = _mm_avg_epu8(l.a, l.b);
        const __m128i odd = _mm_and_si128(_mm_xor_si128(l.a, l.b), _mm_set1_epi8(1));
        return _mm_sub_epi8(l.x, _mm_sub_epi8(up, odd));
    }
    default: {
        const __m128i zero = _mm_setzero_si128();
        const __m128i lo = PaethHalf(_mm_unpacklo_epi8(l.a, zero), _mm_unpacklo_epi8(l.b, zero),
                                     _mm_unpacklo_epi8(l.c, zero));
        const __m128i hi = PaethHalf(_mm_unpackhi_epi8(l.a, zero), _mm_unpackhi_epi8(l.b, zero),
                                     _mm_unpackhi_epi8(l.c, zero));
        return _mm_sub_epi8(l.x, _mm_packus_epi16(lo, hi));
    }
    }
}

// The sum of the lanes' weights, added to two 64-bit halves.
__m128i AddWeights(__m128i sums, __m128i v)
{
    const __m128i weight = _mm_min_epu8(v, _mm_sub_epi8(_mm_setzero_si128(), v));
    return _mm_add_epi64(sums, _mm_sad_epu8(weight, _mm_setzero_si128()));
}

uint64_t Total(__m128i sums)
{
    return static_cast<uint64_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}

} // namespace

struct PngWriter::State {
    OutputFile& out;
    size_t rowBytes;
    size_t bpp;
    int rowsLeft;
    // The row and the one above it, each after PAD zero bytes.
    std::vector<uint8_t> row, above;
    std::vector<uint8_t> filtered; // the filter's byte, then the row's
    std::vector<uint8_t> compressed;
    z_stream z{};
    bool started = false;

    State(OutputFile& o, size_t rb, size_t b, int height)
        : out(o), rowBytes(rb), bpp(b), rowsLeft(height), row(PAD + rb, 0), above(PAD + rb, 0),
          filtered(rb + 1), compressed(65536)
    {
    }

    [[noreturn]] void Fail(const std::string& problem)
    {
        throw WorkFailed("cannot write " + out.Path() + ": " + problem);
    }

    // Feeds the compressor, writing an IDAT chunk whenever its buffer fills,
    // and at the end whatever is left.
    void Deflate(const uint8_t* data, size_t size, bool last)
    {
        z.next_in = const_cast<uint8_t*>(data);
        z.avail_in = static_cast<uInt>(size);
        for (;;) {
            const int status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            if (status == Z_STREAM_ERROR)
                Fail("cannot compress the picture");
            const bool done = last && status == Z_STREAM_END;
            if (z.avail_out == 0 || done) {
                const size_t produced = compressed.size() - z.avail_out;
                if (produced > 0)
                    Chunk(out.Stream(), "IDAT", compressed.data(), produced);
                z.next_out = compressed.data();
                z.avail_out = static_cast<uInt>(compressed.size());
            }
            if (done || (!last && z.avail_in == 0))
                return;
        }
    }

    // The filter of the least weight for the row now held, its bytes in
    // filtered.
    void Filter()
    {
        const uint8_t* x = row.data() + PAD;
        const uint8_t* b = above.data() + PAD;
        uint64_t weight[FILTERS] = {};
        size_t i = 0;
        __m128i sums[FILTERS];
        for (__m128i& s : sums)
            s = _mm_setzero_si128();
        for (; i + 16 <= rowBytes; i += 16) {
            const Lanes l = LoadLanes(x, b, i, bpp);
            for (int f = 0; f < FILTERS; ++f)
                sums[f] = AddWeights(sums[f], FilteredLanes(static_cast<enum Filter>(f), l));
        }
        for (int f = 0; f < FILTERS; ++f)
            weight[f] = Total(sums[f]);
        for (size_t j = i; j < rowBytes; ++j)
            for (int f = 0; f < FILTERS; ++f)
                weight[f] += Weight(Filtered(static_cast<enum Filter>(f), x[j], x[j - bpp], b[j],
                                             b[j - bpp]));
        int best = NONE;
        for (int f = SUB; f < FILTERS; ++f)
            if (weight[f] < weight[best])
                best = f;
        const enum Filter chosen = static_cast<enum Filter>(best);
        filtered[0] = static_cast<uint8_t>(chosen);
        uint8_t* out = filtered.data() + 1;
        i = 0;
        for (; i + 16 <= rowBytes; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             FilteredLanes(chosen, LoadLanes(x, b, i, bpp)));
        for (; i < rowBytes; ++i)
            out[i] = Filtered(chosen, x[i], x[i - bpp], b[i], b[i - bpp]);
    }
};

PngWriter::PngWriter(OutputFile& out, int width, int height, PixelFormat format)
    : state(new State(out,
                      static_cast<size_t>(width) * static_cast<size_t>(ChannelsOf(format) * DepthOf(format)),
                      static_cast<size_t>(ChannelsOf(format) * DepthOf(format)), height))
{
    FILE* file = out.Stream();
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::fwrite(SIGNATURE, 1, sizeof SIGNATURE, file);

    uint8_t header[13];
    Put32(header, static_cast<uint32_t>(width));
    Put32(header + 4, static_cast<uint32_t>(height));
    header[8] = static_cast<uint8_t>(8 * DepthOf(format));
    header[9] = format == PixelFormat::GREY8 ? 0 // grey
                : format == PixelFormat::RGB8 ? 2  // truecolour
                                              : 6; // truecolour with alpha
    header[10] = 0; // deflate
    header[11] = 0; // the one filter method
    header[12] = 0; // not interlaced
    Chunk(file, "IHDR", header, sizeof header);
    const uint8_t perceptual = 0;
    Chunk(file, "sRGB", &perceptual, 1);
    uint8_t gamma[4];
    Put32(gamma, 45455); // 1 / 2.2, in 100000ths, as sRGB's readers expect beside it
    Chunk(file, "gAMA", gamma, sizeof gamma);

    if (deflateInit2(&state->z, 6, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK) {
        delete state;
        throw WorkFailed("cannot write " + out.Path() + ": cannot compress the picture");
    }
    state->started = true;
    state->z.next_out = state->compressed.data();
    state->z.avail_out = static_cast<uInt>(state->compressed.size());
}

PngWriter::~PngWriter()
{
    if (state->started)
        deflateEnd(&state->z);
    delete state;
}

void PngWriter::Row(const uint8_t* bytes)
{
    State& s = *state;
    if (s.rowsLeft <= 0)
        s.Fail("more rows than the picture has");
    --s.rowsLeft;
    std::swap(s.row, s.above);
    std::memcpy(s.row.data() + PAD, bytes, s.rowBytes);
    s.Filter();
    s.Deflate(s.filtered.data(), s.filtered.size(), false);
}

void PngWriter::Finish()
{
    State& s = *state;
    if (s.rowsLeft != 0)
        s.Fail("fewer rows than the picture has");
    s.Deflate(nullptr, 0, true);
    Chunk(s.out.Stream(), "IEND", nullptr, 0);
}

void WritePng(OutputFile& out, const Image& image)
{
    PngWriter png(out, image.Width(), image.Height(), image.Format());
    for (int y = 0; y < image.Height(); ++y)
        png.Row(image.Row(y));
    png.Finish();
}

} // namespace sombril::app
