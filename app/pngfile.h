#pragma once
// Pictures the tool writes, and their PNG files.
#include <cstdint>
#include <string>
#include <vector>

namespace sombril::app {

enum class PixelFormat {
    GREY8,  // one 8-bit grey channel
    RGB8,   // 8-bit red, green, blue
    RGBA8,  // 8-bit red, green, blue, alpha
    RGBA16, // 16-bit red, green, blue, alpha
};

// Pixels row by row from the top, channels in the order named.
class Image {
public:
    Image(int width, int height, PixelFormat format);

    int Width() const { return width; }
    int Height() const { return height; }
    PixelFormat Format() const { return format; }
    int Channels() const;
    // Bytes per channel: 1, or 2 for RGBA16.
    int Depth() const;

    void SetGrey(int x, int y, uint8_t g);
    void SetRGB8(int x, int y, uint8_t r, uint8_t g, uint8_t b);
    void SetRGBA8(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetRGBA16(int x, int y, uint16_t r, uint16_t g, uint16_t b, uint16_t a);

    // Row y as PNG stores it (16-bit channels most significant byte first).
    const uint8_t* Row(int y) const;

private:
    uint8_t* Pixel(int x, int y);

    int width, height;
    PixelFormat format;
    std::vector<uint8_t> bytes;
};

class OutputFile;

// A PNG file written row by row to out's stream, to be committed by the
// caller with the run's other outputs: rows go into the compressed data as
// they come, so no picture needs to be held whole. Errors throw a WorkFailed
// error naming the file and the problem.
//
// The file is written by this encoder on zlib in every build (libpng is not
// there for mingw-w64), and every choice is fixed, so that the same picture
// gives the same bytes wherever the tool runs: the colours are declared
// sRGB (an sRGB chunk, perceptual intent, with the gAMA chunk that goes with
// it for readers that know no sRGB); each row takes the filter whose bytes,
// read as signed, sum to the least (the first of the lowest, in the order
// None, Sub, Up, Average, Paeth); zlib's level 6 with its strategy for
// filtered data, a 32 KiB window; IDAT chunks of at most 64 KiB.
class PngWriter {
public:
    // Writes the signature and the chunks before the pixels.
    PngWriter(OutputFile& out, int width, int height, PixelFormat format);
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // The next row from the top, as PNG stores it (16-bit channels most
    // significant byte first): width * channels * depth bytes.
    void Row(const uint8_t* bytes);
    // After the last row: the rest of the compressed data and the end.
    void Finish();

private:
    struct State;
    State* state;
};

// The whole picture through a PngWriter.
void WritePng(OutputFile& out, const Image& image);

} // namespace sombril::app
