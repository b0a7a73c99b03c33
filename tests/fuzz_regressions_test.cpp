// Inputs with which the fuzz targets (fuzz/) found faults, kept in the
// normal suite: each case is the input, or its smallest form, and what must
// hold for it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "sim/graph/refs.h"
#include "sim/scene/scene.h"
#include "sim/shading/shadecontext.h"
#include "sim/scene/streams.h"
#include "support/plugin_fixture.h"
#include "support/tempdir.h"
#include "support/map_seam.h"

namespace {

using sombril_test::AsMap;
using sombril_test::MapPtr;
using sombril_test::Text;

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

void Append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

Bytes U32(uint32_t v)
{
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

// A chunk as sim/scene/streams.h frames it: id, length of the whole chunk (bit 31
// for sub-chunks), then the contents.
Bytes Chunk(uint16_t id, const Bytes& contents, bool container = false)
{
    Bytes out = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)};
    Append(out, U32(static_cast<uint32_t>(6 + contents.size()) | (container ? 0x80000000u : 0u)));
    Append(out, contents);
    return out;
}

Bytes Word(int32_t w)
{
    return U32(static_cast<uint32_t>(w));
}

Bytes Key(int32_t pos, int32_t r, int32_t g, int32_t b)
{
    Bytes out = Word(pos);
    Append(out, Word(r));
    Append(out, Word(g));
    Append(out, Word(b));
    return out;
}

// A scene file as sim/scene/scene.h lays it out, for editing its records.
struct SceneRecord {
    uint32_t sclass = 0, classA = 0, classB = 0;
    std::vector<int32_t> refs;
    Bytes data;
};
struct SceneFile {
    std::vector<int32_t> roots;
    std::vector<SceneRecord> records;
};

