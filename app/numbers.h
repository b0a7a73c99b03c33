#pragma once
// Strict conversions of command-line and input words to the host's number
// types. A word is taken only when all of it is the number: no leading
// blanks, nothing after it (a zero byte inside a word from a file included).
#include <cstddef>
#include <cstdint>
#include <string>

namespace sombril::app {

// A 32-bit float exactly as strtof reads it (decimal or hexadecimal forms,
// "inf", "nan"; a value out of range becomes what strtof makes of it).
bool ParseFloat32(const std::string& word, float& out);

// A decimal 32-bit signed integer.
bool ParseInt32(const std::string& word, int32_t& out);

// A word of input as a message quotes it: at most its first `most` bytes
// (40 for a word), then "...", and a byte that is not printable ASCII as
// \xNN, so that a binary or endless word still makes one short line.
std::string Shown(const std::string& word, size_t most = 40);

// A channel of 0-1 as 8 bits, as the pictures store it: clamped (what is
// not at least 0, NaN too, becomes 0) and rounded to the nearest step.
uint8_t To8(double channel);

// "%.9g" of a 32-bit float: nine significant digits tell every float apart.
std::string Format9(float f);

} // namespace sombril::app
