#pragma once
// sombril gradient import|export|formats: gradients of other formats to and
// from gradient files, and the list of those formats.
#include <string>

#include <CLI/CLI.hpp>

namespace sombril::app {

struct GradientIoArgs {
    CLI::App* import = nullptr;
    CLI::App* exportCmd = nullptr;
    CLI::App* list = nullptr; // gradient formats
    std::string source; // import: the file read; export: the gradient file
    std::string out;
    std::string format; // a format's name; empty: from the extension
    std::string id;     // import of SVG: the gradient's id
    int layer = 0;      // import of CSS: which gradient of the text (0: not given, the first)
    std::string compare; // import: a picture of the source beside the map
    double tolerance = 2.0;
    bool exact = false;
};

// Adds "import", "export" and "formats" to the gradient command.
void AddGradientIoCommands(CLI::App& gradient, GradientIoArgs& args);

// Runs the one that was given, if one was: answers true and sets code.
bool RunGradientIo(const GradientIoArgs& args, int& code);

} // namespace sombril::app
