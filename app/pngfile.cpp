#include "app/pngfile.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>

#include "app/errors.h"
#include "app/outfile.h"

namespace sombril {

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

struct PngFailure {
    char message[256];
};

void OnPngError(png_structp png, png_const_charp message)
{
    PngFailure* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// libpng's own writer tells a failed write as "Write Error"; this one keeps
// the system's reason (a full disk, say).
void OnPngWrite(png_structp png, png_bytep data, png_size_t length)
{
    if (std::fwrite(data, 1, length, static_cast<FILE*>(png_get_io_ptr(png))) != length)
        png_error(png, errno != 0 ? std::strerror(errno) : "write error");
}

void OnPngFlush(png_structp png)
{
    std::fflush(static_cast<FILE*>(png_get_io_ptr(png)));
}

// libpng reports errors by longjmp, so nothing in here owns anything that a
// jump past it would leak: the caller holds the file and the pixels.
bool Encode(FILE* file, const Image& image, PngFailure& failure)
{
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
    if (!png) {
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, file, OnPngWrite, OnPngFlush);
    const int colorType = image.Format() == PixelFormat::GREY8  ? PNG_COLOR_TYPE_GRAY
                          : image.Format() == PixelFormat::RGB8 ? PNG_COLOR_TYPE_RGB
                                                                : PNG_COLOR_TYPE_RGBA;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width()),
                 static_cast<png_uint_32>(image.Height()), 8 * image.Depth(), colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.Height(); ++y)
        png_write_row(png, image.Row(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

void WritePng(OutputFile& out, const Image& image)
{
    PngFailure failure{};
    if (!Encode(out.Stream(), image, failure))
        throw WorkFailed("cannot write " + out.Path() + ": " + failure.message);
    out.Commit();
}

} // namespace sombril
