// The map's ways of filling its key table without the table's operations
// (scene chunks, scene files, copies, reset) leave the lookups' index
// current, so that the map answers what a plain scan of its keys gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/graph/refs.h"
#include "sim/scene/scene.h"
#include "sim/shading/shadecontext.h"
#include "sim/scene/streams.h"
#include "support/plugin_fixture.h"
#include "support/reference_lookup.h"
#include "support/tempdir.h"
#include "support/map_seam.h"

namespace {

using sombril_test::AsMap;
using sombril_test::MapPtr;
using sombril_test::SetKeys;

// Keys unlike the default gradient in count, positions (out of order, one
// beyond 300) and colours.
const std::initializer_list<GradientKey> kOddKeys = {
    {40, 10, 20, 30}, {20, 200, 0, 0}, {160, 0, 250, 90}, {160, 5, 5, 5}, {310, 255, 255, 255}};

// The index follows the keys, and the map's own colour samples are the
// reference's colours at the same positions (Horizontal, intensity 1).
void ExpectFollowsKeys(GradientTexmap* m, const char* what)
{
    ASSERT_NE(m, nullptr) << what;
    EXPECT_TRUE(m->Keys().IndexCurrent()) << what;
    sim::shading::SimShadeContext sc;
    sc.v = 0.5f;
    for (int i = -20; i <= 1100; i += 3) {
        sc.u = static_cast<float>(i / 1000.0);
        const AColor expected = reference::Lookup(Inside(m).keys, static_cast<double>(sc.u), false);
        ASSERT_TRUE(reference::SameBits(m->EvalColor(sc), expected)) << what << " u=" << sc.u;
    }
}

class TexmapIndex : public sombril_test::PluginTest {};

TEST_F(TexmapIndex, SceneChunksLoadedIntoAFreshMap)
{
    MapPtr src = NewMap();
    ASSERT_NE(src, nullptr);
    SetKeys(src.get(), kOddKeys);
    sim::scene::MemorySave save;
    ASSERT_EQ(src->Save(&save), IO_OK);

    MapPtr back = NewMap(TRUE);
    ASSERT_NE(back, nullptr);
    sim::scene::MemoryLoad load(save.Bytes());
    ASSERT_EQ(back->Load(&load), IO_OK);
    ASSERT_EQ(back->Keys().count, 5);
    ExpectFollowsKeys(back.get(), "loaded");
}

// A corrupt count chunk ends the load with an error after a count and keys
// have come: whatever the map keeps of them, the index follows its keys.
TEST_F(TexmapIndex, AFailedChunkLoadStillLeavesTheIndexCurrent)
{
    sim::scene::MemorySave save;
    const auto word = [&](uint16_t id, std::vector<int32_t> words) {
        save.BeginChunk(id);
        for (int32_t w : words) {
            uint8_t b[4];
            for (int i = 0; i < 4; ++i)
                b[i] = static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i));
            uint32_t n = 0;
            save.Write(b, 4, &n);
        }
        save.EndChunk();
    };
    word(KEYCOUNT_CHUNK, {2});
    word(KEY_CHUNK_BASE + 1, {100, 1, 2, 3});
    word(KEY_CHUNK_BASE + 2, {50, 90, 90, 90});
    word(KEYCOUNT_CHUNK, {GRADIENT_MAX_KEYS + 1});

    MapPtr m = NewMap(TRUE);
    ASSERT_NE(m, nullptr);
    sim::scene::MemoryLoad load(save.Bytes());
    EXPECT_EQ(m->Load(&load), IO_ERROR);
    ExpectFollowsKeys(m.get(), "partly loaded");
}

TEST_F(TexmapIndex, SceneFileRoundTrip)
{
    const sombril_test::TempDir dir;
    const std::string path = dir / "odd.scene";

    MapPtr src = NewMap();
    ASSERT_NE(src, nullptr);
    SetKeys(src.get(), kOddKeys);
    std::string error;
    ASSERT_TRUE(sim::scene::SaveScene(path, {src.get()}, error)) << error;
    std::vector<ReferenceTarget*> roots;
    ASSERT_TRUE(sim::scene::LoadScene(path, roots, error)) << error;
    ASSERT_EQ(roots.size(), 1u);
    MapPtr back(AsMap(roots[0]));
    ExpectFollowsKeys(back.get(), "scene");
}

TEST_F(TexmapIndex, CopiesAndResets)
{
    MapPtr src = NewMap();
    ASSERT_NE(src, nullptr);
    SetKeys(src.get(), kOddKeys);
    MapPtr copy(AsMap(sim::graph::CloneObject(src.get())));
    ExpectFollowsKeys(copy.get(), "copy");

    // A copy of an empty table has no keys to search.
    SetKeys(src.get(), {});
    MapPtr emptyCopy(AsMap(sim::graph::CloneObject(src.get())));
    ASSERT_NE(emptyCopy, nullptr);
    EXPECT_TRUE(emptyCopy->Keys().IndexCurrent());

    copy->Reset();
    ExpectFollowsKeys(copy.get(), "reset");
}

} // namespace
