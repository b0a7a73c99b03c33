#pragma once
// What the text formats' readers share: lines and words read in place,
// strict numbers, and the pieces of messages.
#include <string>
#include <string_view>
#include <vector>

namespace sombril::formats {

// The lines of a text without their ends ("\n", "\r\n" or "\r"), one at a
// time, as views into the text: nothing is copied. A last line without an
// end counts when it is not empty.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text(text) {}

    // The next line, or false at the end.
    bool Next(std::string_view& line);
    // The number of the line Next gave last, counted from 0.
    size_t Index() const { return index; }

private:
    std::string_view text;
    size_t at = 0;
    size_t index = static_cast<size_t>(-1);
};

// The words of a line, split at blanks and tabs, as views into it.
std::vector<std::string_view> SplitWords(std::string_view line);

// A finite decimal number, all of the word: digits with an optional sign,
// point and exponent; no "inf", "nan" or hexadecimal forms.
bool ParseNumber(std::string_view word, double& out);

// A decimal integer that fits in 32 bits, all of the word.
bool ParseInteger(std::string_view word, long& out);

// A word as a message quotes it (text/shown.h): at most 40 characters,
// unprintable bytes as \xNN.
std::string Quoted(std::string_view word);

// "file:line: " for messages about line i (counted from 0).
std::string At(const std::string& file, size_t line);

// The first few KiB of a text, ending at a line's end where it is cut:
// what the formats' recognisers look at.
std::string_view Head(std::string_view text);

// Lower-case ASCII.
std::string Lower(std::string_view s);

// Without blanks at either end.
std::string_view Trimmed(std::string_view s);

// Whether s starts with prefix.
inline bool StartsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

} // namespace sombril::formats
