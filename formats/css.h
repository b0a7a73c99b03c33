#pragma once
// Style-sheet gradients: the colour stops, hints and interpolation of a
// linear-gradient(), radial-gradient() or conic-gradient() of a text (their
// repeating- and vendor-prefixed forms, and the legacy -webkit-gradient()).
#include <string>
#include <vector>

#include "formats/source.h"
#include "gradient/keytable.h"

namespace sombril::formats {

// layer: which of the text's gradients, counted from 1 (a background of
// several layers, or a sheet of several rules); a note tells when there are more.
Source ReadCss(const std::string& text, const std::string& file, int layer = 1);

// "background: linear-gradient(to right, rgb(R, G, B) P%, ...);" for keys
// that CheckExportable takes.
std::string WriteCss(const std::vector<GradientKey>& keys);

} // namespace sombril::formats
