#pragma once
// How a function hands a colour of four floats back from a vector register.
//
// Under the x86-64 System V convention such a colour comes back in two
// registers, red and green in xmm0, blue and alpha in xmm1, which GCC (12)
// fills from a vector by storing it and loading both halves back: a
// store-to-load forwarding on the path of every call (1.3 of 6.1 ns a
// lookup here). A complex double comes back in the same two registers, and
// GCC fills them with two register moves. So there a function that returns
// a colour is written as one returning ReturnedColour, and the AColor
// function is an alias of it (COLOUR_RETURNS_PAIR); other compilers and
// conventions return the colour itself, through a plain function.

#include <emmintrin.h>

#include <cstring>
#include <type_traits>

#include "host/color.h"

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(_WIN32)
#define COLOUR_RETURNS_PAIR 1

using ReturnedColour = __complex__ double;

inline ReturnedColour ReturnColour(__m128 c)
{
    const __m128d v = _mm_castps_pd(c);
    ReturnedColour pair;
    __real__ pair = _mm_cvtsd_f64(v);
    __imag__ pair = _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
    return pair;
}

inline ReturnedColour ReturnColour(const AColor& c)
{
    double halves[2];
    std::memcpy(halves, static_cast<const void*>(&c), sizeof halves);
    ReturnedColour pair;
    __real__ pair = halves[0];
    __imag__ pair = halves[1];
    return pair;
}

static_assert(sizeof(ReturnedColour) == sizeof(AColor) && std::is_trivially_copyable<AColor>::value,
              "a colour comes back as two halves of eight bytes, in registers");
#else
#define COLOUR_RETURNS_PAIR 0

using ReturnedColour = AColor;

inline ReturnedColour ReturnColour(__m128 c)
{
    AColor out;
    std::memcpy(static_cast<void*>(&out), &c, sizeof out);
    return out;
}

inline ReturnedColour ReturnColour(const AColor& c)
{
    return c;
}
#endif

static_assert(sizeof(AColor) == sizeof(__m128), "a colour is four floats, red first");
