// The tool's bounded readers (files/boundedread.h) over any bytes and any
// bound: the first byte of the input sets the bound (0-4080 bytes, in steps
// of 16), the rest is the stream, so inputs reach past every bound. For
// every stream:
// - read whole, it is taken exactly when it is no longer than the bound,
//   and what was taken is its first bytes, never more than the bound;
// - read line by line, the lines and their ends give back the stream up to
//   the first line longer than the bound, which is told as such and not
//   gathered past the bound; no line taken is longer than the bound.
// The real bounds (16 MiB for a script of events, 4 KiB for a line of eval)
// are these readers with other numbers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/boundedread.h"

namespace {

[[noreturn]] void Fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

#define CHECK(cond) ((cond) ? static_cast<void>(0) : Fail(#cond, __FILE__, __LINE__))

// The stream as a file; fmemopen would take no empty buffer.
FILE* Stream(const std::string& bytes)
{
    FILE* f = std::tmpfile();
    CHECK(f != nullptr);
    CHECK(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    std::rewind(f);
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t most = static_cast<size_t>(data[0]) * 16;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    FILE* whole = Stream(bytes);
    std::string text;
    bool tooLong = true;
    const bool taken = sombril::files::ReadWhole(whole, most, text, tooLong);
    std::fclose(whole);
    CHECK(taken == (bytes.size() <= most));
    CHECK(tooLong == !taken);
    CHECK(text.size() <= most);
    CHECK(bytes.compare(0, text.size(), text) == 0);
    if (taken)
        CHECK(text == bytes);

    FILE* lines = Stream(bytes);
    std::string again, line;
    bool cut = false;
    for (;;) {
        const sombril::files::ReadEnd end = sombril::files::ReadLine(lines, most, line);
        CHECK(end != sombril::files::ReadEnd::FAILED);
        CHECK(line.size() <= most);
        if (end == sombril::files::ReadEnd::TOO_LONG) {
            // The line goes on past the bound, and nothing of it was lost
            // before it.
            CHECK(line.size() == most);
            const size_t rest = bytes.find('\n', again.size());
            CHECK((rest == std::string::npos ? bytes.size() : rest) - again.size() > most);
            CHECK(bytes.compare(0, again.size(), again) == 0);
            CHECK(bytes.compare(again.size(), line.size(), line) == 0);
            cut = true;
            break;
        }
        again += line;
        if (end == sombril::files::ReadEnd::LAST)
            break;
        again += '\n';
    }
    std::fclose(lines);
    if (!cut)
        CHECK(again == bytes);
    return 0;
}
