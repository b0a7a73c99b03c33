// A map stored in a scene file and read back: the loaded map answers every
// question as the saved one did, with its parameters, coordinate generator
// and sub-maps reconnected.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sim/shading/bitmaps.h"
#include "sim/graph/paramblocks.h"
#include "sim/scene/scene.h"
#include "sim/shading/shadecontext.h"
#include "sim/shading/uvgen.h"
#include "support/plugin_fixture.h"
#include "support/tempdir.h"
#include "support/map_seam.h"

namespace {

using sombril_test::AsMap;
using sombril_test::F9;
using sombril_test::MapPtr;
using sombril_test::SetKeys;
using sombril_test::Text;

// Every answer the map gives the renderer and the viewport, as text.
std::vector<std::string> Answers(GradientTexmap* m)
{
    std::vector<std::string> out;
    sim::shading::SimShadeContext sc;
    sc.du = sc.dv = 0.01f;
    // x of the bump comes from dPdu alone, z from dPdv alone and y from both, so a change in
    // either part of the mono derivative shows.
    sc.dPdu = Point3(1.0f, 0.5f, 0.0f);
    sc.dPdv = Point3(0.0f, 2.0f, 1.0f);
    const float coords[] = {0.0f, 0.13f, 0.5f, 0.77f, 1.0f};
    // Rich keys the intensity at 0 and 100, so these times fall on the first key, between the two
    // and past the last.
    for (TimeValue t : {0, 50, 150}) {
        Interval iv = FOREVER;
        // Update has to come before the samples: colours are scaled by the intensity it caches,
        // not by the block's.
        m->Update(t, iv);
        sc.time = t;
        for (float u : coords)
            for (float v : coords) {
                sc.u = u;
                sc.v = v;
                const Point3 n = m->EvalNormalPerturb(sc);
                out.push_back(Text(m->EvalColor(sc)) + " " + F9(m->EvalMono(sc)) + " (" + F9(n.x) +
                              ", " + F9(n.y) + ", " + F9(n.z) + ")");
            }
    }
    m->DiscardTexHandle();
    sim::shading::TexHandleMakerImpl maker(8);
    const sim::shading::TexHandleImpl* tex = sim::shading::FindTexHandle(m->GetActiveTexHandle(0, maker));
    // A missing texture is an answer of its own, so a map that loses its texture in the file
    // compares unequal.
    if (!tex) {
        out.push_back("no texture");
        return out;
    }
    for (const BMM_Color_64& p : tex->pixels)
        out.push_back(std::to_string(p.r) + " " + std::to_string(p.g) + " " +
                      std::to_string(p.b) + " " + std::to_string(p.a));
    return out;
}

// gtest builds a new fixture object for each test, so each one writes its scene into its own
// folder.
class TexmapScene : public sombril_test::PluginTest {
protected:
    // A map with every kind of state a scene carries: its keys, flag and base
    // data, parameters (an animated intensity), a coordinate generator with
    // its own settings and a Sombril map as sub-map 1.
    MapPtr Rich()
    {
        MapPtr m = NewMap();
        // gtest's fatal assertions need a void function, so a failed creation goes back as null
        // for the caller to assert on.
        if (!m)
            return m;
        m->Reset();
        m->name = "Dusk";
        m->gbufID = 3;
        SetKeys(m.get(), {{0, 20, 40, 60}, {60, 250, 10, 0}, {140, 0, 200, 90},
                          {220, 128, 128, 255}, {300, 255, 255, 255}});
        // A new map reads u through its horizontal flag; these two make it (u + v) / 2, so flags
        // lost in the file would change the samples.
        m->SetHorizontal(0, 0);
        m->SetDiagonal(1, 0);
        m->SetColor(0, Color(0.3f, 0.6f, 0.9f), 0);
        m->SetColor(1, Color(0.9f, 0.1f, 0.4f), 0);
        // With animate mode on, each set stores a key at its time: 1 at 0 and 2 at 100, the two
        // keys counted after the load. It goes off again before the remaining settings, which are
        // not animated.
        sim::graph::SetAnimateMode(true);
        m->SetIntensity(1.0f, 0);
        m->SetIntensity(2.0f, 100);
        sim::graph::SetAnimateMode(false);
        sim::shading::StdUVGen* gen = static_cast<sim::shading::StdUVGen*>(Inside(m).uvGen);
        gen->pblock->SetValue(sim::shading::UVGEN_U_OFFSET, 0, 0.125f);
        gen->pblock->SetValue(sim::shading::UVGEN_V_TILING, 0, 2.0f);

        GradientTexmap* sub = AsMap(Desc()->Create(FALSE));
        if (sub) {
            SetKeys(sub, {{0, 1, 2, 3}, {300, 200, 100, 50}});
            sub->SetVertical(1, 0);
            sub->SetHorizontal(0, 0);
            m->SetSubTexmap(0, sub);
        }
        return m;
    }

