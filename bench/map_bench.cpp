// The map as the host drives it: the plug-in opened with the stand-in's
// loader, maps made by its class descriptor, samples through the stand-in's
// coordinate generator, viewport bitmaps through its bitmap manager, the
// gradient editor painted on the stand-in's GDI, gradient files and scenes.
// Each hot path has its floor in the same run: the lookup called directly on
// the map's own key table with the same positions, and a plain fill of a
// bitmap of the same size through the same host calls.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/inputs.h"
#include "gradient/gradientfile.h"
#include "host/bitmap.h"
#include "host/classdesc.h"
#include "host/win32.h"
#include "sim/shading/bitmaps.h"
#include "sim/ui/mtleditor.h"
#include "sim/scene/plugin_loader.h"
#include "sim/scene/scene.h"
#include "sim/shading/shadecontext.h"
#include "texmap/wiremap.h"
#include "ui/gradientdlg.h"

namespace sombril_bench {
namespace {

const Class_ID GRADIENT_ID(0x2623211c, 0x7f9a026b);

sim::PluginLibrary* theLibrary = nullptr;
std::string theScratchDir;

struct MapDeleter {
    void operator()(GradientTexmap* m) const
    {
        if (m)
            m->DeleteThis();
    }
};
using MapPtr = std::unique_ptr<GradientTexmap, MapDeleter>;

// A map made as the host makes one, updated for time 0, with n keys (the
// default gradient for 0).
MapPtr NewMap(benchmark::State& state, int32_t n, bool sorted)
{
    ClassDesc* const desc = theLibrary->Find(TEXMAP_CLASS_ID, GRADIENT_ID);
    auto* const t = desc ? static_cast<ReferenceTarget*>(static_cast<Animatable*>(desc->Create(FALSE)))
                         : nullptr;
    if (!t || t->ClassID() != GRADIENT_ID) {
        state.SkipWithError("the plug-in makes no Sombril map");
        return nullptr;
    }
    MapPtr map(static_cast<GradientTexmap*>(t));
    if (n > 0)
        FillTable(map->keys, n, sorted);
    Interval valid = FOREVER;
    map->Update(0, valid);
    return map;
}

void SetItems(benchmark::State& state, int64_t perIteration)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * perIteration);
}

void KeyArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"keys", "sorted"});
    for (int64_t sorted : {1, 0})
        for (int64_t n : {4, 499})
            b->Args({n, sorted});
}

// ---------------------------------------------------------------- samples

// Floor of the sample paths: the rendering lookup on the map's own table
// at the positions the Horizontal function gives for the same u.
void BareLookup(benchmark::State& state)
{
    MapPtr map = NewMap(state, static_cast<int32_t>(state.range(0)), state.range(1) != 0);
    if (!map)
        return;
    const Positions& p = SpreadPositions();
    const KeyTable& keys = map->keys;
    for (auto _ : state)
        for (std::size_t i = 0; i < BATCH; ++i)
            Consume(GradientLookup(keys, static_cast<double>(p.u[i])));
    SetItems(state, BATCH);
}
BENCHMARK(BareLookup)->Apply(KeyArgs);

// What ColorAt costs inside a colour sample: the sampler called as the
// coordinate generator calls it.
void ColorSample(benchmark::State& state)
{
    MapPtr map = NewMap(state, static_cast<int32_t>(state.range(0)), state.range(1) != 0);
    if (!map)
        return;
    MapSampler* sampler = &map->sampler;
    // Seen only as the host's MapSampler: every call goes through its table.
    benchmark::DoNotOptimize(sampler);
    sim::SimShadeContext sc;
    const Positions& p = SpreadPositions();
    for (auto _ : state)
        for (std::size_t i = 0; i < BATCH; ++i)
            Consume(sampler->SampleFilter(sc, p.u[i], 0.5f, 0.0f, 0.0f));
    SetItems(state, BATCH);
}
BENCHMARK(ColorSample)->Apply(KeyArgs);

void EvalColor(benchmark::State& state)
{
    MapPtr map = NewMap(state, static_cast<int32_t>(state.range(0)), state.range(1) != 0);
    if (!map)
        return;
    sim::SimShadeContext sc;
    sc.v = 0.5f;
    const Positions& p = SpreadPositions();
    for (auto _ : state)
        for (std::size_t i = 0; i < BATCH; ++i) {
            sc.u = p.u[i];
            Consume(map->EvalColor(sc));
        }
    SetItems(state, BATCH);
}
BENCHMARK(EvalColor)->Apply(KeyArgs);

