#pragma once
// What the text formats' readers share: lines, words and strict numbers.
#include <string>
#include <vector>

#include "text/shown.h"

namespace sombril::formats {

// The lines of a text without their ends ("\n", "\r\n" or "\r").
std::vector<std::string> SplitLines(const std::string& text);

// The words of a line, split at blanks and tabs.
std::vector<std::string> SplitWords(const std::string& line);

// A finite decimal number, all of the word: digits with an optional sign,
// point and exponent; no "inf", "nan" or hexadecimal forms.
bool ParseNumber(const std::string& word, double& out);

// A decimal integer that fits in 32 bits, all of the word.
bool ParseInteger(const std::string& word, long& out);

// A word as a message quotes it (text/shown.h).
using text::Quoted;

// "file:line: " for messages about line i (counted from 0).
std::string At(const std::string& file, size_t line);

// Lower-case ASCII.
std::string Lower(std::string s);

// Without blanks at either end.
std::string Trimmed(const std::string& s);

} // namespace sombril::formats
