#pragma once
// The X11 colour names that palette tables (.cpt) use.
#include <cstddef>
#include <string_view>

namespace sombril::formats {

struct NamedColour {
    std::string_view name;
    unsigned rgb; // 0xRRGGBB
};

// The colour of a lower-case name, as 0xRRGGBB.
bool X11Colour(std::string_view name, unsigned& rgb);

// All of them, sorted by name (for the checks against GMT).
const NamedColour* X11Colours(size_t& count);

} // namespace sombril::formats
