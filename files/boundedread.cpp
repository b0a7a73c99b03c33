/*
 * Takes bytes from a C stream one limit at a time, by line or whole, and words such limits for
 * messages. Both readers empty their output and clear errno first, so after a failure errno does
 * not hold an older error.
 */
#include "files/boundedread.h"

#include <cerrno>

namespace sombril {
namespace files {

ReadEnd ReadLine(FILE* f, size_t most, std::string& line)
{
    line.clear();
    errno = 0;
    for (;;) {
        const int c = std::getc(f);
        if (c == EOF)
            return std::ferror(f) ? ReadEnd::FAILED : ReadEnd::LAST;
        if (c == '\n')
            return ReadEnd::LINE;
        // Tested only when another byte has come, so a line of exactly `most` bytes still passes;
        // the byte that proves it longer is consumed and dropped.
        if (line.size() == most)
            return ReadEnd::TOO_LONG;
        line += static_cast<char>(c);
    }
}

bool ReadWhole(FILE* f, size_t most, std::string& text, bool& tooLong)
{
    text.clear();
    tooLong = false;
    char buf[65536];
    errno = 0;
    for (;;) {
        // One byte past the bound tells a longer input from one that
        // fills it exactly.
        const size_t room = most + 1 - text.size();
        const size_t n = std::fread(buf, 1, room < sizeof buf ? room : sizeof buf, f);
        text.append(buf, n);
        if (text.size() > most) {
            text.resize(most);
            tooLong = true;
            return false;
        }
        if (n == 0)
            return !std::ferror(f);
    }
}

std::string SizeText(size_t bytes)
{
    // 65536 gives "64 KiB", 1536 stays "1536 bytes".
    if (bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / (1024 * 1024)) + " MiB";
    if (bytes % 1024 == 0)
        return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

} // namespace files
} // namespace sombril
