#pragma once
// A key's stored form, the same in gradient files and in scene chunks: its
// four words (pos, r, g, b) as signed 32-bit little-endian integers,
// assembled byte by byte whatever the machine's order.
#include <cstddef>
#include <cstdint>

#include "gradient/keytable.h"

const size_t KEY_WORD_BYTES = 4;
const size_t KEY_BYTES = 4 * KEY_WORD_BYTES;

inline int32_t DecodeWord(const unsigned char* p)
{
    const uint32_t u = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                       static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    // Two's complement without relying on an out-of-range conversion.
    return u <= 0x7FFFFFFFu ? static_cast<int32_t>(u)
                            : static_cast<int32_t>(u - 0x80000000u) - 0x7FFFFFFF - 1;
}

inline void EncodeWord(unsigned char* p, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<unsigned char>(u & 0xFFu);
    p[1] = static_cast<unsigned char>((u >> 8) & 0xFFu);
    p[2] = static_cast<unsigned char>((u >> 16) & 0xFFu);
    p[3] = static_cast<unsigned char>((u >> 24) & 0xFFu);
}

inline GradientKey DecodeKey(const unsigned char* p)
{
    return GradientKey{DecodeWord(p), DecodeWord(p + 4), DecodeWord(p + 8), DecodeWord(p + 12)};
}

inline void EncodeKey(unsigned char* p, const GradientKey& key)
{
    EncodeWord(p, key.pos);
    EncodeWord(p + 4, key.r);
    EncodeWord(p + 8, key.g);
    EncodeWord(p + 12, key.b);
}