void EvalMono(benchmark::State& state)
{
    MapPtr map = NewMap(state, static_cast<int32_t>(state.range(0)), state.range(1) != 0);
    if (!map)
        return;
    sim::SimShadeContext sc;
    sc.v = 0.5f;
    const Positions& p = SpreadPositions();
    for (auto _ : state)
        for (std::size_t i = 0; i < BATCH; ++i) {
            sc.u = p.u[i];
            float m = map->EvalMono(sc);
            benchmark::DoNotOptimize(m);
        }
    SetItems(state, BATCH);
}
BENCHMARK(EvalMono)->Apply(KeyArgs);

// Four mono samples per bump query (the generator's central differences).
void EvalNormalPerturb(benchmark::State& state)
{
    MapPtr map = NewMap(state, static_cast<int32_t>(state.range(0)), state.range(1) != 0);
    if (!map)
        return;
    sim::SimShadeContext sc;
    sc.v = 0.5f;
    sc.du = sc.dv = 1.0f / 512.0f;
    sc.dPdu = Point3(1.0f, 0.0f, 0.0f);
    sc.dPdv = Point3(0.0f, 1.0f, 0.0f);
    const Positions& p = SpreadPositions();
    for (auto _ : state)
        for (std::size_t i = 0; i < BATCH; ++i) {
            sc.u = p.u[i];
            Point3 n = map->EvalNormalPerturb(sc);
            benchmark::DoNotOptimize(n);
        }
    SetItems(state, BATCH);
}
BENCHMARK(EvalNormalPerturb)->Apply(KeyArgs);

// What the host's side of a colour sample costs without the lookup, to
// read the sample paths against: the six flag reads every sample makes
// (each with its own call into the parameter block, one scratch interval),
// and EvalColor on an empty table, which goes through the coordinate
// generator and the sampler but reads no flag and looks nothing up.
void ParamReads(benchmark::State& state)
{
    MapPtr map = NewMap(state, 0, true);
    if (!map)
        return;
    IParamBlock* const pb = map->pblock;
    for (auto _ : state)
        for (std::size_t i = 0; i < BATCH; ++i) {
            int flags[6];
            Interval scratch = FOREVER;
            pb->GetValue(PB_RADIAL, 0, flags[0], scratch);
            pb->GetValue(PB_DIAGONAL, 0, flags[1], scratch);
            pb->GetValue(PB_CUBIC, 0, flags[2], scratch);
            pb->GetValue(PB_HORIZONTAL, 0, flags[3], scratch);
            pb->GetValue(PB_VERTICAL, 0, flags[4], scratch);
            pb->GetValue(PB_ENCASE, 0, flags[5], scratch);
            benchmark::DoNotOptimize(flags);
        }
    SetItems(state, BATCH);
}
BENCHMARK(ParamReads);

void EvalColorEmpty(benchmark::State& state)
{
    MapPtr map = NewMap(state, 0, true);
    if (!map)
        return;
    map->keys.count = 0;
    map->keys.KeysChanged();
    sim::SimShadeContext sc;
    sc.v = 0.5f;
    const Positions& p = SpreadPositions();
    for (auto _ : state)
        for (std::size_t i = 0; i < BATCH; ++i) {
            sc.u = p.u[i];
            Consume(map->EvalColor(sc));
        }
    SetItems(state, BATCH);
}
BENCHMARK(EvalColorEmpty);

