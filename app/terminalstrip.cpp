/*
 * Decides whether standard output can show colour, finds its width, and draws a gradient as text
 * with escape sequences. TerminalStrip itself checks neither: it colours whatever width it is
 * given, using GradientLookup for the cells and Cell to place the key marks.
 */
#include "app/terminalstrip.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "app/numbers.h"

namespace sombril::app {

namespace {

int Cell(int32_t pos, int width)
{
    // The cell whose position is nearest: x * 300 / (W - 1) rounded.
    return static_cast<int>((static_cast<long long>(pos) * (width - 1) + 150) / 300);
}

} // namespace

bool ColourTerminal()
{
    const char* term = std::getenv("TERM");
    const char* noColour = std::getenv("NO_COLOR");
    if (noColour && *noColour)
        return false;
#ifdef _WIN32
    // A console that takes the terminal sequences, once asked to.
    if (!_isatty(_fileno(stdout)))
        return false;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    (void)term;
    return GetConsoleMode(out, &mode) &&
           SetConsoleMode(out, mode | 0x0004 /* ENABLE_VIRTUAL_TERMINAL_PROCESSING */);
#else
    return isatty(STDOUT_FILENO) == 1 && term && *term && std::strcmp(term, "dumb") != 0;
#endif
}

int TerminalWidth()
{
    const char* columns = std::getenv("COLUMNS");
    // Text that is no number reads as 0 and falls through to the terminal's own answer, as do
    // widths of 10000 and more.
    const long c = columns ? std::strtol(columns, nullptr, 10) : 0;
    if (c > 0 && c < 10000)
        return static_cast<int>(c);
#ifndef _WIN32
    winsize ws;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
        return ws.ws_col;
#endif
    return 80;
}

std::string TerminalStrip(const KeyTable& keys, int width)
{
    // Both conversions use width - 1, as divisor or factor; a width of 1 would divide by zero.
    if (width < 2)
        width = 2;
    std::string cells;
    for (int x = 0; x < width; ++x) {
        // Rounded to a whole position: cell 40 of 80 gives (12000 + 39) / 79 = 152.
        const long long pos = (300LL * x + (width - 1) / 2) / (width - 1);
        const AColor c = GradientLookup(keys, pos / 300.0);
        char code[32];
        std::snprintf(code, sizeof code, "\033[48;2;%u;%u;%um ", To8(c.r), To8(c.g), To8(c.b));
        cells += code;
    }
    const std::string row = cells + "\033[0m\n";
    std::string marks(static_cast<size_t>(width), ' ');
    // Key slots count from 1. Keys that fall in the same cell share one mark.
    for (int32_t i = 1; i <= keys.count; ++i) {
        const int32_t p = keys.slots[i].pos;
        if (p >= 0 && p <= 300)
            marks[static_cast<size_t>(Cell(p, width))] = '^';
    }
    while (!marks.empty() && marks.back() == ' ')
        marks.pop_back();
    return row + row + marks + "\n";
}

} // namespace sombril::app
