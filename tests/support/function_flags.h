#pragma once
// The six gradient functions as bits of one number, for tables of cases,
// and the flags a set of them gives.
#include <cstdint>

#include "texmap/position.h"

namespace sombril_test {

enum Function {
    RADIAL = 1 << 0,
    DIAGONAL = 1 << 1,
    CUBIC = 1 << 2,
    HORIZONTAL = 1 << 3,
    VERTICAL = 1 << 4,
    ENCASE = 1 << 5,
};

// The flags of a set of functions, each one that is in the set holding `on`.
inline GradientFlags FlagsOf(int functions, int32_t on = 1)
{
    auto f = [&](int bit) { return (functions & bit) ? on : 0; };
    return GradientFlags{f(RADIAL), f(DIAGONAL), f(CUBIC), f(HORIZONTAL), f(VERTICAL), f(ENCASE)};
}

} // namespace sombril_test
