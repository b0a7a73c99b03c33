#pragma once
// sombril editor: the map's Setup page in the stand-in material editor,
// driven by a script of a person's events (app/events.h), then the map's
// state printed, its keys saved and the gradient editor's picture drawn.
//
// The events reach the page as a person's mouse and the host send them
// (app/player.h); page and close events open and close further maps' pages
// (app/pages.h), and --save and --snapshot take the current page. Message
// boxes are acknowledged with OK at once and their text goes to standard
// error, "sombril: NAME:LINE: message box "CAPTION": TEXT". The material
// editors run at --time; --print reads the function and intensity from
// each map's parameter block at that time.
#include <string>

#include <CLI/CLI.hpp>

#include "app/options.h"

namespace sombril::app {

struct EditorArgs {
    MapOptions map;
    std::string channel = "diffuse"; // the sample slot's channel: diffuse or bump
    std::string events;              // the script, "-" for standard input, or empty
    bool print = false;
    std::string save;     // a gradient file to write, or empty
    std::string snapshot; // a PNG file to write, or empty
};

CLI::App* AddEditorCommand(CLI::App& tool, EditorArgs& args);

// Opens the page, plays the events, then prints, saves and draws; answers
// the exit code.
int RunEditor(const EditorArgs& args, const char* argv0);

} // namespace sombril::app
