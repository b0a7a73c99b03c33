#pragma once
// Colours as people write them on the command line and in event scripts:
// "#rrggbb", "#rgb", "r,g,b" (each a whole number 0-255) and the CSS
// colour names ("orange", any case). The editor's colour dialog also takes
// the word Windows keeps a colour in, 0x00BBGGRR (blue in the high byte,
// red in the low one), written as 0x and hexadecimal digits or in decimal.
#include <cstdint>
#include <string>

namespace sombril::app {

struct Rgb8 {
    int32_t r, g, b;
};

// A colour in one of the forms above except the Windows word; on failure
// false with why saying what the word is not.
bool ParseColour(const std::string& word, Rgb8& out, std::string& why);

// A colour dialog's answer: any form above, the Windows word included,
// as that word (0x00BBGGRR; a word given as one keeps all its 32 bits).
bool ParseColourWord(const std::string& word, uint32_t& out, std::string& why);

// What the forms are, for messages: "#rrggbb, #rgb, r,g,b (0-255) or a CSS
// colour name".
extern const char* const COLOUR_FORMS;

} // namespace sombril::app