// The ten virtual calls of a colour sample (the host's EvalColor of the map,
// the map's EvalUVMap of its generator, the generator's UVW and DUVW of the
// context and its SampleFilter of the sampler, the six flag reads), each
// made here on the same object to a function that answers at once: the
// map's SupportTexDisplay, the generator's SymFlags, the context's own UVW
// and DUVW, the sampler's SetTileNumbers, the block's GetParameterType of
// each flag. What the calls alone cost, which no sample path can go below.
void HostCalls(benchmark::State& state)
{
    MapPtr map = NewMap(state, 0, true);
    if (!map)
        return;
    // Seen only as the host sees them: every call goes through a table.
    Texmap* tex = map.get();
    UVGen* gen = map->uvGen;
    MapSampler* sampler = &map->sampler;
    IParamBlock* pb = map->pblock;
    benchmark::DoNotOptimize(tex);
    benchmark::DoNotOptimize(gen);
    benchmark::DoNotOptimize(sampler);
    benchmark::DoNotOptimize(pb);
    sim::SimShadeContext context;
    ShadeContext* sc = &context;
    benchmark::DoNotOptimize(sc);
    const Positions& p = SpreadPositions();
    for (auto _ : state)
        for (std::size_t i = 0; i < BATCH; ++i) {
            context.u = p.u[i];
            int answers = tex->SupportTexDisplay() + gen->SymFlags();
            const Point3 uvw = sc->UVW(1);
            const Point3 duvw = sc->DUVW(1);
            sampler->SetTileNumbers(0, 0);
            for (int flag = PB_RADIAL; flag <= PB_ENCASE; ++flag) // the six flags
                answers += pb->GetParameterType(flag);
            benchmark::DoNotOptimize(answers);
            benchmark::DoNotOptimize(uvw);
            benchmark::DoNotOptimize(duvw);
        }
    SetItems(state, BATCH);
}
BENCHMARK(HostCalls);

// ---------------------------------------------------------------- viewport

void SizeArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"size", "keys"});
    for (int64_t size : {64, 256, 512})
        b->Args({size, 4});
    b->Args({512, 499});
    b->Unit(benchmark::kMicrosecond);
}

// Handles dropped by DiscardTexHandle stay readable in the stand-in until
// its bitmap state is reset; resetting outside the timing keeps memory flat.
void DropDeletedHandles(benchmark::State& state)
{
    state.PauseTiming();
    sim::ResetBitmapState();
    state.ResumeTiming();
}

// The viewport bitmap built anew after a discard, as the viewport asks for
// it after every edit.
void Viewport(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    MapPtr map = NewMap(state, static_cast<int32_t>(state.range(1)), true);
    if (!map)
        return;
    sim::TexHandleMakerImpl maker(size);
    for (auto _ : state) {
        map->ActivateTexDisplay(FALSE);
        DWORD handle = map->GetActiveTexHandle(0, maker);
        benchmark::DoNotOptimize(handle);
        DropDeletedHandles(state);
    }
    map->ActivateTexDisplay(FALSE);
    sim::ResetBitmapState();
    SetItems(state, static_cast<int64_t>(size) * size);
}
BENCHMARK(Viewport)->Apply(SizeArgs);

// Floor of the bitmap: the same host calls with a constant colour (create
// the bitmap, put every row, make the handle, delete the bitmap).
void PlainFill(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    sim::TexHandleMakerImpl maker(size);
    std::vector<BMM_Color_64> row(static_cast<std::size_t>(size), BMM_Color_64{0, 0, 51400, 65535});
    for (auto _ : state) {
        BitmapInfo bi;
        bi.SetName("GMpTemp");
        bi.SetWidth(size);
        bi.SetHeight(size);
        bi.SetType(BMM_TRUE_32);
        Bitmap* const bm = TheManager->Create(&bi);
        for (int y = 0; y < size; ++y)
            bm->PutPixels(0, y, size, row.data());
        TexHandle* const handle = maker.CreateHandle(bm, 0, 0);
        bm->DeleteThis();
        handle->DeleteThis();
        DropDeletedHandles(state);
    }
    sim::ResetBitmapState();
    SetItems(state, static_cast<int64_t>(size) * size);
}
BENCHMARK(PlainFill)->Apply(SizeArgs);

// Floor of the bitmap's colours: the viewport lookup on the map's table at
// the very positions the builder samples (u from 0 in steps of 1/size, each
// sum rounded to a 32-bit float), size x size of them.
void ViewportLookups(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    MapPtr map = NewMap(state, static_cast<int32_t>(state.range(1)), true);
    if (!map)
        return;
    const float step = static_cast<float>(1.0 / size);
    const KeyTable& keys = map->keys;
    for (auto _ : state)
        for (int y = 0; y < size; ++y) {
            float u = 0.0f;
            for (int x = 0; x < size; ++x) {
                Consume(GradientLookupClamped(keys, static_cast<double>(u)));
                u = static_cast<float>(static_cast<double>(u) + static_cast<double>(step));
            }
        }
    SetItems(state, static_cast<int64_t>(size) * size);
}
BENCHMARK(ViewportLookups)->Apply(SizeArgs);

