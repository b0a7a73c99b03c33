#include "app/mapsetup.h"

#include "app/errors.h"
#include "app/outfile.h"
#include "app/pluginpath.h"
#include "app/gradientkeys.h"
#include "app/stdinput.h"
#include "gradient/gradientfile.h"
#include "host/classdesc.h"
#include "host/paramblock.h"
#include "sim/scene/scene.h"
#include "sim/scene/streams.h"
#include "texmap/functions.h"

namespace sombril::app {

const Class_ID SOMBRIL_CLASS_ID(GRADIENT_CLASS_ID_A, GRADIENT_CLASS_ID_B);

namespace {

// The keys as a scene hands them to the map: their chunks, which the map
// loads (it takes any count the key table holds, which a gradient file's
// reader has checked).
void LoadKeys(GradientMap* map, const KeyTable& keys)
{
    if (LoadKeyChunks<sim::scene::MemorySave, sim::scene::MemoryLoad>(*map, keys) != IO_OK)
        throw WorkFailed("the map refused the keys of --gradient");
}

// What follows each change of the Setup page: every dependent learns that
// the whole map changed for all time, and the viewport lets its texture go.
void Changed(GradientMap* map)
{
    map->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE, NOTIFY_ALL, TRUE, nullptr);
    map->ActivateTexDisplay(FALSE);
}

} // namespace

IParamBlock* ParameterBlock(GradientMap* map, const std::string& what)
{
    ReferenceTarget* block = map->GetReference(REF_PBLOCK);
    if (!block)
        throw BadInput(what + ": the map has no parameter block");
    return static_cast<IParamBlock*>(block);
}

void MapSession::RootsDeleter::operator()(std::vector<ReferenceTarget*>* r) const
{
    for (ReferenceTarget* t : *r)
        if (t)
            t->DeleteThis();
    delete r;
}

void MapSession::ObjectDeleter::operator()(Object* o) const
{
    o->DeleteThis();
}

MapSession::MapSession(const MapOptions& o, const char* argv0)
    : options(o), pluginPath(o.plugin.empty() ? DefaultPluginPath(argv0) : o.plugin)
{
    const std::string& path = pluginPath;
    if (path == "-")
        throw BadInput("--plugin: -: the library is opened from a file as the host opens it, "
                       "not read from standard input; give its path");
    std::string error;
    library = sim::scene::PluginLibrary::Open(path, error);
    if (!library) {
        // A library named on the command line is a bad argument; the one
        // next to the tool missing or broken means the tool cannot work.
        if (o.plugin.empty())
            throw WorkFailed(error);
        throw BadInput("--plugin: " + error);
    }

    if (o.Particles())
        shaded.reset(new sim::shading::ParticleSystem(o.particleAge.value_or(-1),
                                             o.particleLife.value_or(-1),
                                             o.particleSize.value_or(0.0f)));
    else
        shaded.reset(new sim::shading::PlainObject());
    time = o.time.value_or(0);

    Made first = Make();
    roots = std::move(first.roots);
    map = first.map;
}

MapSession::~MapSession() = default;

GradientMap* MapSession::AnotherMap()
{
    Made another = Make();
    more.push_back(std::move(another.roots));
    return another.map;
}

MapSession::Made MapSession::Make()
{
    Made m = options.scene.empty() ? Create() : LoadScene(options.scene);
    Apply(m.map, options);
    return m;
}

MapSession::Made MapSession::Create()
{
    // As the host does: class 0 of the library, made by its descriptor.
    ClassDesc* desc = library->libClassDesc(0);
    if (!desc)
        throw WorkFailed(pluginPath + ": LibClassDesc(0) gives no class");
    if (desc->SuperClassID() != TEXMAP_CLASS_ID || desc->ClassID() != SOMBRIL_CLASS_ID)
        throw WorkFailed(pluginPath + ": class 0 is \"" + desc->ClassName() +
                         "\", not the Sombril map");
    // Create answers the object as the host's Animatable.
    Animatable* made = static_cast<Animatable*>(desc->Create(FALSE));
    if (!made)
        throw WorkFailed(pluginPath + ": the class descriptor made no map");
    Made m;
    m.roots.reset(new std::vector<ReferenceTarget*>{static_cast<ReferenceTarget*>(made)});
    m.map = GradientMap::Of(m.roots->front());
    if (!m.map)
        throw WorkFailed(pluginPath + ": the class descriptor made no Sombril map");
    return m;
}

