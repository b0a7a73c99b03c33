#pragma once
// One plain pass of the XML library over a text: every element seen, nothing
// kept; the floor of the SVG reader's row. Answers the elements' count, or
// -1 where the build has no XML library.
#include <string>

namespace sombril::bench {

long XmlPass(const std::string& text);

} // namespace sombril::bench
