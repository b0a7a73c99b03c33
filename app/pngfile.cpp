#include "app/pngfile.h"

#include <cstdio>
#include <cstring>

#include <zlib.h>

#include "app/errors.h"
#include "app/outfile.h"

namespace sombril::app {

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

// The file is written by this encoder on zlib in both builds (libpng is not
// there for mingw-w64): every choice is fixed (no filter on any row,
// compression level 9, IDAT chunks of at most 64 KiB), so the same picture
// gives the same bytes wherever the tool runs.
class PngWriter {
public:
    explicit PngWriter(FILE* f) : file(f) {}

    void Chunk(const char type[4], const uint8_t* data, size_t size)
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

    static void Put32(uint8_t* p, uint32_t v)
    {
        p[0] = static_cast<uint8_t>(v >> 24);
        p[1] = static_cast<uint8_t>(v >> 16);
        p[2] = static_cast<uint8_t>(v >> 8);
        p[3] = static_cast<uint8_t>(v);
    }

private:
    FILE* file;
};

// False with `problem` set when zlib fails; write errors of the file are
// found by the caller's commit.
bool Encode(FILE* file, const Image& image, std::string& problem)
{
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::fwrite(SIGNATURE, 1, sizeof SIGNATURE, file);
    PngWriter png(file);

    uint8_t header[13];
    PngWriter::Put32(header, static_cast<uint32_t>(image.Width()));
    PngWriter::Put32(header + 4, static_cast<uint32_t>(image.Height()));
    header[8] = static_cast<uint8_t>(8 * image.Depth());
    header[9] = image.Format() == PixelFormat::GREY8 ? 0 // grey
                : image.Format() == PixelFormat::RGB8 ? 2  // truecolour
                                                      : 6; // truecolour with alpha
    header[10] = 0; // deflate
    header[11] = 0; // the one filter method
    header[12] = 0; // not interlaced
    png.Chunk("IHDR", header, sizeof header);

    z_stream z{};
    if (deflateInit(&z, 9) != Z_OK) {
        problem = "cannot compress the picture";
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(image.Width()) *
                            static_cast<size_t>(image.Channels() * image.Depth());
    std::vector<uint8_t> row(rowBytes + 1, 0); // filter byte 0: none
    std::vector<uint8_t> out(65536);
    bool ok = true;
    for (int y = 0; ok && y <= image.Height(); ++y) {
        const bool last = y == image.Height();
        if (!last) {
            std::memcpy(row.data() + 1, image.Row(y), rowBytes);
            z.next_in = row.data();
            z.avail_in = static_cast<uInt>(row.size());
        }
        int status;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            if (status == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            const size_t produced = out.size() - z.avail_out;
            if (produced > 0)
                png.Chunk("IDAT", out.data(), produced);
        } while (z.avail_out == 0 || (last && status != Z_STREAM_END));
    }
    deflateEnd(&z);
    if (!ok) {
        problem = "cannot compress the picture";
        return false;
    }
    png.Chunk("IEND", nullptr, 0);
    return true;
}

} // namespace

void WritePng(OutputFile& out, const Image& image)
{
    std::string problem;
    if (!Encode(out.Stream(), image, problem))
        throw WorkFailed("cannot write " + out.Path() + ": " + problem);
}

} // namespace sombril::app