MapSession::Made MapSession::LoadScene(const std::string& path)
{
    std::vector<ReferenceTarget*> loaded;
    std::string error;
    if (path == "-") {
        // Standard input is read once; a further map is loaded from the
        // same bytes.
        if (!sceneRead) {
            const std::string text =
                ReadStandardInput(sim::scene::SCENE_MAX_SIZE, "a scene of maps");
            sceneBytes.assign(text.begin(), text.end());
            sceneRead = true;
        }
        if (!sim::scene::LoadSceneBytes(sceneBytes, "<stdin>", loaded, error))
            throw BadInput(error);
    } else if (!sim::scene::LoadScene(path, loaded, error)) {
        throw BadInput(error);
    }
    Made m;
    m.roots.reset(new std::vector<ReferenceTarget*>(std::move(loaded)));
    ReferenceTarget* found = sim::scene::FindFirst(*m.roots, TEXMAP_CLASS_ID, SOMBRIL_CLASS_ID);
    if (!found)
        throw BadInput(InputName(path) + ": the scene holds no Sombril map");
    m.map = GradientMap::Of(found);
    return m;
}

void MapSession::Apply(GradientMap* map, const MapOptions& o)
{
    // Through the host's paths: the keys as a scene's chunks, the function
    // and the intensity as values of the parameter block at time 0, which
    // tells the map. After each change the map's dependents learn of it and
    // its viewport texture goes, as after the Setup page's and the editor's
    // edits; there is no material editor whose sample would be re-rendered.
    if (!o.gradient.empty()) {
        // The reader checks the whole file before any key is given.
        KeyTable keys{};
        ReadKeys(o.gradient, keys);
        LoadKeys(map, keys);
        Changed(map);
    }
    if (!o.function.empty()) {
        // All six flags, the chosen one 1, in the order the Setup page
        // writes its radio buttons.
        IParamBlock* block = ParameterBlock(map, "--function");
        for (const GradientFunction& f : GRADIENT_FUNCTIONS)
            block->SetValue(f.param, 0, o.function == f.name ? 1 : 0);
        Changed(map);
    }
    if (o.intensity) {
        ParameterBlock(map, "--intensity")->SetValue(PB_INTENSITY, 0, *o.intensity);
        Changed(map);
    }
}

std::unique_ptr<OutputFile> SceneOutput(const MapOptions& o)
{
    if (o.saveScene.empty())
        return nullptr;
    return std::make_unique<OutputFile>(o.saveScene);
}

std::vector<RunFile> MapInputs(const MapOptions& o)
{
    return {{"--plugin", o.plugin}, {"--gradient", o.gradient}, {"--scene", o.scene}};
}

std::vector<RunFile> MapOutputs(const MapOptions& o)
{
    return {{"--save-scene", o.saveScene}};
}

void MapSession::WriteScene(OutputFile& out) const
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!sim::scene::EncodeScene({map}, out.Path(), bytes, error))
        throw WorkFailed(error);
    std::fwrite(bytes.data(), 1, bytes.size(), out.Stream());
}

void MapSession::Update()
{
    Interval valid = FOREVER;
    map->Update(time, valid);
}

void MapSession::Prepare(sim::shading::SimShadeContext& sc, float u, float v, float du, float dv) const
{
    sc.u = u;
    sc.v = v;
    sc.du = du;
    sc.dv = dv;
    sc.time = time;
    sc.evalObject = shaded.get();
    sc.mtlNum = 0;
    sc.dPdu = Point3(1.0f, 0.0f, 0.0f);
    sc.dPdv = Point3(0.0f, 1.0f, 0.0f);
}

} // namespace sombril::app
