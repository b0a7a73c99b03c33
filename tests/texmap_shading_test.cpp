// The renderer's questions to the map, asked through its coordinate
// generator with a shading context: colours, mono values and bump, the six
// gradient functions with their particle variants, and the forwards to the
// generator.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/undo.h"
#include "sim/graph/refs.h"
#include "sim/graph/undo.h"
#include "sim/shading/shadecontext.h"
#include "sim/shading/uvgen.h"
#include "support/function_flags.h"
#include "support/plugin_fixture.h"
#include "texmap/position.h"
#include "support/map_seam.h"

namespace {

// The fixture's helpers (F9, MapPtr, SetKeys, Text) and the functions by
// flag.
using namespace sombril_test;

// A table whose red channel reads a gradient position between -2 and 2 to
// about seven digits: two keys far apart with channels of +-2^30.
KeyTable ReadoutTable()
{
    KeyTable t{};
    t.count = 2;
    t.slots[1] = GradientKey{-600, -(1 << 30), 0, 0};
    t.slots[2] = GradientKey{600, 1 << 30, 0, 0};
    t.KeysChanged();
    return t;
}

// The six flags of a set of functions written to a block, one value each.
void SetFlagsOf(IParamBlock* pb, int f)
{
    pb->SetValue(PB_RADIAL, 0, (f & RADIAL) ? 1 : 0);
    pb->SetValue(PB_DIAGONAL, 0, (f & DIAGONAL) ? 1 : 0);
    pb->SetValue(PB_CUBIC, 0, (f & CUBIC) ? 1 : 0);
    pb->SetValue(PB_HORIZONTAL, 0, (f & HORIZONTAL) ? 1 : 0);
    pb->SetValue(PB_VERTICAL, 0, (f & VERTICAL) ? 1 : 0);
    pb->SetValue(PB_ENCASE, 0, (f & ENCASE) ? 1 : 0);
}

class TexmapShading : public sombril_test::PluginTest {
protected:
    void SetUp() override
    {
        sombril_test::PluginTest::SetUp();
        map = NewMap();
        ASSERT_NE(map, nullptr);
        Refresh();
    }

    // What the host does before rendering a frame.
    void Refresh()
    {
        Interval iv = FOREVER;
        map->Update(0, iv);
    }

    void SetFunctions(int functions)
    {
        map->SetRadial((functions & RADIAL) ? 1 : 0, 0);
        map->SetDiagonal((functions & DIAGONAL) ? 1 : 0, 0);
        map->SetCubic((functions & CUBIC) ? 1 : 0, 0);
        map->SetHorizontal((functions & HORIZONTAL) ? 1 : 0, 0);
        map->SetVertical((functions & VERTICAL) ? 1 : 0, 0);
        map->SetEncase((functions & ENCASE) ? 1 : 0, 0);
        Refresh();
    }

    void UseReadout() { Inside(map).keys = ReadoutTable(); }

    AColor Colour(float u, float v)
    {
        sc.u = u;
        sc.v = v;
        return map->EvalColor(sc);
    }

    float Mono(float u, float v)
    {
        sc.u = u;
        sc.v = v;
        return map->EvalMono(sc);
    }

