#pragma once
// Reading what the tool is given with a bound: a line, or a whole input,
// is taken only up to a size that no real one comes near, so an endless
// or enormous input (/dev/zero, a wrong file) is refused within moments
// and in little memory instead of being gathered until memory runs out.
// For the tool only: it uses the C++ library.
#include <cstddef>
#include <cstdio>
#include <string>

namespace sombril {
namespace files {

enum class ReadEnd {
    LINE,     // a line, its "\n" taken off
    LAST,     // the last line, without a "\n" (possibly empty: the end)
    TOO_LONG, // more than `most` bytes before the "\n"; line holds `most`
    FAILED,   // a read error; errno tells it
};

// The next line of f, of at most `most` bytes.
ReadEnd ReadLine(FILE* f, size_t most, std::string& line);

// The whole of f, of at most `most` bytes: false with tooLong set when
// there is more, false with tooLong clear on a read error (errno tells it).
bool ReadWhole(FILE* f, size_t most, std::string& text, bool& tooLong);

// "64 MiB" and the like for the bounds in messages.
std::string SizeText(size_t bytes);

} // namespace files
} // namespace sombril
