#pragma once
// sombril gradient show|check|new|import|export: gradient files without a map.
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/gradientedit.h"
#include "app/gradientio.h"

struct KeyTable;

namespace sombril {

struct GradientArgs {
    CLI::App* show = nullptr;
    CLI::App* check = nullptr;
    CLI::App* create = nullptr;
    CLI::App* plot = nullptr;
    std::string file;                  // show, check: the file read
    std::string out;                   // new, plot: the file written
    std::vector<std::string> keyWords; // new: the words of each --key, parted by ""
    bool unchecked = false;            // new: --unchecked
    GradientEditArgs edit;             // reverse, simplify, resample
    GradientIoArgs io;                 // import, export
};

// Adds "gradient" with its subcommands to the tool.
CLI::App* AddGradientCommand(CLI::App& tool, GradientArgs& args);

// Runs the subcommand that was given; answers the exit code.
int RunGradient(const GradientArgs& args);

// A gradient file's keys; a refused file is bad input, whichever command
// reads it.
void ReadKeys(const std::string& path, KeyTable& keys);

// What `gradient check` finds wrong with a table: "key I: WHAT", in key
// order (a position outside 0-301 or before the key's before it, a channel
// outside 0-255).
std::vector<std::string> Problems(const KeyTable& keys);

// "count N", then "key I POS R G B" for keys 1..count, on standard output:
// the form of `gradient show` and of the editor's --print.
void PrintKeys(const KeyTable& keys);

class OutputFile;

// The gradient file of keys 1..count, to out's stream (committed by the
// caller); a count outside what a file holds is refused naming out.
void WriteGradient(OutputFile& out, const KeyTable& keys);

} // namespace sombril
