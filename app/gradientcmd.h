#pragma once
// sombril gradient show|check|new|import|export: gradient files without a map.
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/gradientio.h"

struct KeyTable;

namespace sombril::app {

struct GradientArgs {
    CLI::App* show = nullptr;
    CLI::App* check = nullptr;
    CLI::App* create = nullptr;
    std::string file;                  // show, check: the file read
    std::string out;                   // new: the file written
    std::vector<std::string> keyWords; // new: POS R G B of each --key
    GradientIoArgs io;                 // import, export
};

// Adds "gradient" with its subcommands to the tool.
CLI::App* AddGradientCommand(CLI::App& tool, GradientArgs& args);

// Runs the subcommand that was given; answers the exit code.
int RunGradient(const GradientArgs& args);

// "count N", then "key I POS R G B" for keys 1..count, on standard output:
// the form of `gradient show` and of the editor's --print.
void PrintKeys(const KeyTable& keys);

class OutputFile;

// The gradient file of keys 1..count, to out's stream (committed by the
// caller); a count outside what a file holds is refused naming out.
void WriteGradient(OutputFile& out, const KeyTable& keys);

} // namespace sombril::app
