#pragma once
// sombril render: a picture of the map in a PNG file.
#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "app/options.h"

namespace sombril::app {

struct RenderArgs {
    MapOptions map;
    std::string size; // N or WxH; empty: the default
    bool mono = false;
    bool viewport = false;
    std::string shape = "plane";
    std::string out; // empty: sombril.png, said on standard error
};

CLI::App* AddRenderCommand(CLI::App& tool, RenderArgs& args);

// Renders and writes the picture; answers the exit code.
int RunRender(const RenderArgs& args, const char* argv0);

} // namespace sombril::app
