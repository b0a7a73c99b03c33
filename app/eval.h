#pragma once
// sombril eval: the map's exact answers at given (u, v) points.
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/options.h"

namespace sombril::app {

struct EvalArgs {
    MapOptions map;
    bool mono = false;
    bool bump = false;
    std::string format = "float"; // float, 255 or hex
    std::vector<std::string> points; // U V U V ...
};

CLI::App* AddEvalCommand(CLI::App& tool, EvalArgs& args);

// Prints one line per point; answers the exit code.
int RunEval(const EvalArgs& args, const char* argv0);

} // namespace sombril::app
