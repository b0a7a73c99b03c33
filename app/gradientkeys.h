#pragma once
// Gradient files as the tool's commands read, check, print and write them.
#include <string>
#include <vector>

#include "gradient/keytable.h"

namespace sombril::app {

class OutputFile;

// A gradient file's keys ("-": standard input); a refused file is bad
// input, whichever command reads it.
void ReadKeys(const std::string& path, KeyTable& keys);

// What `gradient check` finds wrong with a table: "key I: WHAT", in key
// order (a position outside 0-301 or before the key's before it, a channel
// outside 0-255).
std::vector<std::string> Problems(const KeyTable& keys);

// "count N", then "key I POS R G B" for keys 1..count, on standard output:
// the form of `gradient show` and of the editor's --print.
void PrintKeys(const KeyTable& keys);

// The gradient file of keys 1..count, to out's stream (committed by the
// caller); a count outside what a file holds is refused naming out.
void WriteGradient(OutputFile& out, const KeyTable& keys);

} // namespace sombril::app
