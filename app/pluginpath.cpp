#include "app/pluginpath.h"

#include <filesystem>
#include <system_error>

#include "sim/scene/plugin_loader.h"

#ifndef SOMBRIL_PLUGINDIR_FROM_BINDIR
#error "SOMBRIL_PLUGINDIR_FROM_BINDIR comes from the build"
#endif

namespace sombril::app {

std::string DefaultPluginPath(const char* argv0)
{
    namespace fs = std::filesystem;
    const fs::path nextTo = sim::scene::PluginPathNextTo(argv0);
    std::error_code ec;
    if (fs::exists(nextTo, ec))
        return nextTo.string();
    // The install's folders are seen from where the tool really is, a link
    // to it resolved, as the loader's $ORIGIN sees them.
    fs::path folder = nextTo.parent_path();
    if (argv0) {
        const fs::path tool = fs::canonical(folder / fs::path(argv0).filename(), ec);
        if (!ec)
            folder = tool.parent_path();
    }
    const fs::path installed = folder / SOMBRIL_PLUGINDIR_FROM_BINDIR / nextTo.filename();
    if (fs::exists(installed, ec))
        return installed.lexically_normal().string();
    return nextTo.string();
}

} // namespace sombril::app
