/*
 * Writes keys as a standalone SVG picture, a 300 by 30 rectangle filled by one horizontal gradient
 * with a stop per key, in table order. A key at 150 becomes offset 0.5, and each channel takes two
 * hex digits because it lies in 0-255.
 */
#include "formats/svg.h"

#include "formats/table.h"

namespace sombril::formats {

std::string WriteSvg(const std::vector<GradientKey>& keys, const std::string& id)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"30\">\n"
                      "  <defs>\n"
                      "    <linearGradient id=\"" + id + "\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\">\n";
    // Nine significant digits give back each position, a 300th.
    for (const GradientKey& k : keys)
        out += Printed("      <stop offset=\"%.9g\" stop-color=\"#%02x%02x%02x\"/>\n",
                       k.pos / 300.0, static_cast<unsigned>(k.r), static_cast<unsigned>(k.g),
                       static_cast<unsigned>(k.b));
    // The fill refers to the gradient by the id written above, so both places must use the same
    // one.
    out += "    </linearGradient>\n"
           "  </defs>\n"
           "  <rect width=\"300\" height=\"30\" fill=\"url(#" + id + ")\"/>\n"
           "</svg>\n";
    return out;
}

} // namespace sombril::formats
