#pragma once
// The one way a name or a word from outside (a file name, a script's word,
// a dialog's title, a word of a gradient file) is shown in a message:
// printable ASCII as it is, any other byte as \xNN, cut once `most`
// characters are shown (an escaped byte counting as the four it takes) with
// "..." after, so that no name makes a long message or puts a control
// character on a terminal. Header-only, for every layer that writes
// messages: the tool, the formats and the stand-in host.
#include <cstddef>
#include <cstdio>
#include <string>

namespace sombril::text {

inline std::string Shown(const std::string& word, std::size_t most = 40)
{
    std::string shown;
    std::size_t i = 0;
    for (; i < word.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        char piece[8] = {static_cast<char>(c), '\0'};
        if (c < 0x20 || c >= 0x7F)
            std::snprintf(piece, sizeof piece, "\\x%02X", c);
        const std::string p = piece;
        if (shown.size() + p.size() > most)
            break;
        shown += p;
    }
    return i < word.size() ? shown + "..." : shown;
}

// Shown between two `quote` characters.
inline std::string Quoted(const std::string& word, char quote = '\'')
{
    return quote + Shown(word) + quote;
}

} // namespace sombril::text
