#pragma once
// Double to int32 the way the gradient model converts interpolated values:
// truncated toward zero, never rounded.

#include <cstdint>

// Channels and positions from a file can be anything in int32, so an
// interpolated value can land just outside the int32 range; it saturates
// there instead of being converted blindly. NaN gives 0.
inline int32_t TruncateToInt32(double v)
{
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    if (v != v)
        return 0;
    return static_cast<int32_t>(v);
}
