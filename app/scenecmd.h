#pragma once
// sombril scene show: what a scene file of the stand-in host holds, read
// as the host reads it, with the plug-in loaded.
#include <string>

#include <CLI/CLI.hpp>

namespace sombril::app {

struct SceneArgs {
    CLI::App* show = nullptr;
    std::string file;
    std::string plugin;
};

CLI::App* AddSceneCommand(CLI::App& tool, SceneArgs& args);

// Prints "maps N", then for each Sombril map of the scene, in the order the
// scene numbers its objects, "map I", the keys as gradient show prints
// them, "function NAME" and "flags NAME..." as editor --print tells them,
// "intensity X" (at time 0) and "reference I CLASS" for each of its
// references ("reference I none" for an empty one).
int RunScene(const SceneArgs& args, const char* argv0);

} // namespace sombril::app
