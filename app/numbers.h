#pragma once
// Strict conversions of command-line and input words to the host's number
// types. A word is taken only when all of it is the number: no leading
// blanks, nothing after it.
#include <cstdint>
#include <string>

namespace sombril {

// A 32-bit float exactly as strtof reads it (decimal or hexadecimal forms,
// "inf", "nan"; a value out of range becomes what strtof makes of it).
bool ParseFloat32(const std::string& word, float& out);

// A decimal 32-bit signed integer.
bool ParseInt32(const std::string& word, int32_t& out);

// "%.9g" of a 32-bit float: nine significant digits tell every float apart.
std::string Format9(float f);

} // namespace sombril
