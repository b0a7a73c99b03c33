#pragma once
// A picture of an import: the source's own colours above, the map's colours
// from the keys made of it below, side by side at each position.
#include <vector>

#include "app/pngfile.h"
#include "formats/source.h"
#include "gradient/keytable.h"

namespace sombril::app {

// 301 x 40 pixels, 8-bit RGB: column x shows t = x/300; rows 0-19 the
// source's colour rounded to 8 bits, rows 20-39 the map's lookup.
Image CompareStrip(const formats::Source& source, const std::vector<GradientKey>& keys);

// The same for a table read from the text form, which is its own source:
// the map's lookup in both halves.
Image CompareStrip(const std::vector<GradientKey>& keys);

} // namespace sombril::app
