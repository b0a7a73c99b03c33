#pragma once
// A gradient drawn in the terminal, for `gradient show`: when standard
// output is a terminal that takes colour, a strip of the gradient's colours
// in 24-bit colour, with a mark under each key; plain text otherwise.
#include <string>

#include "gradient/keytable.h"

namespace sombril::app {

// Whether standard output is a terminal to draw in: a terminal, with TERM
// set and not "dumb", and NO_COLOR not set to a word (https://no-color.org).
bool ColourTerminal();

// The terminal's width in columns (COLUMNS, else what the terminal says,
// else 80).
int TerminalWidth();

// Three lines: two of `width` cells whose background is the map's colour at
// the cell's position (cell x of W shows position x * 300 / (W - 1),
// rounded), then "^" under each key within 0-300 and blanks elsewhere; the
// colours reset at each line's end.
std::string TerminalStrip(const KeyTable& keys, int width);

} // namespace sombril::app
