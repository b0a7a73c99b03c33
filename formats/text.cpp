#include "formats/text.h"

#include "formats/format.h"
#include "formats/source.h"
#include "formats/words.h"

namespace sombril::formats {

std::vector<GradientKey> ReadText(const std::string& text, const std::string& file)
{
    std::vector<GradientKey> keys;
    LineReader lines(text);
    for (std::string_view line; lines.Next(line);) {
        const size_t n = lines.Index();
        const std::vector<std::string_view> w = SplitWords(line.substr(0, line.find('#')));
        if (w.empty())
            continue;
        if (w.size() != 4)
            throw FormatError(At(file, n) + "a key is four whole numbers, POS R G B; the line "
                                            "has " + std::to_string(w.size()) + " words");
        long v[4];
        for (int k = 0; k < 4; ++k)
            if (!ParseInteger(w[k], v[k]))
                throw FormatError(At(file, n) + Quoted(w[k]) +
                                  " is not a whole number (32-bit)");
        if (keys.size() == static_cast<size_t>(GRADIENT_MAX_KEYS))
            throw FormatError(At(file, n) + "more than " + std::to_string(GRADIENT_MAX_KEYS) +
                              " keys, the most a gradient holds");
        keys.push_back(GradientKey{static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]),
                                   static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3])});
    }
    return keys;
}

std::string WriteText(const std::vector<GradientKey>& keys)
{
    std::string out = "# POS R G B, one key a line, in table order\n";
    for (const GradientKey& k : keys)
        out += std::to_string(k.pos) + " " + std::to_string(k.r) + " " + std::to_string(k.g) +
               " " + std::to_string(k.b) + "\n";
    return out;
}

namespace {

std::string Write(const std::vector<GradientKey>& keys, const std::string&)
{
    return WriteText(keys);
}

// Lines of four whole numbers, and nothing else but comments.
bool Recognised(const std::string& head)
{
    LineReader lines(Head(head));
    bool keys = false;
    for (std::string_view line; lines.Next(line);) {
        const std::vector<std::string_view> w = SplitWords(line.substr(0, line.find('#')));
        if (w.empty())
            continue;
        long v;
        if (w.size() != 4)
            return false;
        for (std::string_view word : w)
            if (!ParseInteger(word, v))
                return false;
        keys = true;
    }
    return keys;
}

} // namespace

extern const Format text_FORMAT = {
    "text", {"txt", "text"}, "the tool's text form of keys, POS R G B a line", nullptr, ReadText,
    Write, true, false, false, nullptr, Recognised};

} // namespace sombril::formats
