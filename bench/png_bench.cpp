// The PNG writer of the tool against libpng at its default settings (the
// library a user would pick), natively: the same pixels, the same kind of
// stream, time and size. The pictures are the viewport's kind of pixels of
// a few gradient functions (the positions worked out here, the pixels by
// the gradient's own row), in the tool's 16-bit RGBA, and one in 8-bit RGBA.
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/outfile.h"
#include "app/pngfile.h"
#include "bench/inputs.h"
#include "bench/paired.h"
#include "gradient/keytable.h"
#include "gradient/pixels.h"

namespace sombril::bench {
namespace {

struct Picture {
    std::string name;
    sombril::app::Image image;
};

// The shapes of the pictures, as the map's functions place positions.
enum class Shape { HORIZONTAL, DIAGONAL, RADIAL, ENCASE };

double PositionOf(Shape shape, double u, double v)
{
    switch (shape) {
    case Shape::DIAGONAL:
        return (u + v) * 0.5;
    case Shape::RADIAL:
        return std::min(2.0 * std::sqrt((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5)), 1.0);
    case Shape::ENCASE: {
        const double theta = std::atan2(u - 0.5, v - 0.5);
        return 0.25 * std::hypot(theta, theta);
    }
    case Shape::HORIZONTAL:
        break;
    }
    return u;
}

// Viewport-like pixels of the default gradient for a shape (u and v
// accumulated in floats, as the builder does), in 16 bits, or cut to their
// high bytes in 8.
std::shared_ptr<Picture> Viewport(const char* name, Shape shape, int size, bool eight)
{
    KeyTable keys{};
    keys.ResetKeys();
    auto p = std::make_shared<Picture>(Picture{
        std::string(name) + " " + std::to_string(size) + (eight ? " (8-bit RGBA)" : " (16-bit RGBA)"),
        sombril::app::Image(size, size, eight ? sombril::app::PixelFormat::RGBA8 : sombril::app::PixelFormat::RGBA16)});
    std::vector<float> us(size);
    const float step = static_cast<float>(1.0 / size);
    float u = 0.0f;
    for (int x = 0; x < size; ++x) {
        us[x] = u;
        u = static_cast<float>(static_cast<double>(u) + static_cast<double>(step));
    }
    std::vector<double> positions(size);
    std::vector<BMM_Color_64> row(size);
    float v = static_cast<float>(1.0 - 0.5 / size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            positions[x] = PositionOf(shape, us[x], v);
        GradientLookupPixelRow(keys, positions.data(), size, row.data());
        for (int x = 0; x < size; ++x) {
            const BMM_Color_64& c = row[x];
            if (eight)
                p->image.SetRGBA8(x, y, c.r >> 8, c.g >> 8, c.b >> 8, c.a >> 8);
            else
                p->image.SetRGBA16(x, y, c.r, c.g, c.b, c.a);
        }
        v = static_cast<float>(static_cast<double>(v) - static_cast<double>(step));
    }
    return p;
}

const char* const SINK = "/dev/null";

// Ours: the file through the tool's writer, to a device written directly.
void WriteOurs(const Picture& p)
{
    sombril::app::OutputFile out(SINK);
    sombril::app::WritePng(out, p.image);
    out.Commit();
}

// libpng at its defaults, into a stream in memory written out at the end,
// as the tool's writer gathers its bytes. Returns the file's size.
size_t WriteLibpng(const Picture& p, bool sink)
{
    char* memory = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&memory, &size);
    png_structp w = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(w);
    if (!stream || !w || !info || setjmp(png_jmpbuf(w))) {
        std::fprintf(stderr, "png_bench: libpng fails on %s\n", p.name.c_str());
        std::exit(1);
    }
    png_init_io(w, stream);
    const sombril::app::Image& im = p.image;
    png_set_IHDR(w, info, static_cast<png_uint_32>(im.Width()), static_cast<png_uint_32>(im.Height()),
                 8 * im.Depth(), PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w, info);
    for (int y = 0; y < im.Height(); ++y)
        png_write_row(w, const_cast<png_bytep>(im.Row(y)));
    png_write_end(w, info);
    png_destroy_write_struct(&w, &info);
    std::fclose(stream);
    if (sink) {
        FILE* out = std::fopen(SINK, "wb");
        if (out) {
            std::fwrite(memory, 1, size, out);
            std::fclose(out);
        }
    }
    std::free(memory);
    return size;
}

size_t OurSize(const Picture& p, const std::string& scratch)
{
    {
        sombril::app::OutputFile out(scratch);
        sombril::app::WritePng(out, p.image);
        out.Commit();
    }
    FILE* f = std::fopen(scratch.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    std::remove(scratch.c_str());
    return static_cast<size_t>(size);
}

void Register(const std::string& scratch)
{
    const std::vector<std::shared_ptr<Picture>> pictures = {
        Viewport("Horizontal", Shape::HORIZONTAL, 512, false),
        Viewport("Diagonal", Shape::DIAGONAL, 512, false),
        Viewport("Diagonal", Shape::DIAGONAL, 512, true),
        Viewport("Radial", Shape::RADIAL, 512, false),
        Viewport("Encase", Shape::ENCASE, 512, false),
    };
    for (const auto& p : pictures) {
        const double pixels = static_cast<double>(p->image.Width()) * p->image.Height();
        AddPair("PNG " + p->name + ", ours / libpng", Side{"ours", [p] { WriteOurs(*p); }, pixels},
                Side{"libpng", [p] { WriteLibpng(*p, true); }, pixels}, 1.0);
        AddValue("PNG " + p->name + ", size ours / libpng", static_cast<double>(OurSize(*p, scratch)),
                 static_cast<double>(WriteLibpng(*p, false)), "B", 1.05);
    }
}

} // namespace
} // namespace sombril::bench

int main(int argc, char** argv)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string scratch =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/sombril-png-bench-" + std::to_string(getpid()) + ".png";
    sombril::bench::Register(scratch);
    return sombril::bench::RunRegistered(argc, argv);
}
