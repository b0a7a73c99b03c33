#pragma once
// SVG gradients: linearGradient and radialGradient with their stops.
#include <string>
#include <vector>

#include "formats/source.h"
#include "gradient/keytable.h"

namespace sombril::formats {

// Whether this build reads SVG: reading needs an XML library, which the
// windows build has none of.
extern const bool SVG_READABLE;

// The stops of the gradient whose id is id, or of the first gradient when
// id is empty, those of the gradient its href names when it has none of its
// own. Throws FormatError naming the line or element.
Source ReadSvg(const std::string& text, const std::string& file, const std::string& id);

// A picture of a strip filled with a linearGradient of one stop per key;
// for keys that CheckExportable takes. id names the gradient.
std::string WriteSvg(const std::vector<GradientKey>& keys, const std::string& id);

} // namespace sombril::formats