    MapPtr map;
    sim::shading::SimShadeContext sc;
};

// The map hands its six flags, as the parameter block holds them, and the
// generator's (u, v) to the gradient position (whose own cases are in
// texmap_position_test.cpp): every set of flags at points where the
// functions differ, read through the readout table.
TEST_F(TexmapShading, EverySetOfFlagsGivesItsPosition)
{
    const struct {
        float u, v;
    } points[] = {{0.3f, 0.9f}, {0.9f, 0.3f}, {0.75f, 0.6f}, {1.0f, 0.5f}, {0.5f, 0.0f}};
    const KeyTable readout = ReadoutTable();
    for (int functions = 0; functions < 64; ++functions) {
        SetFunctions(functions);
        UseReadout();
        const GradientFlags flags = FlagsOf(functions);
        for (const auto& p : points) {
            const double d = GradientPosition(flags, p.u, p.v, nullptr);
            EXPECT_EQ(Text(Colour(p.u, p.v)), Text(GradientLookup(readout, d)))
                << "functions " << functions << " at (" << p.u << ", " << p.v << ")";
        }
    }
}

TEST_F(TexmapShading, DefaultGradientAtTheEndsOfEncaseAndRadial)
{
    SetFunctions(ENCASE);
    // Beyond the last key's position: its colour.
    EXPECT_EQ(Text(Colour(0.5f, 0.0f)), "(1, 1, 0, 1)");
    EXPECT_EQ(Text(Colour(0.5f, 1.0f)), "(0, 0, 0.784313798, 1)");
    SetFunctions(RADIAL);
    // 1.0 lies just below the last key's scaled position.
    EXPECT_EQ(Text(Colour(1.0f, 1.0f)), "(0.996078491, 0.996078491, 0, 1)");
}

// The flags come from the parameter block at every sample, not from the
// copies the last Update cached.
TEST_F(TexmapShading, FlagsAreReadFromTheBlockNotTheCaches)
{
    UseReadout();
    Inside(map).pblock->SetValue(PB_HORIZONTAL, 0, 0);
    Inside(map).pblock->SetValue(PB_VERTICAL, 0, 1);
    ASSERT_EQ(Inside(map).horizontal, 1);
    ASSERT_EQ(Inside(map).vertical, 0);
    EXPECT_EQ(Text(Colour(0.3f, 0.9f)), Text(GradientLookup(ReadoutTable(), 0.8999999761581421)));
}

// The map holds the flags it read until its block tells it of a change: a
// flag changed between two samples, in any of the ways a block changes
// (a value set, an undo or a cancelled hold restoring one, a new block in
// the reference), shows at the very next sample, for every function
// changed into every other.
TEST_F(TexmapShading, AFlagChangedBetweenTwoSamplesShowsAtTheNext)
{
    const int functions[] = {0, RADIAL, DIAGONAL, CUBIC, HORIZONTAL, VERTICAL, ENCASE};
    auto flagsOf = [](int f) {
        return GradientFlags{(f & RADIAL) ? 1 : 0,     (f & DIAGONAL) ? 1 : 0,
                             (f & CUBIC) ? 1 : 0,      (f & HORIZONTAL) ? 1 : 0,
                             (f & VERTICAL) ? 1 : 0,   (f & ENCASE) ? 1 : 0};
    };
    const struct {
        const char* how;
        void (*change)(GradientTexmap* map, int to);
    } ways[] = {
        {"set", [](GradientTexmap* m, int to) { SetFlagsOf(Inside(m).pblock, to); }},
        {"undone", [](GradientTexmap* m, int to) {
             // to, then another set held as a step; its undo leaves to.
             SetFlagsOf(Inside(m).pblock, to);
             theHold.Begin();
             SetFlagsOf(Inside(m).pblock, to == 0 ? VERTICAL : 0);
             theHold.Accept("Parameter Change");
             ASSERT_TRUE(sim::graph::Undo());
         }},
        {"cancelled", [](GradientTexmap* m, int to) {
             SetFlagsOf(Inside(m).pblock, to);
             theHold.Begin();
             SetFlagsOf(Inside(m).pblock, to == 0 ? VERTICAL : 0);
             theHold.Cancel();
         }},
        {"a new block", [](GradientTexmap* m, int to) {
             sim::graph::RemapDirImpl remap;
             auto* copy = static_cast<IParamBlock*>(Inside(m).pblock->Clone(remap));
             SetFlagsOf(copy, to);
             m->ReplaceReference(REF_PBLOCK, copy);
         }},
    };
    const KeyTable readout = ReadoutTable();
    for (const auto& way : ways)
        for (int from : functions)
            for (int to : functions) {
                SetFunctions(from);
                UseReadout();
                const double before = GradientPosition(flagsOf(from), 0.3f, 0.9f, nullptr);
                ASSERT_EQ(Text(Colour(0.3f, 0.9f)), Text(GradientLookup(readout, before)));
                way.change(map.get(), to);
                const double after = GradientPosition(flagsOf(to), 0.3f, 0.9f, nullptr);
                EXPECT_EQ(Text(Colour(0.3f, 0.9f)), Text(GradientLookup(readout, after)))
                    << way.how << ": functions " << from << " to " << to;
            }
    sim::graph::ClearUndo();
}

TEST_F(TexmapShading, ColourSamplesAreScaledByTheCachedIntensity)
{
    const struct {
        float intensity;
        const char* colour;
    } rows[] = {
        {1.0f, "(0.807843208, 0, 0.392156899, 1)"},
        {2.0f, "(1.61568642, 0, 0.784313798, 2)"},
        {0.0f, "(0, 0, 0, 0)"},
        {-1.0f, "(-0.807843208, -0, -0.392156899, -1)"},
    };
    for (const auto& r : rows) {
        map->SetIntensity(r.intensity, 0);
        Refresh();
        EXPECT_EQ(Text(Colour(0.5f, 0.5f)), r.colour) << r.intensity;
        // Mono samples see the plain gradient.
        EXPECT_EQ(F9(Mono(0.5f, 0.5f)), "0.400000036") << r.intensity;
    }
    // The cache, not the block, is what scales.
    Inside(map).intensity = 2.0f;
    EXPECT_EQ(Text(Colour(0.5f, 0.5f)), "(1.61568642, 0, 0.784313798, 2)");
}

TEST_F(TexmapShading, MonoIsTheMeanOfTheClampedChannels)
{
    EXPECT_EQ(F9(Mono(0.5f, 0.5f)), "0.400000036");
    EXPECT_EQ(F9(Mono(0.0f, 0.5f)), "0.261437953");
    EXPECT_EQ(F9(Mono(1.2f, 0.5f)), "0.666666687"); // beyond the last key: (0 + 1 + 1) / 3
    const struct {
        GradientKey key;
        const char* mono;
    } rows[] = {
        {{0, 255, 255, 255}, "1"},
        {{0, 510, 0, 0}, "0.333333343"},   // above 1: 1
        {{0, -100, 255, 0}, "0.333333343"}, // below 0: 0
    };
    for (const auto& r : rows) {
        SetKeys(map.get(), {r.key});
        EXPECT_EQ(F9(Mono(0.5f, 0.5f)), r.mono) << r.key.r;
    }
}

TEST_F(TexmapShading, FilteredSamplesAreTheSameAsPlainOnes)
{
    sc.du = 0.25f;
    sc.dv = 0.125f;
    for (float u : {0.0f, 0.3f, 0.5f, 0.77f, 1.1f}) {
        sc.u = u;
        sc.v = 1.0f - u;
        const AColor plain = Inside(map).uvGen->EvalUVMap(sc, &Inside(map).sampler, FALSE);
        const AColor filtered = Inside(map).uvGen->EvalUVMap(sc, &Inside(map).sampler, TRUE);
        EXPECT_EQ(Text(filtered), Text(plain)) << u;
        const float monoPlain = Inside(map).uvGen->EvalUVMapMono(sc, &Inside(map).sampler, FALSE);
        const float monoFiltered = Inside(map).uvGen->EvalUVMapMono(sc, &Inside(map).sampler, TRUE);
        EXPECT_EQ(F9(monoFiltered), F9(monoPlain)) << u;
    }
}

TEST_F(TexmapShading, AnEmptyTableGivesTransparentBlackAndZero)
{
    Inside(map).keys.count = 0;
    EXPECT_EQ(Text(Colour(0.5f, 0.5f)), "(0, 0, 0, 0)");
    EXPECT_EQ(F9(Mono(0.5f, 0.5f)), "0");
    Inside(map).keys.count = -3;
    EXPECT_EQ(Text(Colour(0.5f, 0.5f)), "(0, 0, 0, 0)");
    EXPECT_EQ(F9(Mono(0.5f, 0.5f)), "0");
}

// The kind of the latest sample decides the editor's grey display, empty
// table or not.
TEST_F(TexmapShading, EverySampleRecordsItsKindForTheEditor)
{
    const struct {
        const char* samples; // C colour, M mono
        int32_t grey;
    } rows[] = {{"C", 0}, {"M", 1}, {"CM", 1}, {"MC", 0}, {"MMC", 0}, {"CCM", 1}};
    for (int32_t count : {4, 0}) {
        for (const auto& r : rows) {
            Inside(map).keys.count = count;
            Inside(map).keys.greyDisplay = r.grey ? 0 : 1;
            for (const char* s = r.samples; *s; ++s) {
                if (*s == 'C')
                    Colour(0.5f, 0.5f);
                else
                    Mono(0.5f, 0.5f);
            }
            EXPECT_EQ(map->Keys().greyDisplay, r.grey) << r.samples << " with count " << count;
        }
    }
}

TEST_F(TexmapShading, ANonZeroGBufferIdReachesTheContext)
{
    enum Query { COLOUR, MONO, BUMP };
    for (ULONG id : {5u, 0u}) {
        for (Query q : {COLOUR, MONO, BUMP}) {
            sim::shading::SimShadeContext fresh;
            fresh.u = fresh.v = 0.5f;
            map->gbufID = id;
            if (q == COLOUR)
                map->EvalColor(fresh);
            else if (q == MONO)
                map->EvalMono(fresh);
            else
                map->EvalNormalPerturb(fresh);
            EXPECT_EQ(fresh.gbufId, id ? static_cast<int>(id) : -1) << "id " << id << ", query "
                                                                     << q;
        }
    }
}

// The bump is the generator's mono derivative applied to its surface
// derivatives, dM.x * dPdu + dM.y * dPdv, in 32-bit floats.
TEST_F(TexmapShading, BumpCombinesTheMonoDerivativeWithTheSurfaceDerivatives)
{
    sc.dPdu = Point3(1.0f, 2.0f, 3.0f);
    sc.dPdv = Point3(4.0f, -5.0f, 0.5f);
    sc.du = 0.01f;
    sc.dv = 0.01f;
    sc.u = 0.3f;
    sc.v = 0.2f;
    for (int functions : {DIAGONAL, VERTICAL, HORIZONTAL}) {
        SetFunctions(functions);
        const Point2 dM = Inside(map).uvGen->EvalDeriv(sc, &Inside(map).sampler, TRUE);
        if (functions == DIAGONAL) {
            ASSERT_NE(dM.x, 0.0f);
            ASSERT_NE(dM.y, 0.0f);
        }
        Inside(map).keys.greyDisplay = 0;
        const Point3 n = map->EvalNormalPerturb(sc);
        const float x = dM.x * sc.dPdu.x + dM.y * sc.dPdv.x;
        const float y = dM.x * sc.dPdu.y + dM.y * sc.dPdv.y;
        const float z = dM.x * sc.dPdu.z + dM.y * sc.dPdv.z;
        EXPECT_EQ(F9(n.x), F9(x)) << functions;
        EXPECT_EQ(F9(n.y), F9(y)) << functions;
        EXPECT_EQ(F9(n.z), F9(z)) << functions;
        // Bump is made of mono samples.
        EXPECT_EQ(map->Keys().greyDisplay, 1) << functions;
    }
}

// On a particle system the dual functions read the particle: Cubic its age
// over its life, Radial its size times the single-precision 0.1.
TEST_F(TexmapShading, ParticleFunctionsReadTheParticle)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        int functions;
        TimeValue age, life;
        float size;
        double d;
    } rows[] = {
        {CUBIC, 30, 120, 0.0f, 0.25},
        {CUBIC, 0, 50, 0.0f, 0.0},
        {CUBIC, 150, 100, 0.0f, 1.5},
        // No age or life for the particle: the position stays u.
        {CUBIC, -1, 120, 0.0f, 0.30000001192092896},
        {CUBIC, 30, -1, 0.0f, 0.30000001192092896},
        {CUBIC, -1, -1, 0.0f, 0.30000001192092896},
        // Life 0: infinite or not a number.
        {CUBIC, 10, 0, 0.0f, std::numeric_limits<double>::infinity()},
        {CUBIC, 0, 0, 0.0f, nan},
        {RADIAL, 30, 120, 5.0f, 0.5000000074505806},
        {RADIAL, 30, 120, -5.0f, -0.5000000074505806},
        {RADIAL, 30, 120, 0.0f, 0.0},
        {CUBIC | RADIAL, 30, 120, 5.0f, 0.5000000074505806},
        // Diagonal comes after both and ignores particles.
        {CUBIC | DIAGONAL, 30, 120, 5.0f, 0.5999999940395355},
    };
    const KeyTable readout = ReadoutTable();
    for (const auto& r : rows) {
        sim::shading::ParticleSystem particles(r.age, r.life, r.size);
        sc.evalObject = &particles;
        sc.time = 160;
        sc.mtlNum = 7;
        SetFunctions(r.functions);
        UseReadout();
        EXPECT_EQ(Text(Colour(0.3f, 0.9f)), Text(GradientLookup(readout, r.d)))
            << "functions " << r.functions << ", age " << r.age << ", life " << r.life
            << ", size " << r.size;
        // Asked at the context's time for the particle in mtlNum; age first.
        std::vector<sim::shading::ParticleSystem::Kind> kinds;
        for (const auto& q : particles.queries) {
            EXPECT_EQ(q.t, 160);
            EXPECT_EQ(q.i, 7);
            kinds.push_back(q.kind);
        }
        std::vector<sim::shading::ParticleSystem::Kind> expected;
        if (r.functions & CUBIC) {
            expected.push_back(sim::shading::ParticleSystem::AGE);
            expected.push_back(sim::shading::ParticleSystem::LIFE);
        }
        if (r.functions & RADIAL)
            expected.push_back(sim::shading::ParticleSystem::SIZE);
        EXPECT_EQ(kinds, expected) << "functions " << r.functions;
        sc.evalObject = nullptr;
    }
}

