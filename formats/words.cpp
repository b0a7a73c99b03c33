/*
 * Reads lines, words and numbers through views into the caller's text, so that text must outlive
 * the views handed out. The line reader moves a position forward through the text and counts lines
 * as it goes, while the other functions keep no state. The parsers return false on bad input and
 * leave their output argument untouched.
 */
#include "formats/words.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/shown.h"

namespace sombril::formats {

bool LineReader::Next(std::string_view& line)
{
    // At the end, line and index keep their last values, so Index() still names the last line
    // read.
    if (at >= text.size())
        return false;
    size_t end = at;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r')
        ++end;
    line = text.substr(at, end - at);
    at = end;
    // Steps over the line end, with "\r\n" as one, so the next call starts on a fresh line.
    if (at < text.size()) {
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            ++at;
        ++at;
    }
    // The index starts at the largest size_t, so the first increment wraps it to 0.
    ++index;
    return true;
}

std::vector<std::string_view> SplitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const size_t from = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > from)
            words.push_back(line.substr(from, i - from));
    }
    return words;
}

bool ParseNumber(std::string_view word, double& out)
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
    // strtod wants its end marked: a copy of the checked word, on the
    // stack when it is short.
    char buffer[64];
    // Declared outside the branch because marked may point into it until strtod has run.
    std::string longer;
    const char* marked = buffer;
    // Strictly less leaves room for the terminator: 63 characters fit the buffer, 64 go to the
    // string.
    if (n < sizeof buffer) {
        std::memcpy(buffer, word.data(), n);
        buffer[n] = '\0';
    } else {
        longer.assign(word);
        marked = longer.c_str();
    }
    const double v = std::strtod(marked, nullptr);
    if (!std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool ParseInteger(std::string_view word, long& out)
{
    size_t i = 0;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        ++i;
    if (i == word.size() || word.size() - i > 10)
        return false;
    // Ten digits at most reach 9999999999, which long long holds, so the sum cannot overflow.
    long long v = 0;
    for (size_t j = i; j < word.size(); ++j) {
        if (word[j] < '0' || word[j] > '9')
            return false;
        v = v * 10 + (word[j] - '0');
    }
    // The sign goes on before the range check, so that "-2147483648" passes though 2147483648
    // alone would not.
    if (word[0] == '-')
        v = -v;
    if (v < -2147483648LL || v > 2147483647LL)
        return false;
    out = static_cast<long>(v);
    return true;
}

std::string Quoted(std::string_view word)
{
    return text::Quoted(std::string(word));
}

std::string At(const std::string& file, size_t line)
{
    return file + ":" + std::to_string(line + 1) + ": ";
}

std::string_view Head(std::string_view text)
{
    const size_t most = 4096;
    if (text.size() <= most)
        return text;
    // The search includes index 4096, so a line that ends exactly there is kept whole. With no
    // line end that early, the cut falls at 4096 characters, inside a line.
    const size_t end = text.find_last_of("\r\n", most);
    return text.substr(0, end == std::string_view::npos ? most : end);
}

std::string Lower(std::string_view s)
{
    // Changing letters needs a copy, since a view cannot be written through; bytes outside A-Z
    // stay as they are.
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view Trimmed(std::string_view s)
{
    const char* blanks = " \t\r\n\f\v";
    const size_t a = s.find_first_not_of(blanks);
    if (a == std::string_view::npos)
        return std::string_view();
    return s.substr(a, s.find_last_not_of(blanks) - a + 1);
}

} // namespace sombril::formats