// ---------------------------------------------------------------- editor

// The whole gradient editor painted anew on the stand-in's GDI, its Setup
// page opened in the stand-in material editor as the host opens it.
void EditorRepaint(benchmark::State& state)
{
    MapPtr map = NewMap(state, static_cast<int32_t>(state.range(0)), true);
    if (!map)
        return;
    {
        sim::MaterialEditor editor;
        if (!editor.Open(map.get())) {
            state.SkipWithError("the map gives no Setup page");
            return;
        }
        const HWND hwnd = static_cast<GradientDlg*>(editor.Dialog())->hEditor;
        editor.Pump();
        for (auto _ : state) {
            InvalidateRect(hwnd, nullptr, FALSE);
            UpdateWindow(hwnd);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(EditorRepaint)->ArgName("keys")->Arg(4)->Arg(499)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- files

std::string ScratchPath(const char* name)
{
    return theScratchDir + "/" + name;
}

void GradientFileSave(benchmark::State& state)
{
    auto keys = std::make_unique<KeyTable>();
    FillTable(*keys, static_cast<int32_t>(state.range(0)), true);
    const std::string path = ScratchPath("save.tg");
    char err[512];
    for (auto _ : state)
        if (!WriteGradientFile(path.c_str(), *keys, err, sizeof err)) {
            state.SkipWithError(err);
            break;
        }
}
BENCHMARK(GradientFileSave)->ArgName("keys")->Arg(4)->Arg(499)->Unit(benchmark::kMicrosecond);

void GradientFileLoad(benchmark::State& state)
{
    auto keys = std::make_unique<KeyTable>();
    FillTable(*keys, static_cast<int32_t>(state.range(0)), true);
    const std::string path = ScratchPath("load.tg");
    char err[512];
    if (!WriteGradientFile(path.c_str(), *keys, err, sizeof err)) {
        state.SkipWithError(err);
        return;
    }
    auto loaded = std::make_unique<KeyTable>();
    for (auto _ : state)
        if (!ReadGradientFile(path.c_str(), *loaded, err, sizeof err)) {
            state.SkipWithError(err);
            break;
        }
}
BENCHMARK(GradientFileLoad)->ArgName("keys")->Arg(4)->Arg(499)->Unit(benchmark::kMicrosecond);

void SceneSave(benchmark::State& state)
{
    MapPtr map = NewMap(state, static_cast<int32_t>(state.range(0)), true);
    if (!map)
        return;
    const std::string path = ScratchPath("save.scene");
    const std::vector<ReferenceTarget*> roots{map.get()};
    std::string err;
    for (auto _ : state)
        if (!sim::SaveScene(path, roots, err)) {
            state.SkipWithError(err.c_str());
            break;
        }
}
BENCHMARK(SceneSave)->ArgName("keys")->Arg(4)->Arg(499)->Unit(benchmark::kMicrosecond);

void SceneLoad(benchmark::State& state)
{
    MapPtr map = NewMap(state, static_cast<int32_t>(state.range(0)), true);
    if (!map)
        return;
    const std::string path = ScratchPath("load.scene");
    std::string err;
    if (!sim::SaveScene(path, {map.get()}, err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<ReferenceTarget*> roots;
        if (!sim::LoadScene(path, roots, err)) {
            state.SkipWithError(err.c_str());
            break;
        }
        for (ReferenceTarget* t : roots)
            if (t)
                t->DeleteThis();
    }
}
BENCHMARK(SceneLoad)->ArgName("keys")->Arg(4)->Arg(499)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace sombril_bench

int main(int argc, char** argv)
{
    using namespace sombril_bench;
    std::string error;
    std::unique_ptr<sim::PluginLibrary> library =
        sim::PluginLibrary::Open(sim::PluginPathNextTo(argv[0]), error);
    if (!library) {
        std::fprintf(stderr, "map_bench: %s\n", error.c_str());
        return 1;
    }
    theLibrary = library.get();

    char dir[] = "/tmp/sombril-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        std::perror("map_bench: cannot make a scratch folder");
        return 1;
    }
    theScratchDir = dir;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const char* name : {"save.tg", "load.tg", "save.scene", "load.scene"})
        std::remove(ScratchPath(name).c_str());
    rmdir(dir);
    return 0;
}
