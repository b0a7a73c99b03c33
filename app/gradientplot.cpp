/*
 * Draws a key table as a picture in layers, where a later layer covers an earlier one. The white
 * ground comes first, then the grid, then each key's dashed line and mark. The map is then looked
 * up once per position into one table, which feeds both the colour strip and the three curves
 * drawn last.
 */
#include "app/gradientplot.h"

#include <algorithm>

#include "app/numbers.h"

namespace sombril::app {

namespace {

const int MARGIN = 10, COLUMNS = 301, VALUES = 256;
const int WIDTH = COLUMNS + 2 * MARGIN;
const int STRIP = MARGIN + VALUES + 6, STRIP_ROWS = 16;
const int MARKS = STRIP + STRIP_ROWS + 2, MARK_ROWS = 6;
const int HEIGHT = MARKS + MARK_ROWS + MARGIN;

struct Rgb {
    uint8_t r, g, b;
};

void Fill(Image& image, int x, int y, Rgb c)
{
    image.SetRGB8(x, y, c.r, c.g, c.b);
}

// Picture rows count downwards while values count upwards: 255 lands on row 10 and 0 on row 265.
int Row(int value)
{
    return MARGIN + VALUES - 1 - value;
}

} // namespace

Image PlotChannels(const KeyTable& keys)
{
    Image image(WIDTH, HEIGHT, PixelFormat::RGB8);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            Fill(image, x, y, {255, 255, 255});
    const Rgb grid{224, 224, 224}, key{160, 160, 160}, mark{64, 64, 64};
    for (int p = 0; p < COLUMNS; p += 50)
        for (int v = 0; v < VALUES; ++v)
            Fill(image, MARGIN + p, Row(v), grid);
    for (int v : {0, 64, 128, 192, 255})
        for (int p = 0; p < COLUMNS; ++p)
            Fill(image, MARGIN + p, Row(v), grid);
    for (int32_t i = 1; i <= keys.count; ++i) {
        const int32_t p = keys.slots[i].pos;
        // Such a key would be drawn in the margin or off the picture.
        if (p < 0 || p >= COLUMNS)
            continue;
        // Two rows drawn, two left out; v ends at 252, so v + d stays within 0-255.
        for (int v = 0; v < VALUES; v += 4)
            for (int d = 0; d < 2; ++d)
                Fill(image, MARGIN + p, Row(v + d), key);
        for (int y = 0; y < MARK_ROWS; ++y)
            Fill(image, MARGIN + p, MARKS + y, mark);
    }

    // The channels at every position, 8-bit as the pictures store them.
    uint8_t value[3][COLUMNS];
    for (int p = 0; p < COLUMNS; ++p) {
        const AColor c = GradientLookup(keys, p / 300.0);
        value[0][p] = To8(c.r);
        value[1][p] = To8(c.g);
        value[2][p] = To8(c.b);
        for (int y = 0; y < STRIP_ROWS; ++y)
            Fill(image, MARGIN + p, STRIP + y, {value[0][p], value[1][p], value[2][p]});
    }
    const Rgb ink[3] = {{220, 0, 0}, {0, 160, 0}, {0, 0, 220}};
    for (int c = 0; c < 3; ++c)
        for (int p = 0; p < COLUMNS; ++p) {
            // Halfway to each neighbour's value, so a steep curve stays one
            // line.
            const int here = value[c][p];
            const int prev = p > 0 ? value[c][p - 1] : here;
            const int next = p + 1 < COLUMNS ? value[c][p + 1] : here;
            // For 10, 20, 40 the middle column runs from 15 to 30, and the last one starts at 30.
            // Rounding low down and high up leaves no gap when a sum is odd.
            const int low = std::min({here, (prev + here) / 2, (here + next) / 2});
            const int high = std::max({here, (prev + here + 1) / 2, (here + next + 1) / 2});
            for (int v = low; v <= high; ++v)
                Fill(image, MARGIN + p, Row(v), ink[c]);
        }
    return image;
}

} // namespace sombril::app