    std::string Path(const char* name) const { return folder / name; }

    sombril_test::TempDir folder;
};

TEST_F(TexmapScene, AMapComesBackFromAFileAnsweringAsBefore)
{
    const std::string path = Path("dusk.scene");
    MapPtr m = Rich();
    ASSERT_NE(m, nullptr);
    // Rich still returns a map when its sub-map could not be created, so this check has to come
    // before Answers uses the sub-map.
    ASSERT_NE(Inside(m).subTex[0], nullptr);
    const std::vector<std::string> before = Answers(m.get());
    const std::vector<std::string> subBefore = Answers(AsMap(Inside(m).subTex[0]));
    std::string error;
    ASSERT_TRUE(sim::scene::SaveScene(path, {m.get()}, error)) << error;
    m.reset(); // nothing of the saved map remains

    std::vector<ReferenceTarget*> roots;
    ASSERT_TRUE(sim::scene::LoadScene(path, roots, error)) << error;
    ASSERT_EQ(roots.size(), 1u);
    MapPtr back(AsMap(roots[0]));
    ASSERT_NE(back, nullptr);

    EXPECT_EQ(Inside(back).resetFlag, 1);
    EXPECT_STREQ(back->name.data(), "Dusk");
    EXPECT_EQ(back->gbufID, 3u);
    EXPECT_EQ(back->Keys().count, 5);
    // Keys are stored from slot 1, so slot 3 is the third key, {140, 0, 200, 90}, with green 200.
    EXPECT_EQ(back->Keys().slots[3].g, 200);

    // The references are the loaded objects, each referenced by the map alone.
    ASSERT_NE(Inside(back).uvGen, nullptr);
    ASSERT_NE(Inside(back).pblock, nullptr);
    EXPECT_EQ(Inside(back).uvGen->ClassID(), sim::shading::STDUVGEN_CLASS_ID);
    EXPECT_EQ(Inside(back).uvGen->NumDependents(), 1);
    EXPECT_EQ(Inside(back).pblock->NumDependents(), 1);
    EXPECT_EQ(sim::graph::NumKeys(Inside(back).pblock, PB_INTENSITY), 2);
    // sub is borrowed: it lives through the reference back holds, so back has to outlast it.
    GradientTexmap* sub = AsMap(Inside(back).subTex[0]);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(Inside(back).subTex[1], nullptr);
    EXPECT_EQ(sub->GetReference(0), Inside(sub).uvGen);
    EXPECT_EQ(sub->Keys().count, 2);

    EXPECT_EQ(Answers(back.get()), before);
    EXPECT_EQ(Answers(sub), subBefore);
}

// A map whose count chunk holds 500 makes the whole scene refused.
TEST_F(TexmapScene, AKeyCountBeyondTheTableRefusesTheScene)
{
    const std::string path = Path("corrupt.scene");
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    std::string error;
    ASSERT_TRUE(sim::scene::SaveScene(path, {m.get()}, error)) << error;
    m.reset();

    std::vector<uint8_t> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Chunk 0x5001 of 10 bytes holding 4.
    const uint8_t count4[] = {0x01, 0x50, 0x0A, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00};
    // Numbers lie low byte first: two bytes of id, four of length, which includes these six, then
    // four of count.
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(count4), std::end(count4));
    ASSERT_NE(at, bytes.end());
    // Bytes 6 and 7 are the low half of the count: 0xF4 + 0x01 * 256 = 244 + 256 = 500. The length
    // stays 10, so only the count is wrong.
    at[6] = 0xF4;
    at[7] = 0x01;
    {
        // Leaving the inner block closes the stream, so the bytes are written out before LoadScene
        // opens the file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<ReferenceTarget*> roots;
    EXPECT_FALSE(sim::scene::LoadScene(path, roots, error));
    // The refusal covers the whole scene: no partly loaded root is handed out.
    EXPECT_TRUE(roots.empty());
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

} // namespace
