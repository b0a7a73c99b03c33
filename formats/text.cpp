/*
 * Splits text into lines and words and checks numbers strictly, handing back strings that own
 * their characters. The functions keep no state, so they can be called in any order. The parsers
 * report bad input by returning false and leave the output argument as it was; throwing is left to
 * the caller, who can open the message with the file and line prefix built here.
 */
#include "formats/text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sombril::formats {

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(line);
            line.clear();
            // Takes "\r\n" as one end; otherwise it would add an empty line and shift later line
            // numbers.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    // Text after the last line end still counts, while a closing end adds no empty line:
    // "a\n\nb\n" gives "a", "" and "b".
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::string w;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            // Runs of blanks leave w empty, so no empty words come out.
            if (!w.empty())
                words.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty())
        words.push_back(w);
    return words;
}

bool ParseNumber(const std::string& word, double& out)
{
    // The decimal forms only: sign, digits, point, digits, exponent.
    size_t i = 0;
    const size_t n = word.size();
    if (i < n && (word[i] == '+' || word[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < n && word[i] >= '0' && word[i] <= '9')
        ++i, ++digits;
    if (i < n && word[i] == '.')
        for (++i; i < n && word[i] >= '0' && word[i] <= '9'; ++i)
            ++digits;
    // ".5" and "5." pass; "." and "+" have no digit and fail.
    if (digits == 0)
        return false;
    if (i < n && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < n && (word[i] == '+' || word[i] == '-'))
            ++i;
        size_t e = 0;
        while (i < n && word[i] >= '0' && word[i] <= '9')
            ++i, ++e;
        if (e == 0)
            return false;
    }
    if (i != n)
        return false;
    const double v = std::strtod(word.c_str(), nullptr);
    // A well-formed word can still overflow: "1e999" becomes infinity and is refused.
    if (!std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool ParseInteger(const std::string& word, long& out)
{
    size_t i = 0;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        ++i;
    // At most ten digits, leading zeros included, so strtoll cannot overflow before the range
    // check.
    if (i == word.size() || word.size() - i > 10)
        return false;
    for (size_t j = i; j < word.size(); ++j)
        if (word[j] < '0' || word[j] > '9')
            return false;
    const long long v = std::strtoll(word.c_str(), nullptr, 10);
    if (v < -2147483648LL || v > 2147483647LL)
        return false;
    out = static_cast<long>(v);
    return true;
}

std::string At(const std::string& file, size_t line)
{
    return file + ":" + std::to_string(line + 1) + ": ";
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string Trimmed(const std::string& s)
{
    const char* blanks = " \t\r\n\f\v";
    const size_t a = s.find_first_not_of(blanks);
    if (a == std::string::npos)
        return std::string();
    // Blanks inside stay: " a b " gives "a b".
    return s.substr(a, s.find_last_not_of(blanks) - a + 1);
}

} // namespace sombril::formats
