// The build without an XML library, where SVG is not read either.
#include "bench/xmlpass.h"

namespace sombril::bench {

long XmlPass(const std::string&)
{
    return -1;
}

} // namespace sombril::bench