TEST_F(TexmapShading, ParticleAgeEdgesOnTheDefaultGradient)
{
    SetFunctions(CUBIC);
    sim::shading::ParticleSystem noLife(10, 0, 0.0f);
    sc.evalObject = &noLife;
    EXPECT_EQ(Text(Colour(0.3f, 0.9f)), "(1, 1, 0, 1)"); // the last key
    sim::shading::ParticleSystem nothing(0, 0, 0.0f);
    sc.evalObject = &nothing;
    EXPECT_EQ(Text(Colour(0.3f, 0.9f)), "(0, 0, 0.784313798, 1)"); // the first key
    sc.evalObject = nullptr;
}

// The size factor is the 32-bit 0.1: with an exact tenth, 1.1 * 0.1 would
// stay at or below a key at 33, and the colour would be interpolated.
TEST_F(TexmapShading, ParticleSizeIsScaledByTheSinglePrecisionTenth)
{
    SetFunctions(RADIAL);
    SetKeys(map.get(), {{0, 0, 0, 0}, {33, 255, 0, 0}});
    sim::shading::ParticleSystem particles(0, 0, 1.1f);
    sc.evalObject = &particles;
    EXPECT_EQ(Text(Colour(0.3f, 0.9f)), "(1, 0, 0, 1)");
    sc.evalObject = nullptr;
}

