/*
 * Computes one pixel of the sample slot from its place and the image size alone, so pixels can be
 * taken in any order.
 */
#include "app/sphere.h"

#include <cmath>

namespace sombril::app {

namespace {

const double PI = 3.14159265358979323846;
const double VIEW_HALF_WIDTH = 1.1;
const double AMBIENT = 0.2;
const double DIFFUSE = 0.8;
const double LIGHT_X = -1.0, LIGHT_Y = 1.0, LIGHT_Z = 2.0;
const int CHECKER_DARK = 64;
const int CHECKER_LIGHT = 128;
const int CHECKERS_PER_SIDE = 8;

} // namespace

SlotPoint SampleSlotPoint(int px, int py, int size)
{
    SlotPoint p{};
    const double n = size;
    // The half pixel aims at the centre: pixel 0 of 100 gives x = (0.005 * 2 - 1) * 1.1 = -1.089.
    const double x = ((px + 0.5) / n * 2.0 - 1.0) * VIEW_HALF_WIDTH;
    const double y = (1.0 - (py + 0.5) / n * 2.0) * VIEW_HALF_WIDTH;
    const double r2 = x * x + y * y;
    if (r2 > 1.0) {
        // Rounded down, so a size of 100 has squares of 12 and a ninth, partial one from pixel 96.
        int square = size / CHECKERS_PER_SIDE;
        if (square < 1)
            square = 1;
        p.background = ((px / square + py / square) % 2 == 0) ? CHECKER_DARK : CHECKER_LIGHT;
        return p;
    }
    // r2 is at most 1 here, so the root is real.
    const double z = std::sqrt(1.0 - r2);
    p.onSphere = true;
    p.u = static_cast<float>(0.5 + std::atan2(x, z) / (2.0 * PI));
    p.v = static_cast<float>(0.5 + std::asin(y) / PI);
    const double len = std::sqrt(LIGHT_X * LIGHT_X + LIGHT_Y * LIGHT_Y + LIGHT_Z * LIGHT_Z);
    const double lambert = (x * LIGHT_X + y * LIGHT_Y + z * LIGHT_Z) / len;
    p.light = AMBIENT + DIFFUSE * (lambert > 0.0 ? lambert : 0.0);
    return p;
}

} // namespace sombril::app
