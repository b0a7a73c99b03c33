#pragma once
// sombril gradient: gradient files without a map (show, check, new, plot, and
// the commands of app/gradientedit.h and app/gradientio.h).
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/gradientedit.h"
#include "app/gradientio.h"

namespace sombril::app {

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

} // namespace sombril::app
