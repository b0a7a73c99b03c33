#pragma once
// sombril gradient import|export: gradients of other formats to and from
// gradient files.
#include <string>

#include <CLI/CLI.hpp>

namespace sombril::app {

struct GradientIoArgs {
    CLI::App* import = nullptr;
    CLI::App* exportCmd = nullptr;
    std::string source; // import: the file read; export: the gradient file
    std::string out;
    std::string format; // ggr, svg, css, cpt or text; empty: from the extension
    std::string id;     // import of SVG: the gradient's id
    std::string compare; // import: a picture of the source beside the map
    double tolerance = 2.0;
    bool exact = false;
};

// Adds "import" and "export" to the gradient command.
void AddGradientIoCommands(CLI::App& gradient, GradientIoArgs& args);

// Runs the one that was given, if one was: answers true and sets code.
bool RunGradientIo(const GradientIoArgs& args, int& code);

} // namespace sombril::app
