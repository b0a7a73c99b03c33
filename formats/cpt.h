#pragma once
// Colour palette tables (.cpt): lines "z0 R G B z1 R G B" (or R/G/B), "#"
// comments with "# COLOR_MODEL = RGB" or "= HSV", and B, F and N lines for
// the colours below, above and outside the range. z is normalised over its
// range to 0-1.
#include <string>
#include <vector>

#include "formats/source.h"
#include "gradient/keytable.h"

namespace sombril::formats {

Source ReadCpt(const std::string& text, const std::string& file);

// One slice from each key to the next over z 0-300, and a flat slice from 0
// or to 300 where the first key lies above 0 or the last below 300; for
// keys that CheckExportable takes.
std::string WriteCpt(const std::vector<GradientKey>& keys);

} // namespace sombril::formats
