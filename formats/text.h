#pragma once
// The tool's own text form of a key table: one key a line, "POS R G B",
// whole numbers, "#" to the end of a line a comment. Lossless: any table,
// in any order, with any 32-bit values.
#include <string>
#include <vector>

#include "gradient/keytable.h"

namespace sombril::formats {

// Throws FormatError naming the line for anything else, or for more keys
// than a table holds.
std::vector<GradientKey> ReadText(const std::string& text, const std::string& file);

std::string WriteText(const std::vector<GradientKey>& keys);

} // namespace sombril::formats
