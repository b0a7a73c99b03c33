#pragma once
// Where the tool finds tov_sombril.dlt when --plugin is not given.
#include <string>

namespace sombril::app {

// The library next to the tool when one is there (a build folder, the
// unpacked windows package); else the one in the folder the install puts it
// in, relative to the tool's own folder (SOMBRIL_PLUGINDIR_FROM_BINDIR), a
// link to the tool resolved; when neither exists, the one next to the tool,
// for the error to name.
std::string DefaultPluginPath(const char* argv0);

} // namespace sombril::app
