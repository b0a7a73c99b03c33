#include "app/colourword.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "app/numbers.h"
#include "formats/colour.h"
#include "formats/csscolour.h"

namespace sombril::app {

const char* const COLOUR_FORMS = "#rrggbb, #rgb, r,g,b (0-255) or a CSS colour name";

namespace {

// "#rgb" (each digit doubled) or "#rrggbb", or a CSS colour name (letters
// only), as style sheets read them; their channels are whole multiples of
// 1/255. "transparent" and the forms with alpha are no colour a key holds.
bool Css(const std::string& w, Rgb8& out)
{
    if (w[0] == '#' ? (w.size() != 4 && w.size() != 7)
                    : !std::all_of(w.begin(), w.end(),
                                   [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
        return false;
    formats::CssColour css;
    std::string ignored;
    if (!formats::ParseCssColour(w, css, ignored) || css.alpha != 1.0)
        return false;
    out = Rgb8{formats::To8Bit(css.rgb.r), formats::To8Bit(css.rgb.g), formats::To8Bit(css.rgb.b)};
    return true;
}

// "r,g,b": three whole numbers 0-255, nothing around them.
bool Triple(const std::string& w, Rgb8& out, std::string& why)
{
    int32_t v[3];
    size_t start = 0;
    for (int c = 0; c < 3; ++c) {
        const size_t comma = c < 2 ? w.find(',', start) : w.size();
        if (comma == std::string::npos)
            return false;
        const std::string part = w.substr(start, comma - start);
        if (!ParseInt32(part, v[c]))
            return false;
        if (v[c] < 0 || v[c] > 255) {
            why = "'" + Shown(w) + "': " + std::to_string(v[c]) + " is outside 0-255";
            return false;
        }
        start = comma + 1;
    }
    if (w.find(',', start) != std::string::npos)
        return false;
    out = Rgb8{v[0], v[1], v[2]};
    return true;
}

// 0x and hexadecimal digits, or decimal digits, within 32 bits.
bool WindowsWord(const std::string& s, uint32_t& out)
{
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    std::string digits = hex ? s.substr(2) : s;
    // Leading zeros do not count against the width.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.empty() ? 0 : digits.size() - 1));
    if (digits.empty() || digits.size() > 10 ||
        !std::all_of(digits.begin(), digits.end(), [hex](char c) {
            return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                       : std::isdigit(static_cast<unsigned char>(c)) != 0;
        }))
        return false;
    const unsigned long long n = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
    if (n > 0xFFFFFFFFu)
        return false;
    out = static_cast<uint32_t>(n);
    return true;
}

// A colour of the forms without the Windows word; `forms` ends the message
// of a word that is none of them.
bool Parse(const std::string& word, Rgb8& out, std::string& why, const std::string& forms)
{
    why.clear();
    const bool done = word.find(',') != std::string::npos ? Triple(word, out, why)
                      : !word.empty()                       ? Css(word, out)
                                                            : false;
    if (!done && why.empty())
        why = "'" + Shown(word) + "' is not a colour (" + forms + ")";
    return done;
}

} // namespace

bool ParseColour(const std::string& word, Rgb8& out, std::string& why)
{
    return Parse(word, out, why, COLOUR_FORMS);
}

bool ParseColourWord(const std::string& word, uint32_t& out, std::string& why)
{
    if (WindowsWord(word, out))
        return true;
    Rgb8 c;
    if (!Parse(word, c, why, std::string(COLOUR_FORMS) + ", or the Windows word 0x00BBGGRR"))
        return false;
    out = static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8 |
          static_cast<uint32_t>(c.b) << 16;
    return true;
}

} // namespace sombril::app