// Without a particle system the dual functions keep their shapes.
TEST_F(TexmapShading, DualFunctionsOnOtherObjectsKeepTheirShapes)
{
    sim::shading::PlainObject plain;
    const KeyTable readout = ReadoutTable();
    for (Object* obj : {static_cast<Object*>(&plain), static_cast<Object*>(nullptr)}) {
        sc.evalObject = obj;
        SetFunctions(CUBIC);
        UseReadout();
        EXPECT_EQ(Text(Colour(0.3f, 0.9f)), Text(GradientLookup(readout, 0.8999999761581421)));
        SetFunctions(RADIAL);
        UseReadout();
        EXPECT_EQ(Text(Colour(0.75f, 0.75f)), Text(GradientLookup(readout, 0.7071067811865476)));
    }
    sc.evalObject = nullptr;
}

TEST_F(TexmapShading, GeneratorQueriesAreForwarded)
{
    EXPECT_EQ(map->LocalRequirements(3), Inside(map).uvGen->Requirements(3));
    EXPECT_EQ(map->LocalRequirements(0), sim::shading::MTLREQ_UV);
    EXPECT_EQ(map->GetTextureTiling(), sim::shading::TEXTILE_U_WRAP | sim::shading::TEXTILE_V_WRAP);
    EXPECT_EQ(map->SupportTexDisplay(), TRUE);

    sim::shading::StdUVGen* gen = static_cast<sim::shading::StdUVGen*>(Inside(map).uvGen);
    gen->pblock->SetValue(sim::shading::UVGEN_U_OFFSET, 0, 0.25f);
    gen->pblock->SetValue(sim::shading::UVGEN_ANGLE, 0, 30.0f);
    Refresh();
    Matrix3 fromMap, fromGen;
    map->GetUVTransform(fromMap);
    gen->GetUVTransform(fromGen);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(F9(fromMap.m[r][c]), F9(fromGen.m[r][c])) << r << "," << c;
    EXPECT_NE(F9(fromMap.m[3][0]), "0");

    map->InitSlotType(MAPSLOT_ENVIRON);
    EXPECT_EQ(gen->slotType, MAPSLOT_ENVIRON);
}

} // namespace
