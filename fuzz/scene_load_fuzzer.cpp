// Whole scene files of the stand-in host over arbitrary bytes, loaded with
// the plug-in's class registered, as the host opens a scene. Whatever the
// bytes:
// - a refused scene says why, naming the file, leaves the caller's roots as
//   they were and leaves no object alive that the load made;
// - every map of a loaded scene has its key count within 0-499, answers
//   every sample and builds its viewport texture;
// - deleting the loaded roots deletes every object the load made.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "sim/graph/refs.h"
#include "sim/scene/scene.h"
#include "sim/shading/shadecontext.h"

namespace {

// Every object reachable from the roots, each once.
void Collect(ReferenceTarget* t, std::vector<ReferenceTarget*>& seen)
{
    if (!t)
        return;
    for (ReferenceTarget* s : seen)
        if (s == t)
            return;
    seen.push_back(t);
    for (int i = 0; i < t->NumRefs(); ++i)
        Collect(t->GetReference(i), seen);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** argv)
{
    sombril::fuzz::OpenPlugin((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string kName = "fuzz.scene";
    static sim::shading::PlainObject sentinelObject;
    const int live = sim::graph::LiveReferenceMakers();
    // A root of the caller's that a refused load must leave where it is.
    ReferenceTarget* const sentinel = &sentinelObject;
    std::vector<ReferenceTarget*> roots{sentinel};
    std::string error;

    if (!sim::scene::LoadSceneBytes(std::vector<uint8_t>(data, data + size), kName, roots, error)) {
        FUZZ_CHECK(error.compare(0, kName.size() + 2, kName + ": ") == 0);
        FUZZ_CHECK(error.size() > kName.size() + 2);
        FUZZ_CHECK(roots.size() == 1 && roots[0] == sentinel);
        FUZZ_CHECK(sim::graph::LiveReferenceMakers() == live);
        return 0;
    }

    std::vector<ReferenceTarget*> objects;
    for (ReferenceTarget* r : roots)
        Collect(r, objects);
    FUZZ_CHECK(sim::graph::LiveReferenceMakers() - live == static_cast<int>(objects.size()));
    for (ReferenceTarget* o : objects)
        if (GradientMap* map = GradientMap::Of(o)) {
            FUZZ_CHECK(map->Keys().count >= 0 && map->Keys().count <= GRADIENT_MAX_KEYS);
            sombril::fuzz::SampleMap(map);
        }

    // The caller owns the roots; what only they reference goes with them.
    for (ReferenceTarget* r : roots)
        if (r)
            r->DeleteThis();
    FUZZ_CHECK(sim::graph::LiveReferenceMakers() == live);
    return 0;
}
