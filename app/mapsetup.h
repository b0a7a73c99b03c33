#pragma once
// The map a command works on, in the stand-in host: the plug-in library
// opened as the host opens it, one Sombril map made by the library's class
// descriptor (or taken from a scene file), the map options applied to it,
// and the object being shaded.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/samefile.h"
#include "host/paramblock.h"
#include "host/shading.h"
#include "sim/scene/plugin_loader.h"
#include "sim/shading/shadecontext.h"
#include "texmap/gradientmap.h"

namespace sombril::app {

class OutputFile;

// The map's parameter block, as the host reaches it (reference 1); a map
// without one, which a scene can hold, is refused naming `what` needs it.
IParamBlock* ParameterBlock(GradientMap* map, const std::string& what);

// The class the tool was built against; a library whose first class is
// another one is refused rather than driven as a Sombril map.
extern const Class_ID SOMBRIL_CLASS_ID;

// The --save-scene output of the options, or null when none is asked.
std::unique_ptr<OutputFile> SceneOutput(const MapOptions& options);

// The map options' files, for the check that no output overwrites an input.
std::vector<RunFile> MapInputs(const MapOptions& options);
std::vector<RunFile> MapOutputs(const MapOptions& options);

class MapSession {
public:
    // Opens the library, makes or loads the map, applies the options in
    // this order: gradient file, function, intensity. Throws a ToolError
    // naming what failed; whatever was opened or made before is released
    // again.
    MapSession(const MapOptions& options, const char* argv0);
    ~MapSession();

    MapSession(const MapSession&) = delete;
    MapSession& operator=(const MapSession&) = delete;

    GradientMap* Map() const { return map; }
    // The objects the map came with: the map itself, or the roots of its
    // scene.
    const std::vector<ReferenceTarget*>& SceneRoots() const { return *roots; }
    // Another map made as the first was (by the class descriptor, or from
    // the scene read again) with the same options applied. It lives as
    // long as the session; WriteScene writes the first map alone.
    GradientMap* AnotherMap();
    sim::scene::PluginLibrary& Library() const { return *library; }
    TimeValue Time() const { return time; }

    // What the renderer does before it samples a frame: the map's Update
    // for the time, which refreshes its cached parameters.
    void Update();

    // The scene of the map and everything it references, to out's stream
    // (committed by the caller with the run's other outputs).
    void WriteScene(OutputFile& out) const;

    // A shading context for (u, v) at the session's time on the shaded
    // object (a particle system with the particle options, else a plain
    // object), particle index 0, as a point of the flat unit square:
    // dP/du = (1, 0, 0), dP/dv = (0, 1, 0); du and dv as given.
    void Prepare(sim::shading::SimShadeContext& sc, float u, float v, float du, float dv) const;

private:
    struct RootsDeleter {
        void operator()(std::vector<ReferenceTarget*>* roots) const;
    };
    struct ObjectDeleter {
        void operator()(Object* o) const;
    };

    using Roots = std::unique_ptr<std::vector<ReferenceTarget*>, RootsDeleter>;
    // A map with the objects that hold it: the map itself, or a scene's
    // roots of which one is the map or references it.
    struct Made {
        Roots roots;
        GradientMap* map = nullptr;
    };

    Made Make();
    Made Create();
    Made LoadScene(const std::string& path);
    static void Apply(GradientMap* map, const MapOptions& options);

    MapOptions options;
    std::string pluginPath;
    // Declared in the order they are made; they go in reverse, the library
    // last, once every object it made is gone.
    std::unique_ptr<sim::scene::PluginLibrary> library;
    std::unique_ptr<Object, ObjectDeleter> shaded;
    Roots roots;
    std::vector<Roots> more; // the other maps' roots
    GradientMap* map = nullptr; // one of the roots or referenced by one
    TimeValue time = 0;
    // A scene from standard input ("-"), kept for further maps.
    std::vector<uint8_t> sceneBytes;
    bool sceneRead = false;
};

} // namespace sombril::app
