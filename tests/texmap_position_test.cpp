// The gradient position as a pure function of the six flags, (u, v) and the
// particle values: no library loaded, no host.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "support/function_flags.h"
#include "texmap/position.h"

namespace {

// Every digit a double has, so that two texts are equal only when the
// values are; any NaN reads "nan", whatever its sign and payload, and the
// infinities read the same in both builds' C libraries.
std::string D17(double d)
{
    // NaN has to be caught before the formatting: snprintf may write it as "-nan" or "nan(ind)",
    // depending on its sign and the C library, while the row for 0/0 expects plain "nan".
    if (std::isnan(d))
        return "nan";
    if (std::isinf(d))
        return d > 0 ? "inf" : "-inf";
    // The longest text "%.17g" makes has 24 characters: a sign, 17 digits, the point and an
    // exponent such as e-308. With the terminator that is 25, so 40 cannot truncate.
    char text[40];
    // %g drops trailing zeros, so 0.25 reads "0.25" and 1.0 reads "1", as the rows spell them. The
    // sign of zero survives: -0.0 reads "-0" and would not match a row expecting "0".
    std::snprintf(text, sizeof text, "%.17g", d);
    return text;
}

using namespace sombril_test;

// Each row is one call of GradientPosition compared digit for digit, so a change from double to
// float arithmetic, or in the order of the functions, shows up as a different text.
TEST(TexmapPosition, EachFunctionAndTheirOrder)
{
    // The values are age, life and size. Cubic gives 30 / 120 = 0.25 here, and radial gives 5
    // times 0.1f, slightly above 0.5.
    const ParticleValues p30of120 = {30, 120, 5.0f};
    // An age or life of -1 means the particle has none. If either is missing, cubic leaves the
    // position as it was: u by default, or v when vertical has run before it.
    const ParticleValues noAge = {-1, 120, 5.0f};
    const ParticleValues noLife = {30, -1, 5.0f};
    const ParticleValues neither = {-1, -1, 0.0f};
    // Age over life must be a floating-point division: 10 / 0 is expected to give infinity and 0 /
    // 0 NaN, where an integer division by zero would be undefined.
    const ParticleValues lifeZero = {10, 0, 0.0f};
    const ParticleValues allZero = {0, 0, 0.0f};
    // Neither particle value is clamped: 150 / 100 stays 1.5, and size -5 gives a negative
    // position. Without a particle, radial is held at 1.
    const ParticleValues oldParticle = {150, 100, -5.0f};
    const ParticleValues tiny = {0, 0, 1.1f};
    // Encase is the size of the angle atan2(u - 0.5, v - 0.5) times sqrt(2)/4, whatever the
    // distance from the centre. At (0.75, 0.75) the angle is pi/4, so 0.7854 * 0.35355 = 0.27768;
    // at (0.5, 0) it is pi, which gives 1.1107.
    const struct {
        // The functions to switch on, combined with |; FlagsOf spreads them over the six flags.
        // The order in which a row names them has no effect on the result.
        int functions;
        int32_t on; // the value a flag holds when it is on
        float u, v;
        // Null stands for a sample that is not on a particle system; cubic and radial then work
        // from u and v.
        const ParticleValues* particle;
        // The expected value is text because NaN never compares equal to itself, so a double could
        // not state the 0/0 row.
        const char* d;
        const char* why;
    } rows[] = {
        {0, 1, 0.3f, 0.9f, nullptr, "0.30000001192092896", "no flag: u, as for horizontal"},
        {HORIZONTAL, 1, 0.3f, 0.9f, nullptr, "0.30000001192092896", "u, the float widened"},
        {VERTICAL, 1, 0.3f, 0.9f, nullptr, "0.89999997615814209", "v"},
        {CUBIC, 1, 0.3f, 0.9f, nullptr, "0.89999997615814209", "the larger of u and v: v"},
        {CUBIC, 1, 0.9f, 0.3f, nullptr, "0.89999997615814209", "the larger of u and v: u"},
        {CUBIC, 1, 0.5f, 0.5f, nullptr, "0.5", "u and v equal"},
        {DIAGONAL, 1, 0.3f, 0.9f, nullptr, "0.59999999403953552", "(u + v) / 2 in double"},
        {DIAGONAL, 1, 0.5f, 0.5f, nullptr, "0.5", "the centre"},
        {RADIAL, 1, 0.5f, 0.5f, nullptr, "0", "the centre"},
        {RADIAL, 1, 0.6f, 0.5f, nullptr, "0.20000004768371582", "twice the distance, 0.6f above 0.6"},
        {RADIAL, 1, 0.75f, 0.75f, nullptr, "0.70710678118654757", "twice the distance: sqrt(0.5)"},
        {RADIAL, 1, 1.0f, 0.5f, nullptr, "1", "the edge: exactly 1"},
        {RADIAL, 1, 1.0f, 1.0f, nullptr, "1", "the corner: sqrt(2), held at 1"},
        {RADIAL, 1, 0.0f, 0.0f, nullptr, "1", "the other corner, held at 1"},
        {ENCASE, 1, 0.5f, 0.5f, nullptr, "0", "the centre: atan2(0, 0) is 0"},
        {ENCASE, 1, 0.5f, 1.0f, nullptr, "0", "towards increasing v: angle 0"},
        {ENCASE, 1, 1.0f, 0.5f, nullptr, "0.55536036726979576", "a quarter turn: pi/2 * sqrt(2)/4"},
        {ENCASE, 1, 0.0f, 0.5f, nullptr, "0.55536036726979576", "the other quarter, same distance"},
        {ENCASE, 1, 0.75f, 0.75f, nullptr, "0.27768018363489788", "an eighth turn"},
        {ENCASE, 1, 0.25f, 0.75f, nullptr, "0.27768018363489788", "minus an eighth turn"},
        {ENCASE, 1, 0.5f, 0.0f, nullptr, "1.1107207345395915", "a half turn: not normalised, above 1"},
        // Several flags: every one applies in the fixed order, the last wins.
        {HORIZONTAL | DIAGONAL, 1, 0.3f, 0.9f, nullptr, "0.59999999403953552", "diagonal is last"},
        {ENCASE | VERTICAL, 1, 1.0f, 0.5f, nullptr, "0.55536036726979576", "encase after vertical"},
        {VERTICAL | CUBIC, 1, 0.9f, 0.3f, nullptr, "0.89999997615814209", "cubic after vertical"},
        {CUBIC | RADIAL, 1, 0.3f, 0.9f, nullptr, "0.89442713768790083", "radial after cubic"},
        {RADIAL | DIAGONAL, 1, 0.3f, 0.9f, nullptr, "0.59999999403953552", "diagonal after radial"},
        {RADIAL | DIAGONAL | CUBIC | HORIZONTAL | VERTICAL | ENCASE, 1, 0.3f, 0.9f, nullptr,
         "0.59999999403953552", "all six: diagonal"},
        // Any non-zero value is on.
        {VERTICAL, 2, 0.3f, 0.9f, nullptr, "0.89999997615814209", "a flag of 2"},
        {VERTICAL, -1, 0.3f, 0.9f, nullptr, "0.89999997615814209", "a flag of -1"},
        // On a particle system: cubic is age over life, radial size * 0.1f.
        {CUBIC, 1, 0.3f, 0.9f, &p30of120, "0.25", "age 30 of life 120"},
        {CUBIC, 1, 0.3f, 0.9f, &allZero, "nan", "age 0 of life 0: 0/0"},
        {CUBIC, 1, 0.3f, 0.9f, &lifeZero, "inf", "age 10 of life 0: infinite"},
        {CUBIC, 1, 0.3f, 0.9f, &oldParticle, "1.5", "older than its life: above 1"},
        {CUBIC, 1, 0.3f, 0.9f, &noAge, "0.30000001192092896", "no age: stays u"},
        {CUBIC, 1, 0.3f, 0.9f, &noLife, "0.30000001192092896", "no life: stays u"},
        {CUBIC | VERTICAL, 1, 0.3f, 0.9f, &neither, "0.89999997615814209", "neither: stays v"},
        {RADIAL, 1, 0.3f, 0.9f, &p30of120, "0.5000000074505806", "5 times the float 0.1"},
        {RADIAL, 1, 0.3f, 0.9f, &oldParticle, "-0.5000000074505806", "a negative size"},
        {RADIAL, 1, 0.3f, 0.9f, &neither, "0", "size 0"},
        {RADIAL, 1, 0.3f, 0.9f, &tiny, "0.11000000402331356", "1.1f times 0.1f: above 0.11"},
        {CUBIC | RADIAL, 1, 0.3f, 0.9f, &p30of120, "0.5000000074505806", "radial after cubic"},
        {CUBIC | DIAGONAL, 1, 0.3f, 0.9f, &p30of120, "0.59999999403953552",
         "diagonal ignores the particle"},
        {HORIZONTAL | ENCASE, 1, 1.0f, 0.5f, &p30of120, "0.55536036726979576",
         "the other functions ignore the particle"},
    };
    // EXPECT_EQ does not stop the loop, so one run reports every row that fails, with its reason,
    // functions and point.
    for (const auto& r : rows) {
        EXPECT_EQ(D17(GradientPosition(FlagsOf(r.functions, r.on), r.u, r.v, r.particle)), r.d)
            << r.why << ": functions " << r.functions << " at (" << r.u << ", " << r.v << ")";
    }
}

} // namespace
