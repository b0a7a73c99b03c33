#include "app/gradientstrip.h"

#include <cmath>
#include <memory>

namespace sombril::app {

namespace {

const int WIDTH = 301, HALF = 20;

uint8_t Byte(double channel)
{
    return static_cast<uint8_t>(
        formats::To8Bit(channel < 0.0 ? 0.0 : channel > 1.0 ? 1.0 : channel));
}

template <class Source>
Image Strip(Source source, const std::vector<GradientKey>& keys)
{
    auto table = std::make_unique<KeyTable>();
    table->count = static_cast<int32_t>(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        table->slots[i + 1] = keys[i];
    table->KeysChanged();
    Image image(WIDTH, 2 * HALF, PixelFormat::RGB8);
    for (int x = 0; x < WIDTH; ++x) {
        const double t = x / 300.0;
        const formats::Rgb s = source(*table, t);
        // The map's channels are whole values times the 32-bit 1/255: rounding
        // gives the whole value back.
        const AColor m = GradientLookup(*table, t);
        for (int y = 0; y < HALF; ++y) {
            image.SetRGB8(x, y, Byte(s.r), Byte(s.g), Byte(s.b));
            image.SetRGB8(x, HALF + y, Byte(m.r), Byte(m.g), Byte(m.b));
        }
    }
    return image;
}

} // namespace

Image CompareStrip(const formats::Source& source, const std::vector<GradientKey>& keys)
{
    return Strip([&](const KeyTable&, double t) { return source.At(t); }, keys);
}

Image CompareStrip(const std::vector<GradientKey>& keys)
{
    return Strip(
        [](const KeyTable& table, double t) {
            const AColor c = GradientLookup(table, t);
            return formats::Rgb{c.r, c.g, c.b};
        },
        keys);
}

} // namespace sombril::app
