/*
 * Registers the "scene" command and prints the gradient maps that a scene file holds.
 * AddSceneCommand ties the command line to a SceneArgs; after parsing, RunScene opens a MapSession
 * on that file, collects the maps reachable from the scene's roots and prints them in that order.
 */
#include "app/scenecmd.h"

#include <cstdio>
#include <deque>
#include <set>
#include <vector>

#include "app/gradientkeys.h"
#include "app/mapsetup.h"
#include "app/mapstate.h"
#include "app/numbers.h"

namespace sombril::app {

namespace {

std::string ClassName(ReferenceTarget* target)
{
    CStr name;
    target->GetClassName(name);
    // The name may come back with no characters behind it, and a std::string must not be built
    // from a null pointer.
    const std::string s = name.data() ? name.data() : "";
    return s.empty() ? "(unnamed)" : s;
}

// The Sombril maps among roots and all they reference, breadth-first as
// scenes number their objects, each once.
std::vector<GradientMap*> Maps(const std::vector<ReferenceTarget*>& roots)
{
    std::vector<GradientMap*> maps;
    std::set<ReferenceTarget*> seen;
    // Taking from the front and adding at the back gives the breadth-first order: a root A with
    // references B and C, where B refers to D, is visited as A, B, C, D.
    std::deque<ReferenceTarget*> next(roots.begin(), roots.end());
    while (!next.empty()) {
        ReferenceTarget* t = next.front();
        next.pop_front();
        // Empty references are queued like the others and dropped here. Marking an object as seen
        // before its references are queued is what ends the walk when objects refer to each other
        // in a circle.
        if (!t || !seen.insert(t).second)
            continue;
        if (GradientMap* map = GradientMap::Of(t))
            maps.push_back(map);
        for (int i = 0; i < t->NumRefs(); ++i)
            next.push_back(t->GetReference(i));
    }
    return maps;
}

} // namespace

CLI::App* AddSceneCommand(CLI::App& tool, SceneArgs& a)
{
    CLI::App* scene = tool.add_subcommand(
        "scene", "Look into the scene files that --save-scene writes: the maps they hold.");
    scene->require_subcommand(1);
    a.show = scene->add_subcommand(
        "show", "Print a scene file's Sombril maps: for each, its keys, gradient function, "
                "intensity and references.");
    // The parser writes straight into a.file and a.plugin, so the SceneArgs must outlive the
    // parsing.
    a.show->add_option("file", a.file, "The scene file, or - for standard input")
        ->required()
        ->type_name("FILE");
    a.show->add_option("--plugin", a.plugin,
                       "The plug-in library to read the maps with (default: the one next to "
                       "sombril, else in ../lib/sombril/)")
        ->type_name("PATH");
    return scene;
}

int RunScene(const SceneArgs& a, const char* argv0)
{
    MapOptions options;
    options.scene = a.file;
    options.plugin = a.plugin;
    MapSession session(options, argv0);
    // These are bare pointers into the scene; the session stays in scope until the last one is
    // printed.
    const std::vector<GradientMap*> maps = Maps(session.SceneRoots());
    std::printf("maps %zu\n", maps.size());
    for (size_t m = 0; m < maps.size(); ++m) {
        GradientMap* map = maps[m];
        std::printf("map %zu\n", m + 1);
        PrintKeys(map->Keys());
        PrintFunction(FlagsOf(map, 0));
        std::printf("intensity %s\n", Format9(Intensity(map, 0)).c_str());
        for (int i = 0; i < map->NumRefs(); ++i) {
            ReferenceTarget* r = map->GetReference(i);
            // The temporary string from ClassName lives until printf returns, so its c_str()
            // holds. References count from 0, maps from 1.
            std::printf("reference %d %s\n", i, r ? ClassName(r).c_str() : "none");
        }
    }
    return 0;
}

} // namespace sombril::app
