/*
 * Builds a complete SVG picture in memory from gradient keys, and ties that writer to a reader and
 * a content check in one format entry. Reads go through the entry to ReadSvg, which gets just the
 * id from the options. The check looks at the start of a text and parses no XML.
 */
#include "formats/svg.h"

#include "formats/format.h"
#include "formats/table.h"
#include "formats/words.h"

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
    // The fill refers to the id written above, so both must stay the same.
    out += "    </linearGradient>\n"
           "  </defs>\n"
           "  <rect width=\"300\" height=\"30\" fill=\"url(#" + id + ")\"/>\n"
           "</svg>\n";
    return out;
}

namespace {

Source Read(const std::string& text, const std::string& file, const ReadOptions& options)
{
    return ReadSvg(text, file, options.id);
}

// Markup whose first element, past the prologue, may be an svg one.
bool Recognised(const std::string& head)
{
    const std::string h = Lower(Head(head));
    // Skips blanks and the bytes of a UTF-8 byte order mark.
    const size_t first = h.find_first_not_of(" \t\r\n\xef\xbb\xbf");
    return first != std::string::npos && h[first] == '<' && h.find("<svg") != std::string::npos;
}

} // namespace

// Holds the flag's address, not a copy of its value.
extern const Format svg_FORMAT = {
    "svg", {"svg"}, "SVG gradients", Read, nullptr, WriteSvg, false, true, false,
    &SVG_READABLE, Recognised};

} // namespace sombril::formats