class Reader {
public:
    explicit Reader(const Bytes& b) : bytes(b) {}
    uint32_t U32()
    {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v |= static_cast<uint32_t>(bytes.at(pos++)) << (8 * k);
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    Bytes Take(size_t n)
    {
        Bytes out(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                  bytes.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
        return out;
    }
    size_t pos = 0;

private:
    const Bytes& bytes;
};

SceneFile ParseScene(const Bytes& bytes)
{
    Reader in(bytes);
    in.Take(12); // magic and version
    SceneFile s;
    const uint32_t count = in.U32();
    const uint32_t roots = in.U32();
    for (uint32_t r = 0; r < roots; ++r)
        s.roots.push_back(in.I32());
    for (uint32_t n = 0; n < count; ++n) {
        SceneRecord rec;
        rec.sclass = in.U32();
        rec.classA = in.U32();
        rec.classB = in.U32();
        const uint32_t refs = in.U32();
        for (uint32_t i = 0; i < refs; ++i)
            rec.refs.push_back(in.I32());
        rec.data = in.Take(in.U32());
        s.records.push_back(rec);
    }
    return s;
}

Bytes BuildScene(const SceneFile& s)
{
    Bytes out = {'S', 'M', 'B', 'S', 'C', 'E', 'N', 'E'};
    Append(out, U32(1));
    Append(out, U32(static_cast<uint32_t>(s.records.size())));
    Append(out, U32(static_cast<uint32_t>(s.roots.size())));
    for (int32_t r : s.roots)
        Append(out, Word(r));
    for (const SceneRecord& rec : s.records) {
        Append(out, U32(rec.sclass));
        Append(out, U32(rec.classA));
        Append(out, U32(rec.classB));
        Append(out, U32(static_cast<uint32_t>(rec.refs.size())));
        for (int32_t t : rec.refs)
            Append(out, Word(t));
        Append(out, U32(static_cast<uint32_t>(rec.data.size())));
        Append(out, rec.data);
    }
    return out;
}

Bytes ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class FuzzRegressions : public sombril_test::PluginTest {
protected:
    // The scene of a newly built map: object 0 the map (references: 1 its
    // coordinate generator, 2 its parameter block, no sub-maps), 3 the
    // generator's own parameter block.
    SceneFile NewMapScene()
    {
        MapPtr m = NewMap();
        std::string error;
        const fs::path p = folder / "new.scene";
        EXPECT_TRUE(sim::scene::SaveScene(p.string(), {m.get()}, error)) << error;
        const SceneFile s = ParseScene(ReadFile(p));
        EXPECT_EQ(s.roots, std::vector<int32_t>{0});
        EXPECT_EQ(s.records.size(), 4u);
        EXPECT_EQ(s.records[0].refs, (std::vector<int32_t>{1, 2, -1, -1}));
        return s;
    }

    const sombril_test::TempDir scratch;
    const fs::path folder = scratch.Path();
};

// Found by the chunk-stream target: a stream the map refused (here for a
// count beyond the table, after a header and key chunks it had already
// taken) left the map half loaded. Now it leaves the map as it was.
TEST_F(FuzzRegressions, ARefusedChunkStreamLeavesTheMapAsItWas)
{
    // The target's own input: a header with a G-buffer id, counts and key 1,
    // then a key chunk whose length runs past the count chunk behind it.
    const Bytes found = {
        0x00, 0x40, 0x16, 0x00, 0x00, 0x80, 0x01, 0x40, 0x06, 0x00, 0x00, 0x00, 0x02,
        0x40, 0x0a, 0x00, 0x00, 0x00, 0x25, 0x00, 0x00, 0x00, 0x01, 0x50, 0x0a, 0x00,
        0x00, 0x00, 0x13, 0x50, 0x16, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00,
        0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x01, 0x50, 0x0a,
        0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x50, 0x0a, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x13, 0x50, 0x16, 0x00, 0x00, 0x00, 0x00, 0x00};

    // Everything the map reads, then a count of 500.
    Bytes named = Chunk(0x4000, Chunk(0x4001, {'D', 'u', 's', 'k'}), true);
    Append(named, Chunk(0x5004, Word(1)));
    Append(named, Chunk(0x5001, Word(2)));
    Append(named, Chunk(0x5013, Key(7, 7, 7, 7)));
    Append(named, Chunk(0x5001, Word(500)));

    // A header whose name is taken before its G-buffer id turns out short.
    Bytes header;
    Append(header, Chunk(0x4001, {'X'}));
    Append(header, Chunk(0x4002, {1, 2}));
    const Bytes shortHeader = Chunk(0x4000, header, true);

    for (const Bytes& stream : {found, named, shortHeader}) {
        MapPtr m = NewMap(TRUE);
        ASSERT_NE(m, nullptr);
        const KeyTable before = Inside(m).keys;
        sim::scene::MemoryLoad in(stream);
        EXPECT_NE(m->Load(&in), IO_OK);
        EXPECT_EQ(std::memcmp(&m->Keys(), &before, sizeof before), 0);
        EXPECT_EQ(Inside(m).resetFlag, 0);
        EXPECT_STREQ(m->name.data(), "");
        EXPECT_EQ(m->gbufID, 0u);
    }
}

// Found by the scene target: scenes whose references give the map the wrong
// kind of object or none where it needs one (a null dereference or a call
// through the wrong class later), and scenes whose roots the caller cannot
// delete one by one (a root listed twice, a root that another object
// references: deleting each root deleted one twice). Each is refused and
// leaves nothing alive.
TEST_F(FuzzRegressions, ScenesTheMapOrTheCallerCannotUseAreRefused)
{
    const SceneFile base = NewMapScene();
    ASSERT_FALSE(HasFailure());

    struct Case {
        const char* what;
        std::vector<int32_t> roots;
        std::vector<int32_t> mapRefs;
        const char* problem;
    };
    const Case cases[] = {
        {"a parameter block as sub-map", {0}, {1, 2, 2, -1}, "did not take object 2 as reference 2"},
        {"generator and block swapped", {0}, {2, 1, -1, -1}, "did not take object 2 as reference 0"},
        // The map is made with both and stored with both: a scene without
        // one is no scene of it (the host may still delete them at run time).
        {"no coordinate generator", {0, 1}, {-1, 2, -1, -1},
         "object 0 (super class 0xC10, class 0x2623211C 0x7F9A026B) did not take a null "
         "reference as reference 0"},
        {"no parameter block", {0, 2}, {1, -1, -1, -1},
         "object 0 (super class 0xC10, class 0x2623211C 0x7F9A026B) did not take a null "
         "reference as reference 1"},
        {"a root twice", {0, 0}, {1, 2, -1, -1}, "root 1 is object 0"},
        {"a referenced root", {0, 1}, {1, 2, -1, -1}, "as reference 0"},
    };
    for (const Case& c : cases) {
        SceneFile s = base;
        s.roots = c.roots;
        s.records[0].refs = c.mapRefs;
        const int live = sim::graph::LiveReferenceMakers();
        std::vector<ReferenceTarget*> roots{nullptr};
        std::string error;
        EXPECT_FALSE(sim::scene::LoadSceneBytes(BuildScene(s), "case.scene", roots, error)) << c.what;
        EXPECT_EQ(error.rfind("case.scene: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(roots, std::vector<ReferenceTarget*>{nullptr}) << c.what;
        EXPECT_EQ(sim::graph::LiveReferenceMakers(), live) << c.what;
    }

    // The unedited scene loads, and the map in it works.
    const int live = sim::graph::LiveReferenceMakers();
    std::vector<ReferenceTarget*> roots;
    std::string error;
    ASSERT_TRUE(sim::scene::LoadSceneBytes(BuildScene(base), "base.scene", roots, error)) << error;
    ASSERT_EQ(roots.size(), 1u);
    GradientTexmap* m = AsMap(roots[0]);
    ASSERT_NE(m, nullptr);
    sim::shading::SimShadeContext sc;
    sc.u = 0.5f;
    EXPECT_EQ(Text(m->EvalColor(sc)), "(0.807843208, 0, 0.392156899, 1)");
    m->DeleteThis();
    EXPECT_EQ(sim::graph::LiveReferenceMakers(), live);

    EXPECT_EQ(sim::graph::LiveReferenceMakers(), live);
}

// Nor are such roots saved: that scene could not be loaded.
TEST_F(FuzzRegressions, RootsThatCouldNotBeLoadedAreNotSaved)
{
    MapPtr m = NewMap();
    const fs::path p = folder / "refused.scene";
    std::string error;
    EXPECT_FALSE(sim::scene::SaveScene(p.string(), {m.get(), m.get()}, error));
    EXPECT_NE(error.find("already a root"), std::string::npos) << error;
    EXPECT_FALSE(sim::scene::SaveScene(p.string(), {m.get(), Inside(m).pblock}, error));
    EXPECT_NE(error.find("has the root"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(p));
}

// Found by reasoning over the scene target's framing checks: chunks nested
// as deep as a file's length allows overflowed the stack while the scene's
// framing was checked (the tool crashed on such a file). 300000 levels, a
// file of 1.8 MB, now load.
TEST_F(FuzzRegressions, DeeplyNestedChunksInASceneLoad)
{
    SceneFile s = NewMapScene();
    ASSERT_FALSE(HasFailure());
    const uint32_t depth = 300000;
    Bytes nested;
    nested.reserve(6 * depth);
    for (uint32_t level = 0; level < depth; ++level) {
        nested.push_back(0x00);
        nested.push_back(0x70);
        Append(nested, U32(6 * (depth - level) | 0x80000000u));
    }
    Append(nested, s.records[0].data);
    s.records[0].data = nested;
    const fs::path p = folder / "deep.scene";
    {
        const Bytes bytes = BuildScene(s);
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<ReferenceTarget*> roots;
    std::string error;
    ASSERT_TRUE(sim::scene::LoadScene(p.string(), roots, error)) << error;
    ASSERT_EQ(roots.size(), 1u);
    GradientTexmap* m = AsMap(roots[0]);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Keys().count, 4);
    m->DeleteThis();
}

// What the scene fixes rest on: a maker that turns a target down keeps the
// one it had, and the host's links follow what the maker holds, so nothing
// is deleted that the maker still uses and nothing is linked that it does
// not.
TEST_F(FuzzRegressions, AMakerThatTurnsATargetDownKeepsWhatItHad)
{
    MapPtr m = NewMap();
    UVGen* const gen = Inside(m).uvGen;
    IParamBlock* const block = Inside(m).pblock;

    // Each offered the other's kind, or none (only deleting the target
    // itself takes it from the map).
    EXPECT_EQ(m->ReplaceReference(REF_UVGEN, block), REF_FAIL);
    EXPECT_EQ(m->ReplaceReference(REF_PBLOCK, gen), REF_FAIL);
    EXPECT_EQ(m->ReplaceReference(REF_UVGEN, nullptr), REF_FAIL);
    EXPECT_EQ(m->DeleteReference(REF_PBLOCK), REF_FAIL);
    EXPECT_EQ(Inside(m).uvGen, gen);
    EXPECT_EQ(Inside(m).pblock, block);
    EXPECT_EQ(gen->NumDependents(), 1);
    EXPECT_EQ(block->NumDependents(), 1);

    // Another map's block offered as a sub-map: not taken, not linked, still
    // its owner's.
    MapPtr other = NewMap();
    EXPECT_EQ(m->ReplaceReference(REF_SUBTEX, Inside(other).pblock), REF_FAIL);
    EXPECT_EQ(Inside(m).subTex[0], nullptr);
    EXPECT_EQ(Inside(other).pblock->NumDependents(), 1);

    sim::shading::SimShadeContext sc;
    sc.u = 0.5f;
    EXPECT_EQ(Text(m->EvalColor(sc)), "(0.807843208, 0, 0.392156899, 1)");
}

} // namespace
