/*
 * Opens the plug-in once per process, makes maps through its class descriptor, and fills, reads
 * and samples those maps for the fuzz targets. OpenPlugin has to run first: it leaves the library
 * in theLibrary, which Plugin checks and NewMap needs to find the descriptor. A map from NewMap is
 * then handed by pointer to the helpers that give it keys, read its reset flag out of its saved
 * chunks, or sample it. ConsumeKeys and PatternTable work on bare key tables and need no library.
 */
#include "fuzz/fuzz_support.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "sim/scene/streams.h"
#include "sim/shading/bitmaps.h"
#include "sim/shading/shadecontext.h"

namespace sombril::fuzz {

namespace {

const Class_ID kGradientClassID(GRADIENT_CLASS_ID_A, GRADIENT_CLASS_ID_B);

sim::scene::PluginLibrary* theLibrary = nullptr;

} // namespace

void OpenPlugin(const char* argv0)
{
    // Opened in the static's own initialisation, so that it is closed at exit
    // before the host's class directory, which the opening fills, goes.
    static std::string error;
    // Initialised on the first call alone, so a later call opens nothing and its argv0 has no
    // effect.
    static const std::unique_ptr<sim::scene::PluginLibrary> library =
        sim::scene::PluginLibrary::Open(sim::scene::PluginPathNextTo(argv0), error);
    if (!library) {
        std::fprintf(stderr, "cannot open the plug-in: %s\n", error.c_str());
        std::abort();
    }
    // A borrowed pointer; the static above keeps ownership until exit.
    theLibrary = library.get();
}

sim::scene::PluginLibrary& Plugin()
{
    FUZZ_CHECK(theLibrary != nullptr);
    return *theLibrary;
}

namespace {

struct TempFolder {
    explicit TempFolder(const char* target)
    {
        std::string name = std::string("/tmp/sombril-fuzz-") + target + "-XXXXXX";
        // mkdtemp writes over the six X's in place and returns a pointer into name, so name must
        // be writable and the result is copied to path before name goes.
        const char* made = mkdtemp(&name[0]);
        FUZZ_CHECK(made != nullptr);
        path = made;
    }
    // rmdir removes only an empty folder, so files still inside would keep it on disk.
    ~TempFolder() { rmdir(path.c_str()); }
    std::string path;
};

} // namespace

const std::string& ScratchFolder(const char* target)
{
    // One folder serves the whole process: the target of the first call names it, and later ones
    // are ignored.
    static const TempFolder folder(target);
    return folder.path;
}

GradientMap* NewMap(bool loading)
{
    ClassDesc* desc = Plugin().Find(TEXMAP_CLASS_ID, kGradientClassID);
    FUZZ_CHECK(desc != nullptr);
    void* made = desc->Create(loading ? TRUE : FALSE);
    GradientMap* map = GradientMap::Of(static_cast<Animatable*>(made));
    FUZZ_CHECK(map != nullptr);
    return map;
}

void GiveKeys(GradientMap* map, const KeyTable& keys)
{
    const IOResult res =
        LoadKeyChunks<sim::scene::MemorySave, sim::scene::MemoryLoad>(*map, keys);
    FUZZ_CHECK(res == IO_OK);
}

int32_t ResetFlagOf(GradientMap* map)
{
    sim::scene::MemorySave out;
    FUZZ_CHECK(map->Save(&out) == IO_OK);
    sim::scene::MemoryLoad in(out.Bytes());
    int32_t flag = 0;
    bool found = false;
    // Chunks with other ids are closed unread; if the flag's chunk came twice, the last would win.
    while (in.OpenChunk() == IO_OK) {
        if (in.CurChunkID() == RESETFLAG_CHUNK) {
            unsigned char word[KEY_WORD_BYTES];
            uint32_t read = 0;
            FUZZ_CHECK(in.Read(word, sizeof word, &read) == IO_OK);
            flag = DecodeWord(word);
            found = true;
        }
        in.CloseChunk();
    }
    FUZZ_CHECK(found);
    return flag;
}

IParamBlock* BlockOf(GradientMap* map)
{
    ReferenceTarget* block = map->GetReference(REF_PBLOCK);
    FUZZ_CHECK(block != nullptr);
    return static_cast<IParamBlock*>(block);
}

void SampleMap(GradientMap* map)
{
    FUZZ_CHECK(map->Keys().IndexCurrent());
    Interval valid = FOREVER;
    map->Update(0, valid);
    const bool empty = map->Keys().count <= 0;

    static const float kCoords[] = {-0.5f, 0.0f, 0.25f, 0.5f, 1.0f, 1.125f};
    sim::shading::SimShadeContext sc;
    sim::shading::PlainObject plain;
    sc.evalObject = &plain;
    for (float u : kCoords)
        for (float v : kCoords) {
            sc.u = u;
            sc.v = v;
            const AColor c = map->EvalColor(sc);
            const float mono = map->EvalMono(sc);
            map->EvalNormalPerturb(sc);
            FUZZ_CHECK(mono >= 0.0f && mono <= 1.0f);
            if (empty) {
                FUZZ_CHECK(c.r == 0.0f && c.g == 0.0f && c.b == 0.0f && c.a == 0.0f);
                FUZZ_CHECK(mono == 0.0f);
            }
        }

    // Counted before the texture is made, so that handles already alive don't upset the comparison
    // after the release.
    const int liveHandles = sim::shading::LiveTexHandles();
    sim::shading::TexHandleMakerImpl maker(8);
    const DWORD handle = map->GetActiveTexHandle(0, maker);
    FUZZ_CHECK(handle != 0);
    const sim::shading::TexHandleImpl* tex = sim::shading::FindTexHandle(handle);
    FUZZ_CHECK(tex != nullptr && tex->width == 8 && tex->height == 8 && tex->pixels.size() == 64);
    FUZZ_CHECK(map->GetActiveTexHandle(0, maker) == handle);
    // The viewport turned off lets the texture go.
    map->ActivateTexDisplay(FALSE);
    // The record behind tex is still read after the release, through its deleted mark.
    FUZZ_CHECK(tex->deleted && sim::shading::LiveTexHandles() == liveHandles);
    FUZZ_CHECK(sim::shading::BitmapsCreated() == sim::shading::BitmapsDeleted());
    sim::shading::ResetBitmapState();
}

void ConsumeKeys(FuzzedDataProvider& in, KeyTable& keys, bool tame)
{
    // The caller sets count beforehand; zero or less consumes no input. The lookups' index isn't
    // rebuilt here, so KeysChanged must follow before a lookup.
    for (int32_t k = 1; k <= keys.count; ++k) {
        GradientKey& key = keys.slots[k];
        key.pos = tame ? in.ConsumeIntegralInRange<int32_t>(0, 301) : in.ConsumeIntegral<int32_t>();
        key.r = tame ? in.ConsumeIntegralInRange<int32_t>(0, 255) : in.ConsumeIntegral<int32_t>();
        key.g = tame ? in.ConsumeIntegralInRange<int32_t>(0, 255) : in.ConsumeIntegral<int32_t>();
        key.b = tame ? in.ConsumeIntegralInRange<int32_t>(0, 255) : in.ConsumeIntegral<int32_t>();
    }
}

KeyTable PatternTable(uint32_t seed)
{
    // The table is nothing but 32-bit words.
    static_assert(sizeof(KeyTable) % sizeof(uint32_t) == 0, "a table of whole words");
    uint32_t words[sizeof(KeyTable) / sizeof(uint32_t)];
    // Only the index differs between words, so no two match: seed 1 gives 0xC43779B1, 0xC43779B0,
    // 0xC43779B3 and so on.
    for (size_t i = 0; i < sizeof words / sizeof words[0]; ++i)
        words[i] = 0x5A000000u ^ (seed * 0x9E3779B1u) ^ static_cast<uint32_t>(i);
    KeyTable t;
    std::memcpy(&t, words, sizeof t);
    return t;
}

} // namespace sombril::fuzz
