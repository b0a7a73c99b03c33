#pragma once
// Style-sheet gradients: the colour stops of the first linear-gradient(),
// radial-gradient() or repeating- form in a text.
#include <string>
#include <vector>

#include "formats/source.h"
#include "gradient/keytable.h"

namespace sombril::formats {

Source ReadCss(const std::string& text, const std::string& file);

// "background: linear-gradient(to right, rgb(R, G, B) P%, ...);" for keys
// that CheckExportable takes.
std::string WriteCss(const std::vector<GradientKey>& keys);

} // namespace sombril::formats
