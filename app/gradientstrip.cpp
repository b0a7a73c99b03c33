#include "app/gradientstrip.h"

#include <cmath>
#include <memory>

namespace sombril::app {

namespace {

const int WIDTH = 301, HALF = 20;
const int DIVIDER = HALF, MAP = HALF + 1, SECOND_DIVIDER = 2 * HALF + 1;
const int CHART = 2 * HALF + 2, CHART_ROWS = 40;
const double DELTA_E_PER_ROW = 0.1;

// Clamped first, since a channel outside 0 to 1 would not fit the byte: 1.2 gives 255, -0.1 gives
// 0.
uint8_t Byte(double channel)
{
    return static_cast<uint8_t>(
        formats::To8Bit(channel < 0.0 ? 0.0 : channel > 1.0 ? 1.0 : channel));
}

// Rows of the bar for a difference: rounded to the nearest row, at most
// all of them.
int BarRows(double deltaE)
{
    const double rows = std::floor(deltaE / DELTA_E_PER_ROW + 0.5);
    return rows >= CHART_ROWS ? CHART_ROWS : rows <= 0.0 ? 0 : static_cast<int>(rows);
}

template <class Source>
Image Strip(Source source, const std::vector<formats::Discontinuity>& jumps,
            const std::vector<GradientKey>& keys)
{
    auto table = std::make_unique<KeyTable>();
    table->count = static_cast<int32_t>(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        table->slots[i + 1] = keys[i];
    table->KeysChanged();
    Image image(WIDTH, CHART + CHART_ROWS, PixelFormat::RGB8);
    for (int x = 0; x < WIDTH; ++x) {
        const double t = x / 300.0;
        const formats::Rgb s = source(*table, t);
        // The map's channels are whole values times the 32-bit 1/255: rounding
        // gives the whole value back.
        const AColor m = GradientLookup(*table, t);
        for (int y = 0; y < HALF; ++y) {
            image.SetRGB8(x, y, Byte(s.r), Byte(s.g), Byte(s.b));
            image.SetRGB8(x, MAP + y, Byte(m.r), Byte(m.g), Byte(m.b));
        }
        image.SetRGB8(x, DIVIDER, 0, 0, 0);
        image.SetRGB8(x, SECOND_DIVIDER, 0, 0, 0);

        // The difference as the fit measures it: the source's colour against
        // the map's, both as CIELAB.
        const double deltaE = formats::DeltaE76(formats::ToLab(s), formats::ToLab({m.r, m.g, m.b}));
        bool measured = true;
        for (const formats::Discontinuity& j : jumps)
            measured = measured && std::fabs(t - j.t) > 1.0 / 300.0;
        const int bar = BarRows(deltaE);
        for (int row = 0; row < CHART_ROWS; ++row) {
            const int y = CHART + CHART_ROWS - 1 - row; // row 0 at the bottom
            const bool grid = row > 0 && row % 10 == 0;
            const uint8_t g = row < bar ? (measured ? 64 : 192) : grid ? 224 : 255;
            image.SetRGB8(x, y, g, g, g);
        }
    }
    return image;
}

} // namespace

Image CompareStrip(const formats::Source& source, const std::vector<GradientKey>& keys)
{
    return Strip([&](const KeyTable&, double t) { return source.At(t); }, source.Discontinuities(),
                 keys);
}

Image CompareStrip(const std::vector<GradientKey>& keys)
{
    return Strip(
        [](const KeyTable& table, double t) {
            const AColor c = GradientLookup(table, t);
            return formats::Rgb{c.r, c.g, c.b};
        },
        {}, keys);
}

} // namespace sombril::app
