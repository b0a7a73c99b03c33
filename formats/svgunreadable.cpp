// The build without an XML library: SVG is written, not read.
#include "formats/svg.h"

namespace sombril::formats {

const bool SVG_READABLE = false;

Source ReadSvg(const std::string&, const std::string& file, const std::string&)
{
    throw FormatUnavailable(file + ": SVG cannot be read by this build: it has no XML library "
                             "(none is packaged for the windows build); use the native tool");
}

} // namespace sombril::formats
