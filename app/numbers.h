#pragma once
// Strict conversions of command-line and input words to the host's number
// types. A word is taken only when all of it is the number: no leading
// blanks, nothing after it (a zero byte inside a word from a file included).
#include <cstddef>
#include <cstdint>
#include <string>

#include "text/shown.h"

namespace sombril::app {

// A 32-bit float exactly as strtof reads it (decimal or hexadecimal forms,
// "inf", "nan"; a value out of range becomes what strtof makes of it).
bool ParseFloat32(const std::string& word, float& out);

// A decimal 32-bit signed integer.
bool ParseInt32(const std::string& word, int32_t& out);

// A word of input as a message shows it (text/shown.h).
using text::Shown;

// A channel of 0-1 as 8 bits, as the pictures store it: clamped (what is
// not at least 0, NaN too, becomes 0) and rounded to the nearest step.
uint8_t To8(double channel);

// "%.9g" of a 32-bit float: nine significant digits tell every float apart.
std::string Format9(float f);

} // namespace sombril::app
