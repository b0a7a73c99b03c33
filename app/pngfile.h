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

// Writes the picture as a PNG file to out's stream, to be committed by the
// caller with the run's other outputs; throws a WorkFailed error naming the
// file and the problem.
void WritePng(OutputFile& out, const Image& image);

} // namespace sombril::app
