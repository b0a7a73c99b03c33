#pragma once
// sombril gradient reverse|simplify|resample: a gradient file made from
// another, written through the one writer.
//
// reverse mirrors the gradient: key positions p become 300 - p, in the
// order that keeps them rising. simplify and resample take the table as
// the source an import would read (one stop per key at POS/300, as export
// writes it) and fit keys to it: simplify the fewest within a colour
// difference, resample the table of at most N keys with the least one.
// Each takes a table that `gradient check` passes, with positions 0-300.
#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace sombril::app {

struct GradientEditArgs {
    CLI::App* reverse = nullptr;
    CLI::App* simplify = nullptr;
    CLI::App* resample = nullptr;
    std::string file;
    std::string out;
    double tolerance = 2.0;
    std::optional<int32_t> keysOption; // resample --keys
};

void AddGradientEditCommands(CLI::App& gradient, GradientEditArgs& args);

// Runs the one that was given, if one was: answers true and sets code.
bool RunGradientEdit(const GradientEditArgs& args, int& code);

} // namespace sombril::app
