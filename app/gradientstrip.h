#pragma once
// A picture of an import: the source's own colours above, the map's colours
// from the keys made of it below, side by side at each position, and under
// them how far apart the two are.
#include <vector>

#include "app/pngfile.h"
#include "formats/source.h"
#include "gradient/keytable.h"

namespace sombril::app {

// 301 x 82 pixels, 8-bit RGB; column x shows t = x/300:
// - rows 0-19: the source's colour, rounded to 8 bits;
// - row 20: a black divider;
// - rows 21-40: the map's lookup of the keys;
// - row 41: a black divider;
// - rows 42-81: the colour difference of the two (CIELAB 1976) as a bar
//   from the bottom, 0.1 a row (4 and more fill it), on white with grey
//   lines at 1, 2 and 3; the bar is dark grey, light grey within 1/300 of
//   a jump of the source, where the fit does not measure.
Image CompareStrip(const formats::Source& source, const std::vector<GradientKey>& keys);

// The same for a table read from the text form, which is its own source:
// the map's lookup in both halves, and no difference.
Image CompareStrip(const std::vector<GradientKey>& keys);

} // namespace sombril::app
