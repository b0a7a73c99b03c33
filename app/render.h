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
    std::optional<int32_t> size;
    bool mono = false;
    bool viewport = false;
    std::string shape = "plane";
    std::string out = "sombril.png";
};

CLI::App* AddRenderCommand(CLI::App& tool, RenderArgs& args);

// Renders and writes the picture; answers the exit code.
int RunRender(const RenderArgs& args, const char* argv0);

} // namespace sombril::app
