#pragma once
// The forms 32-bit floats are compared in: their bit patterns, and the
// "%.9g" text that tells every float apart.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/color.h"

namespace sombril_test {

inline uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

inline float FromBits(uint32_t b)
{
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

// "%.9g" of the value as a 32-bit float.
inline std::string F9(double f)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(static_cast<float>(f)));
    return buf;
}

// "r g b a", each channel in F9 form.
inline std::string Str(const AColor& c)
{
    return F9(c.r) + " " + F9(c.g) + " " + F9(c.b) + " " + F9(c.a);
}

// "(r, g, b, a)" and "(r, g, b)", each channel in F9 form.
inline std::string Text(const AColor& c)
{
    return "(" + F9(c.r) + ", " + F9(c.g) + ", " + F9(c.b) + ", " + F9(c.a) + ")";
}

inline std::string Text(const Color& c)
{
    return "(" + F9(c.r) + ", " + F9(c.g) + ", " + F9(c.b) + ")";
}

} // namespace sombril_test
