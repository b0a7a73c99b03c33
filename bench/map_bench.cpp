// The map as the host drives it: the plug-in opened with the stand-in's
// loader, maps made by its class descriptor, samples through the stand-in's
// coordinate generator, viewport bitmaps through its bitmap manager, the
// gradient editor painted on the stand-in's GDI, gradient files and scenes.
// Each query is paired with its own empty-table path (the same calls
// between host and map, no flag read, no lookup), each viewport bitmap with
// a plain fill through the same host calls, plus the interpolation
// arithmetic at every pixel where a row cannot be reused.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "bench/floors.h"
#include "bench/inputs.h"
#include "bench/paired.h"
#include "gradient/gradientfile.h"
#include "host/bitmap.h"
#include "host/classdesc.h"
#include "host/win32.h"
#include "sim/shading/bitmaps.h"
#include "sim/ui/mtleditor.h"
#include "sim/scene/plugin_loader.h"
#include "sim/scene/scene.h"
#include "sim/scene/streams.h"
#include "sim/shading/shadecontext.h"
#include "sim/shading/uvgen.h"
#include "texmap/functions.h"
#include "texmap/gradientmap.h"
#include "ui/setupface.h"

namespace sombril::bench {
namespace {

const Class_ID GRADIENT_ID(GRADIENT_CLASS_ID_A, GRADIENT_CLASS_ID_B);

sim::scene::PluginLibrary* theLibrary = nullptr;
std::string theScratchDir;

struct MapDeleter {
    void operator()(GradientMap* m) const
    {
        if (m)
            m->DeleteThis();
    }
};
using MapPtr = std::shared_ptr<GradientMap>;

// A map made as the host makes one, updated for time 0, with n keys (none
// for 0: the empty table).
MapPtr NewMap(int32_t n, bool sorted)
{
    ClassDesc* const desc = theLibrary->Find(TEXMAP_CLASS_ID, GRADIENT_ID);
    auto* const t = desc ? static_cast<ReferenceTarget*>(static_cast<Animatable*>(desc->Create(FALSE)))
                         : nullptr;
    if (!t || t->ClassID() != GRADIENT_ID) {
        std::fprintf(stderr, "map_bench: the plug-in makes no Sombril map\n");
        std::exit(1);
    }
    MapPtr map(GradientMap::Of(t), MapDeleter());
    // The keys as a scene gives them.
    KeyTable keys = map->Keys();
    if (n > 0)
        FillTable(keys, n, sorted);
    else
        keys.count = 0;
    if (LoadKeyChunks<sim::scene::MemorySave, sim::scene::MemoryLoad>(*map, keys) != IO_OK) {
        std::fprintf(stderr, "map_bench: the map refuses %d keys\n", static_cast<int>(n));
        std::exit(1);
    }
    Interval valid = FOREVER;
    map->Update(0, valid);
    return map;
}

// Hands its generator's sampler on: what the map gives the generator to
// call back is caught as the host's generator receives it.
class SamplerCatcher : public sim::shading::StdUVGen {
public:
    AColor EvalUVMap(ShadeContext& sc, MapSampler* samp, BOOL filter) override
    {
        caught = samp;
        return StdUVGen::EvalUVMap(sc, samp, filter);
    }
    MapSampler* caught = nullptr;
};

// The map's sampler, caught in one sample with the catcher in place of the
// map's own generator, which is put back at once.
MapSampler* SamplerOf(GradientMap& map)
{
    RefTargetHandle generator = map.GetReference(REF_UVGEN);
    SamplerCatcher* catcher = new SamplerCatcher;
    map.ReplaceReference(REF_UVGEN, catcher, FALSE);
    sim::shading::SimShadeContext sc;
    map.EvalColor(sc);
    MapSampler* sampler = catcher->caught;
    map.ReplaceReference(REF_UVGEN, generator, TRUE);
    if (!sampler) {
        std::fprintf(stderr, "map_bench: the map hands its generator no sampler\n");
        std::exit(1);
    }
    return sampler;
}

std::string Config(int32_t n, bool sorted, Order order)
{
    return std::to_string(n) + " keys " + (sorted ? "sorted" : "unsorted") + ", " + OrderName(order);
}

// ---------------------------------------------------------------- samples

enum class Query { COLOUR, MONO, BUMP, SAMPLER };

const char* QueryName(Query q)
{
    return q == Query::COLOUR ? "EvalColor" : q == Query::MONO ? "EvalMono"
                                          : q == Query::BUMP ? "EvalNormalPerturb"
                                                             : "ColorSample";
}

// One query per position, u from the stream and v 0.5, through the host's
// path: the map's Eval* (the generator, then the sampler), or the sampler
// alone as the generator calls it.
Side QuerySide(const std::string& name, MapPtr map, Query q, Order order)
{
    auto stream = std::make_shared<PositionStream>(order);
    auto sc = std::make_shared<sim::shading::SimShadeContext>();
    sc->v = 0.5f;
    sc->du = sc->dv = 1.0f / 512.0f;
    sc->dPdu = Point3(1.0f, 0.0f, 0.0f);
    sc->dPdv = Point3(0.0f, 1.0f, 0.0f);
    MapSampler* const samplerOf = q == Query::SAMPLER ? SamplerOf(*map) : nullptr;
    return Side{name,
                [map, q, stream, sc, samplerOf] {
                    const double* d;
                    const float* u;
                    stream->Next(&d, &u);
                    // Seen only as the host sees them: every call goes
                    // through a table.
                    Texmap* tex = map.get();
                    MapSampler* sampler = samplerOf;
                    Opaque(tex);
                    Opaque(sampler);
                    for (std::size_t i = 0; i < BATCH; ++i) {
                        sc->u = u[i];
                        switch (q) {
                        case Query::COLOUR:
                            Consume(tex->EvalColor(*sc));
                            break;
                        case Query::MONO:
                            Consume(tex->EvalMono(*sc));
                            break;
                        case Query::BUMP:
                            Consume(tex->EvalNormalPerturb(*sc));
                            break;
                        case Query::SAMPLER:
                            Consume(sampler->SampleFilter(*sc, u[i], 0.5f, 0.0f, 0.0f));
                            break;
                        }
                    }
                },
                static_cast<double>(BATCH)};
}

void RegisterQueries()
{
    const Order orders[] = {Order::REPLAYED, Order::RANDOM, Order::SCANLINE};
    struct Target {
        Query q;
        double ratio; // every table, every order
    };
    const Target targets[] = {
        {Query::COLOUR, 4.0}, {Query::MONO, 4.0}, {Query::BUMP, 3.0}, {Query::SAMPLER, 0.0}};
    MapPtr empty = NewMap(0, true);
    for (const Target& t : targets)
        for (int32_t n : {4, 499})
            for (bool sorted : {true, false}) {
                MapPtr map = NewMap(n, sorted);
                for (Order order : orders) {
                    const std::string query = QueryName(t.q);
                    AddPair(query + ", " + Config(n, sorted, order) + " / " + query + "Empty",
                            QuerySide(query, map, t.q, order),
                            QuerySide(query + "Empty", empty, t.q, order), t.ratio);
                }
            }
}

// ---------------------------------------------------------------- viewport

constexpr int VIEWPORT_SIZE = 512;

// The one flag of f set, as the Setup page's radio buttons leave them.
void ChooseFunction(GradientMap& map, const GradientFunction& f)
{
    IParamBlock* block = static_cast<IParamBlock*>(map.GetReference(REF_PBLOCK));
    for (const GradientFunction& g : GRADIENT_FUNCTIONS)
        block->SetValue(g.param, 0, &g == &f ? 1 : 0);
}

// Handles dropped by DiscardTexHandle keep their pixels in the stand-in
// until its bitmap state is reset; both sides of a viewport pair reset it
// after each bitmap, so that both free what they made.
Side ViewportSide(MapPtr map, const GradientFunction& f)
{
    auto maker = std::make_shared<sim::shading::TexHandleMakerImpl>(VIEWPORT_SIZE);
    return Side{std::string("Viewport ") + f.label,
                [map, &f, maker] {
                    ChooseFunction(*map, f);
                    map->ActivateTexDisplay(FALSE);
                    DWORD handle = map->GetActiveTexHandle(0, *maker);
                    Consume(handle);
                    map->ActivateTexDisplay(FALSE);
                    sim::shading::ResetBitmapState();
                },
                static_cast<double>(VIEWPORT_SIZE) * VIEWPORT_SIZE};
}

// The same host calls as the bitmap with one constant colour: create the
// bitmap, put every row from a row allocated once, make the handle, delete
// both.
void PlainFill(sim::shading::TexHandleMakerImpl& maker, const std::vector<BMM_Color_64>& row)
{
    BitmapInfo bi;
    bi.SetName("GMpTemp");
    bi.SetWidth(VIEWPORT_SIZE);
    bi.SetHeight(VIEWPORT_SIZE);
    bi.SetType(BMM_TRUE_32);
    Bitmap* const bm = TheManager->Create(&bi);
    for (int y = 0; y < VIEWPORT_SIZE; ++y)
        bm->PutPixels(0, y, VIEWPORT_SIZE, const_cast<BMM_Color_64*>(row.data()));
    TexHandle* const handle = maker.CreateHandle(bm, 0, 0);
    bm->DeleteThis();
    handle->DeleteThis();
    sim::shading::ResetBitmapState();
}

// The fill, and with a floor the interpolation arithmetic at every pixel's
// u as the builder accumulates it: the plainer arithmetic of one segment
// (InterpOnly, the older floor, with u accumulated anew in every row), or
// the lookup's own on one record (InterpTight) at the u of each column,
// accumulated once as the builder does.
enum class PixelFloor { NONE, INTERP_ONLY, INTERP_TIGHT };

Side PlainFillSide(PixelFloor floor)
{
    auto maker = std::make_shared<sim::shading::TexHandleMakerImpl>(VIEWPORT_SIZE);
    auto row = std::make_shared<std::vector<BMM_Color_64>>(VIEWPORT_SIZE, BMM_Color_64{0, 0, 51400, 65535});
    auto us = std::make_shared<std::vector<double>>();
    const float step = static_cast<float>(1.0 / VIEWPORT_SIZE);
    float u = 0.0f;
    for (int x = 0; x < VIEWPORT_SIZE; ++x) {
        us->push_back(static_cast<double>(u));
        u = static_cast<float>(static_cast<double>(u) + static_cast<double>(step));
    }
    const Segment* s = &DefaultSegment();
    const TightRecord* r = &DefaultTightRecord();
    const char* name = floor == PixelFloor::NONE          ? "PlainFill"
                       : floor == PixelFloor::INTERP_ONLY ? "PlainFill + InterpOnly"
                                                          : "PlainFill + InterpTight";
    return Side{name,
                [maker, row, us, floor, s, r, step] {
                    PlainFill(*maker, *row);
                    if (floor == PixelFloor::INTERP_TIGHT) {
                        const double* column = us->data();
                        for (int y = 0; y < VIEWPORT_SIZE; ++y)
                            for (int x = 0; x < VIEWPORT_SIZE; ++x)
                                Consume(InterpTight(*r, column[x]));
                    } else if (floor == PixelFloor::INTERP_ONLY) {
                        for (int y = 0; y < VIEWPORT_SIZE; ++y) {
                            float v = 0.0f;
                            for (int x = 0; x < VIEWPORT_SIZE; ++x) {
                                Consume(InterpOnly(*s, static_cast<double>(v)));
                                v = static_cast<float>(static_cast<double>(v) + static_cast<double>(step));
                            }
                        }
                    }
                },
                static_cast<double>(VIEWPORT_SIZE) * VIEWPORT_SIZE};
}

void RegisterViewport()
{
    const std::string size = std::to_string(VIEWPORT_SIZE) + "x" + std::to_string(VIEWPORT_SIZE);
    struct Row {
        const char* function;
        int32_t keys;
        PixelFloor floor;
        double target;
    };
    // The functions of one coordinate against the fill alone; those of both
    // against the fill plus the lookup's arithmetic at every pixel, and
    // against the older floor of the plainer arithmetic, kept to compare.
    const Row rows[] = {
        {"horizontal", 4, PixelFloor::NONE, 1.1},
        {"horizontal", 499, PixelFloor::NONE, 1.1},
        {"vertical", 4, PixelFloor::NONE, 1.1},
        {"vertical", 499, PixelFloor::NONE, 1.1},
        {"diagonal", 4, PixelFloor::INTERP_TIGHT, 1.3},
        {"radial", 4, PixelFloor::INTERP_TIGHT, 1.3},
        {"encase", 4, PixelFloor::INTERP_TIGHT, 1.3},
        {"cubic", 4, PixelFloor::INTERP_TIGHT, 1.3},
        {"diagonal", 499, PixelFloor::INTERP_TIGHT, 1.3},
        {"diagonal", 4, PixelFloor::INTERP_ONLY, 0.0},
        {"radial", 4, PixelFloor::INTERP_ONLY, 0.0},
        {"encase", 4, PixelFloor::INTERP_ONLY, 0.0},
        {"cubic", 4, PixelFloor::INTERP_ONLY, 0.0},
    };
    for (const Row& r : rows) {
        Side floor = PlainFillSide(r.floor);
        const GradientFunction& f = *FunctionNamed(r.function);
        const std::string label = std::string("Viewport ") + size + " " + f.label + ", " +
                                  std::to_string(r.keys) + " keys / " + floor.name;
        AddPair(label, ViewportSide(NewMap(r.keys, true), f), std::move(floor), r.target);
    }
}

// ---------------------------------------------------------------- host share

// Each function's flag from the block, the calls written out one after the
// other as the table lists them (no loop between them).
template <std::size_t... F>
void ReadFlags(IParamBlock* pb, int (&flags)[GRADIENT_NUM_FUNCTIONS], Interval& scratch,
               std::index_sequence<F...>)
{
    (pb->GetValue(GRADIENT_FUNCTIONS[F].param, 0, flags[F], scratch), ...);
}

// The six flag reads of a sample, each its own call into the parameter
// block with one scratch interval.
Side ParamReadsSide()
{
    MapPtr map = NewMap(0, true);
    return Side{"ParamReads",
                [map] {
                    IParamBlock* pb = static_cast<IParamBlock*>(map->GetReference(REF_PBLOCK));
                    Opaque(pb);
                    for (std::size_t i = 0; i < BATCH; ++i) {
                        int flags[GRADIENT_NUM_FUNCTIONS];
                        Interval scratch = FOREVER;
                        ReadFlags(pb, flags, scratch,
                                  std::make_index_sequence<GRADIENT_NUM_FUNCTIONS>());
                        Consume(flags);
                    }
                },
                static_cast<double>(BATCH)};
}

// ---------------------------------------------------------------- editor

// The whole gradient editor painted anew on the stand-in's GDI, its Setup
// page opened in the stand-in material editor as the host opens it.
Side EditorRepaintSide(int32_t n)
{
    struct Editor {
        MapPtr map;
        sim::ui::MaterialEditor editor;
        HWND hwnd = nullptr;
    };
    auto e = std::make_shared<Editor>();
    e->map = NewMap(n, true);
    if (!e->editor.Open(e->map.get())) {
        std::fprintf(stderr, "map_bench: the map gives no Setup page\n");
        std::exit(1);
    }
    e->hwnd = GradientEditorWindow(e->editor.FindPage(GRADIENT_PAGE_TITLE));
    e->editor.Pump();
    return Side{"EditorRepaint",
                [e] {
                    InvalidateRect(e->hwnd, nullptr, FALSE);
                    UpdateWindow(e->hwnd);
                },
                1.0};
}

// ---------------------------------------------------------------- files

std::string ScratchPath(const char* name)
{
    return theScratchDir + "/" + name;
}

void Fail(const std::string& what)
{
    std::fprintf(stderr, "map_bench: %s\n", what.c_str());
    std::exit(1);
}

Side GradientFileSaveSide(int32_t n)
{
    auto keys = std::make_shared<KeyTable>();
    FillTable(*keys, n, true);
    const std::string path = ScratchPath("save.tg");
    return Side{"GradientFileSave",
                [keys, path] {
                    char err[512];
                    if (!WriteGradientFile(path.c_str(), *keys, err, sizeof err))
                        Fail(err);
                },
                1.0};
}

Side GradientFileLoadSide(int32_t n)
{
    auto keys = std::make_shared<KeyTable>();
    FillTable(*keys, n, true);
    const std::string path = ScratchPath("load.tg");
    char err[512];
    if (!WriteGradientFile(path.c_str(), *keys, err, sizeof err))
        Fail(err);
    return Side{"GradientFileLoad",
                [keys, path] {
                    char error[512];
                    if (!ReadGradientFile(path.c_str(), *keys, error, sizeof error))
                        Fail(error);
                },
                1.0};
}

Side SceneSaveSide(int32_t n)
{
    MapPtr map = NewMap(n, true);
    const std::string path = ScratchPath("save.scene");
    return Side{"SceneSave",
                [map, path] {
                    std::string err;
                    if (!sim::scene::SaveScene(path, {map.get()}, err))
                        Fail(err);
                },
                1.0};
}

Side SceneLoadSide(int32_t n)
{
    MapPtr map = NewMap(n, true);
    const std::string path = ScratchPath("load.scene");
    std::string err;
    if (!sim::scene::SaveScene(path, {map.get()}, err))
        Fail(err);
    return Side{"SceneLoad",
                [path] {
                    std::vector<ReferenceTarget*> roots;
                    std::string error;
                    if (!sim::scene::LoadScene(path, roots, error))
                        Fail(error);
                    for (ReferenceTarget* t : roots)
                        if (t)
                            t->DeleteThis();
                },
                1.0};
}

void RegisterTimings()
{
    AddTiming("ParamReads, per sample", ParamReadsSide());
    for (int32_t n : {4, 499}) {
        const std::string keys = ", " + std::to_string(n) + " keys";
        AddTiming("EditorRepaint" + keys, EditorRepaintSide(n));
        AddTiming("GradientFileSave" + keys, GradientFileSaveSide(n));
        AddTiming("GradientFileLoad" + keys, GradientFileLoadSide(n));
        AddTiming("SceneSave" + keys, SceneSaveSide(n));
        AddTiming("SceneLoad" + keys, SceneLoadSide(n));
    }
}

} // namespace
} // namespace sombril::bench

int main(int argc, char** argv)
{
    using namespace sombril::bench;
    std::string error;
    std::unique_ptr<sim::scene::PluginLibrary> library =
        sim::scene::PluginLibrary::Open(sim::scene::PluginPathNextTo(argv[0]), error);
    if (!library) {
        std::fprintf(stderr, "map_bench: %s\n", error.c_str());
        return 1;
    }
    theLibrary = library.get();

    std::error_code ec;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path(ec) /
        ("sombril-bench-" + std::to_string(std::filesystem::file_time_type::clock::now()
                                               .time_since_epoch()
                                               .count()));
    if (ec || !std::filesystem::create_directory(dir, ec)) {
        std::fprintf(stderr, "map_bench: cannot make a scratch folder: %s\n", ec.message().c_str());
        return 1;
    }
    theScratchDir = dir.string();

    int code = 0;
    {
        RegisterQueries();
        RegisterViewport();
        RegisterTimings();
        code = RunRegistered(argc, argv);
        ClearRegistered(); // the maps go before their library
    }
    std::filesystem::remove_all(dir, ec);
    return code;
}
