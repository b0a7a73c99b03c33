// The PNG files the tool writes: the chunks in their order (the sRGB chunk
// and its gAMA before the pixels, IDAT chunks of 64 KiB but the last), and
// natively the compressed pixels compared byte for byte with what libpng,
// at its default settings, makes of the same pixels: the row filters it
// picks and zlib's level 6 for filtered data.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/run.h"

#if SOMBRIL_TEST_LIBPNG
#include <png.h>
#endif

namespace sombril_test {
namespace {

struct Chunk {
    std::string type;
    std::string data;
};

uint32_t Get32(const std::string& s, size_t at)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// The chunks of a PNG file, each CRC checked.
std::vector<Chunk> Chunks(const std::string& file)
{
    std::vector<Chunk> chunks;
    EXPECT_EQ(file.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << "the signature";
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t size = Get32(file, at);
        Chunk c{file.substr(at + 4, 4), file.substr(at + 8, size)};
        const std::string typed = file.substr(at + 4, 4 + size);
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(typed.data()),
                                static_cast<uInt>(typed.size()));
        EXPECT_EQ(Get32(file, at + 8 + size), crc) << c.type << " chunk's CRC";
        chunks.push_back(c);
        at += 12 + size;
    }
    return chunks;
}

// A radial viewport of 512: 2 MiB of pixels that compress to more than one
// IDAT chunk.
TEST(AppPng, SrgbBeforeThePixelsAndIdatChunksOf64KiB)
{
    TempDir dir;
    const Result r = Sombril(
        {"render", "--viewport", "--size", "512", "--function", "radial", "-o", "vp.png"}, dir.Path());
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<Chunk> chunks = Chunks(ReadFile(dir / "vp.png"));
    ASSERT_GE(chunks.size(), 6u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[1].type, "sRGB");
    EXPECT_EQ(chunks[1].data, std::string(1, '\0')) << "perceptual";
    EXPECT_EQ(chunks[2].type, "gAMA");
    EXPECT_EQ(chunks[2].data, std::string("\0\0\xb1\x8f", 4)) << "45455, 1 / 2.2";
    for (size_t i = 3; i + 1 < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].type, "IDAT") << i;
        if (i + 2 < chunks.size()) {
            EXPECT_EQ(chunks[i].data.size(), 65536u) << "IDAT " << i << " is not the last";
        }
    }
    EXPECT_EQ(chunks[3].type, "IDAT");
    EXPECT_EQ(chunks[4].type, "IDAT") << "more than 64 KiB of compressed pixels";
    EXPECT_EQ(chunks.back().type, "IEND");
    EXPECT_EQ(chunks.back().data, "");
}

#if SOMBRIL_TEST_LIBPNG

std::string Compressed(const std::vector<Chunk>& chunks)
{
    std::string z;
    for (const Chunk& c : chunks)
        if (c.type == "IDAT")
            z += c.data;
    return z;
}

void Append(png_structp p, png_bytep data, png_size_t size)
{
    static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), size);
}

void Flush(png_structp) {}

// libpng at its defaults on rows of the given format, into out; false when
// it fails. Only plain values live across its jump.
bool LibpngWrite(std::string* out, png_uint_32 width, png_uint_32 height, int depth, int type,
                 png_bytep* rows)
{
    png_structp w = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(w);
    if (setjmp(png_jmpbuf(w))) {
        png_destroy_write_struct(&w, &info);
        return false;
    }
    png_set_write_fn(w, out, Append, Flush);
    png_set_IHDR(w, info, width, height, depth, type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w, info);
    png_write_image(w, rows);
    png_write_end(w, info);
    png_destroy_write_struct(&w, &info);
    return true;
}

// The file libpng writes at its defaults for the pixels of a PNG file.
std::string LibpngOf(const std::string& path)
{
    const Png png = ReadPng(path);
    const int bytes = png.bitDepth / 8;
    const size_t rowBytes = static_cast<size_t>(png.width) * png.channels * bytes;
    std::vector<png_byte> pixels(rowBytes * png.height);
    for (size_t i = 0; i < png.samples.size(); ++i)
        for (int b = 0; b < bytes; ++b)
            pixels[i * bytes + b] = static_cast<png_byte>(png.samples[i] >> (8 * (bytes - 1 - b)));
    std::vector<png_bytep> rows(png.height);
    for (uint32_t y = 0; y < png.height; ++y)
        rows[y] = pixels.data() + y * rowBytes;
    std::string out;
    if (!LibpngWrite(&out, png.width, png.height, png.bitDepth, png.colorType, rows.data()))
        ADD_FAILURE() << "libpng cannot write the pixels of " << path;
    return out;
}

// Pictures of every pixel format the tool writes but RGB8, each with more
// than 16 KiB of pixels (below that libpng narrows zlib's window).
TEST(AppPng, TheCompressedPixelsAreLibpngsAtItsDefaults)
{
    const struct {
        std::vector<std::string> args;
        const char* what;
    } pictures[] = {
        {{"render", "--viewport", "--size", "200", "--function", "encase"}, "16-bit RGBA"},
        {{"render", "--size", "150", "--shape", "sphere"}, "8-bit RGBA"},
        {{"render", "--size", "300", "--mono", "--function", "diagonal"}, "8-bit grey"},
    };
    for (const auto& p : pictures) {
        TempDir dir;
        std::vector<std::string> args = p.args;
        args.insert(args.end(), {"-o", "p.png"});
        const Result r = Sombril(args, dir.Path());
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string theirs = Compressed(Chunks(LibpngOf(dir / "p.png")));
        ASSERT_FALSE(theirs.empty()) << p.what;
        EXPECT_TRUE(Compressed(Chunks(ReadFile(dir / "p.png"))) == theirs) << p.what;
    }
}

#endif

} // namespace
} // namespace sombril_test
