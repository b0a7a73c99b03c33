// The event-script reader of `sombril editor` over any bytes. For every text:
// - an accepted script gives events in line order, each on a line of the
//   text, with coordinates in -32768..32767, a command of 1..65535 or none,
//   a file answer that is either cancel or a non-empty name, colour words
//   only with a colours answer, a known function name, a finite intensity,
//   at least one finite spin value, and no field its kind does not carry;
// - a refused one says "NAME:LINE: the problem" with the given name, a line
//   within the text's line count and a bounded message (words are quoted
//   shortened, so even an endless line makes a short message);
// - reading the same text again, into the events of the first reading, gives
//   the same answer, the same events and the same message.
// Only the reader and its number conversions are linked: it is a pure
// function of the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/events.h"
#include "app/numbers.h"

namespace {

[[noreturn]] void Fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

#define CHECK(cond) ((cond) ? static_cast<void>(0) : Fail(#cond, __FILE__, __LINE__))

using sombril::Event;
using sombril::EventKind;

const char NAME[] = "fuzz.events";

// Lines as the reader counts them: each "\n" ends one, and bytes after the
// last "\n" make one more.
int LineCount(const std::string& text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    if (!text.empty() && text.back() != '\n')
        ++lines;
    return lines;
}

bool InRange(int32_t v)
{
    return v >= -32768 && v <= 32767;
}

bool KnownFunction(const std::string& name)
{
    static const char* const NAMES[] = {"horizontal", "vertical", "encase",
                                        "cubic",      "radial",   "diagonal"};
    for (const char* n : NAMES)
        if (name == n)
            return true;
    return false;
}

bool Positioned(EventKind k)
{
    return k == EventKind::DOWN || k == EventKind::UP || k == EventKind::MOVE ||
           k == EventKind::RCLICK;
}

void CheckEvent(const Event& e)
{
    CHECK(InRange(e.x) && InRange(e.y));
    if (!Positioned(e.kind))
        CHECK(e.x == 0 && e.y == 0);

    // Buttons and keys: down always has the left button, up none, move any.
    if (e.kind == EventKind::DOWN)
        CHECK(e.left && !e.right);
    else if (e.kind != EventKind::MOVE)
        CHECK(!e.left && !e.right && !e.shift && !e.ctrl);

    if (e.kind == EventKind::RCLICK) {
        CHECK(e.command <= 65535);
        CHECK(e.menu || e.command == 0);
        CHECK(e.file || (!e.fileCancel && e.path.empty()));
        if (e.file)
            CHECK(e.fileCancel ? e.path.empty() : !e.path.empty());
        CHECK(e.colours || e.words.empty());
    } else {
        CHECK(!e.menu && e.command == 0 && !e.file && !e.fileCancel && e.path.empty() &&
              !e.colours && e.words.empty());
    }

    if (e.kind == EventKind::FUNCTION) {
        CHECK(KnownFunction(e.text));
    } else if (e.kind == EventKind::INTENSITY) {
        float f;
        CHECK(sombril::ParseFloat32(e.text, f) && std::isfinite(f));
    } else {
        CHECK(e.text.empty());
    }

    if (e.kind == EventKind::SPIN) {
        CHECK(!e.values.empty());
        for (float v : e.values)
            CHECK(std::isfinite(v));
    } else {
        CHECK(e.values.empty() && !e.cancel);
    }
}

bool SameEvent(const Event& a, const Event& b)
{
    return a.kind == b.kind && a.line == b.line && a.x == b.x && a.y == b.y &&
           a.left == b.left && a.right == b.right && a.shift == b.shift && a.ctrl == b.ctrl &&
           a.menu == b.menu && a.command == b.command && a.file == b.file &&
           a.fileCancel == b.fileCancel && a.path == b.path && a.colours == b.colours &&
           a.words == b.words && a.text == b.text && a.cancel == b.cancel &&
           a.values.size() == b.values.size() &&
           (a.values.empty() ||
            std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(float)) == 0);
}

// The longest problem a line can give: a fixed text around at most two
// quoted words of 40 bytes, each byte shown as \xNN at worst.
const size_t MOST_PROBLEM = 512;

void CheckError(const std::string& error, int lines)
{
    const std::string prefix = std::string(NAME) + ":";
    CHECK(error.compare(0, prefix.size(), prefix) == 0);
    size_t i = prefix.size();
    long line = 0;
    const size_t digits = i;
    while (i < error.size() && error[i] >= '0' && error[i] <= '9' && i - digits < 10)
        line = line * 10 + (error[i++] - '0');
    CHECK(i > digits);
    CHECK(line >= 1 && line <= lines);
    CHECK(error.compare(i, 2, ": ") == 0);
    CHECK(error.size() > i + 2);
    CHECK(error.size() - (i + 2) <= MOST_PROBLEM);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int lines = LineCount(text);

    std::vector<Event> events;
    std::string error;
    const bool ok = sombril::ParseEvents(text, NAME, events, error);
    if (ok) {
        int last = 0;
        for (const Event& e : events) {
            CHECK(e.line > last && e.line <= lines);
            last = e.line;
            CheckEvent(e);
        }
    } else {
        CheckError(error, lines);
    }

    // Again, into the vector already filled, with a message already there.
    std::vector<Event> again = events;
    std::string error2 = ok ? "left over" : error;
    const bool ok2 = sombril::ParseEvents(text, NAME, again, error2);
    CHECK(ok2 == ok);
    if (ok) {
        CHECK(again.size() == events.size());
        for (size_t i = 0; i < events.size(); ++i)
            CHECK(SameEvent(again[i], events[i]));
    } else {
        CHECK(error2 == error);
    }
    return 0;
}
