// The stand-in host's default coordinate generator, seen through a sampler
// that records what it is handed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "host/mtlbase.h"
#include "sim/host.h"
#include "sim/shading/shadecontext.h"
#include "sim/scene/streams.h"
#include "support/floats.h"

namespace {

using sombril_test::Bits;
using sombril_test::FromBits;

// Answers colour (u, v, du, dv) and mono 4u + 8v, recording every call.
class RecordingSampler : public MapSampler {
public:
    // Which of the four sampler methods was reached. A TRUE filter argument to the generator
    // should end in a _FILTER kind and FALSE in the plain one.
    enum Kind { SAMPLE, SAMPLE_FILTER, MONO, MONO_FILTER };
    // The unfiltered methods receive no spread, so their records hold 0 for du and dv whatever the
    // context has.
    struct Call {
        Kind kind;
        float u, v, du, dv;
    };
    std::vector<Call> calls;

    AColor Sample(ShadeContext&, float u, float v) override
    {
        calls.push_back({SAMPLE, u, v, 0, 0});
        return AColor(u, v, 0.0f, 1.0f);
    }
    AColor SampleFilter(ShadeContext&, float u, float v, float du, float dv) override
    {
        calls.push_back({SAMPLE_FILTER, u, v, du, dv});
        return AColor(u, v, du, dv);
    }
    float SampleMono(ShadeContext&, float u, float v) override
    {
        calls.push_back({MONO, u, v, 0, 0});
        // Linear in u and v, so a difference quotient over any step has slope 4 in u and 8 in v.
        // EvalDeriv is checked against those two numbers.
        return 4.0f * u + 8.0f * v;
    }
    float SampleMonoFilter(ShadeContext&, float u, float v, float du, float dv) override
    {
        calls.push_back({MONO_FILTER, u, v, du, dv});
        return 4.0f * u + 8.0f * v;
    }
};

// Gives each test a fresh default generator, a shading context to fill in and a sampler to
// inspect. The host state is reset before the generator is made and again after it is deleted, so
// the generator never spans a reset.
class UVGenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::ResetHostState();
        // The downcast relies on the host's default generator being a StdUVGen; the tests need
        // that type to reach pblock and the cached settings.
        gen = static_cast<sim::shading::StdUVGen*>(GetNewDefaultUVGen());
    }
    void TearDown() override
    {
        gen->DeleteThis();
        sim::ResetHostState();
    }
    // Changes one setting at time 0. SetValue only writes the parameter block; Update then brings
    // the generator's own fields, such as uTiling, into line with it. The narrowed interval is not
    // needed here and is dropped.
    void Set(int param, float value)
    {
        gen->pblock->SetValue(param, 0, value);
        Interval iv = FOREVER;
        gen->Update(0, iv);
    }

    sim::shading::StdUVGen* gen = nullptr;
    sim::shading::SimShadeContext sc;
    RecordingSampler samp;
};

// Default settings must bypass the arithmetic altogether, not merely compute an identity. Moving
// the smallest denormal by -0.5 and back by 0.5 would give 0, and -0.0 would lose its sign. Bits
// are compared because a NaN never equals itself and -0.0 equals 0.0 as floats.
TEST_F(UVGenTest, DefaultSettingsHandTheContextsFloatsOnBitForBit)
{
    const uint32_t values[] = {
        Bits(0.5f), Bits(-0.0f), 0x00000001u /* smallest denormal */, Bits(0.1f),
        Bits(0.99999994f), Bits(-3.5f), Bits(1e30f), 0x7FC00123u /* a quiet NaN */,
    };
    for (uint32_t ub : values) {
        // Pairs each value once with an ordinary v and once with itself, so the awkward patterns
        // pass through both coordinates.
        for (uint32_t vb : {Bits(0.25f), ub}) {
            sc.u = FromBits(ub);
            sc.v = FromBits(vb);
            // Flipping the lowest bit keeps du distinct from u, so a mix-up of the two would show:
            // 0.5f is 0x3F000000 and its du is 0x3F000001.
            sc.du = FromBits(ub ^ 0x1u);
            sc.dv = 0.0f;
            samp.calls.clear();
            gen->EvalUVMap(sc, &samp, TRUE);
            gen->EvalUVMap(sc, &samp, FALSE);
            gen->EvalUVMapMono(sc, &samp, TRUE);
            gen->EvalUVMapMono(sc, &samp, FALSE);
            ASSERT_EQ(samp.calls.size(), 4u);
            const RecordingSampler::Kind kinds[] = {
                RecordingSampler::SAMPLE_FILTER, RecordingSampler::SAMPLE,
                RecordingSampler::MONO_FILTER, RecordingSampler::MONO};
            for (int k = 0; k < 4; ++k) {
                const RecordingSampler::Call& c = samp.calls[static_cast<size_t>(k)];
                EXPECT_EQ(c.kind, kinds[k]);
                EXPECT_EQ(Bits(c.u), ub) << std::hex << ub;
                EXPECT_EQ(Bits(c.v), vb) << std::hex << vb;
                // The filtered calls were made first in each pair, so they sit at the even
                // indices; only they carry a spread.
                if (k % 2 == 0) {
                    EXPECT_EQ(Bits(c.du), ub ^ 0x1u);
                    EXPECT_EQ(Bits(c.dv), 0u);
                }
            }
        }
    }
}

// Whatever the sampler returns must come back unaltered: red and green are u and v, and the mono
// answer is 4 * 0.5 + 8 * 0.25 = 4.
TEST_F(UVGenTest, TheSamplersAnswerIsTheAnswer)
{
    sc.u = 0.5f;
    sc.v = 0.25f;
    AColor c = gen->EvalUVMap(sc, &samp, FALSE);
    EXPECT_EQ(Bits(c.r), Bits(0.5f));
    EXPECT_EQ(Bits(c.g), Bits(0.25f));
    EXPECT_EQ(Bits(gen->EvalUVMapMono(sc, &samp, FALSE)), Bits(4.0f));
}

// Each axis is sampled half a spread to either side of the point. With du 0.125, u runs from
// 0.4375 to 0.5625, the mono answers differ by 4 * 0.125 = 0.5, and 0.5 / 0.125 gives 4. A zero or
// negative spread falls back to the fixed step, so nothing is divided by zero.
TEST_F(UVGenTest, EvalDerivTakesCentralDifferencesOverTheSpread)
{
    sc.u = 0.5f;
    sc.v = 0.25f;
    const struct {
        float du, dv;
        float u0, u1, v0, v1; // the points sampled
    } cases[] = {
        {0.125f, 0.0625f, 0.4375f, 0.5625f, 0.21875f, 0.28125f},
        // No spread: a step of 1/512 instead.
        {0.0f, -1.0f, 0.5f - 1.0f / 1024, 0.5f + 1.0f / 1024, 0.25f - 1.0f / 1024,
         0.25f + 1.0f / 1024},
    };
    for (const auto& c : cases) {
        // The filter flag changes only which mono method is called; the points and the result stay
        // the same.
        for (BOOL filter : {FALSE, TRUE}) {
            sc.du = c.du;
            sc.dv = c.dv;
            samp.calls.clear();
            Point2 d = gen->EvalDeriv(sc, &samp, filter);
            EXPECT_EQ(Bits(d.x), Bits(4.0f)) << c.du;
            EXPECT_EQ(Bits(d.y), Bits(8.0f)) << c.du;
            ASSERT_EQ(samp.calls.size(), 4u);
            // The expected order is both u points at the centre v, then both v points at the
            // centre u.
            const float us[] = {c.u0, c.u1, 0.5f, 0.5f};
            const float vs[] = {0.25f, 0.25f, c.v0, c.v1};
            for (size_t k = 0; k < 4; ++k) {
                EXPECT_EQ(samp.calls[k].kind,
                          filter ? RecordingSampler::MONO_FILTER : RecordingSampler::MONO);
                EXPECT_EQ(Bits(samp.calls[k].u), Bits(us[k])) << k;
                EXPECT_EQ(Bits(samp.calls[k].v), Bits(vs[k])) << k;
            }
        }
    }
}

// The six components all differ, so a swapped axis or swapped vector would be caught.
TEST_F(UVGenTest, BumpDerivativesComeFromTheContext)
{
    sc.dPdu = Point3(1.0f, -2.0f, 0.5f);
    sc.dPdv = Point3(0.0f, 3.0f, -0.25f);
    Point3 du, dv;
    gen->GetBumpDP(sc, du, dv);
    EXPECT_EQ(Bits(du.x), Bits(1.0f));
    EXPECT_EQ(Bits(du.y), Bits(-2.0f));
    EXPECT_EQ(Bits(du.z), Bits(0.5f));
    EXPECT_EQ(Bits(dv.x), Bits(0.0f));
    EXPECT_EQ(Bits(dv.y), Bits(3.0f));
    EXPECT_EQ(Bits(dv.z), Bits(-0.25f));
}

// The settings act about the centre (0.5, 0.5). Tiling 2 takes u to (0.75 - 0.5) * 2 + 0.5 = 1,
// and an offset is subtracted, so 0.25 gives 0.5. At 90 degrees the centred point (0.25, 0)
// becomes (0, -0.25), hence (0.5, 0.25). The spread grows by the size of the tiling without its
// sign: -2 still gives du 0.25.
TEST_F(UVGenTest, SettingsMoveTurnAndRepeatTheMap)
{
    const struct {
        int param;
        float value;
        float u, v; // what the sampler gets for (0.75, 0.5)
        float du;   // and for du 0.125
    } cases[] = {
        {sim::shading::UVGEN_U_TILING, 2.0f, 1.0f, 0.5f, 0.25f},
        {sim::shading::UVGEN_U_TILING, -2.0f, 0.0f, 0.5f, 0.25f},
        {sim::shading::UVGEN_U_OFFSET, 0.25f, 0.5f, 0.5f, 0.125f},
        {sim::shading::UVGEN_V_OFFSET, 0.25f, 0.75f, 0.25f, 0.125f},
        {sim::shading::UVGEN_ANGLE, 90.0f, 0.5f, 0.25f, 0.125f},
    };
    for (const auto& c : cases) {
        // All cases share one generator, so the settings they touch go back to their defaults
        // before the next one is applied.
        Set(sim::shading::UVGEN_U_OFFSET, 0.0f);
        Set(sim::shading::UVGEN_V_OFFSET, 0.0f);
        Set(sim::shading::UVGEN_U_TILING, 1.0f);
        Set(sim::shading::UVGEN_ANGLE, 0.0f);
        Set(c.param, c.value);
        sc.u = 0.75f;
        sc.v = 0.5f;
        sc.du = 0.125f;
        samp.calls.clear();
        gen->EvalUVMap(sc, &samp, TRUE);
        gen->EvalUVMap(sc, &samp, FALSE);
        gen->EvalUVMapMono(sc, &samp, TRUE);
        gen->EvalUVMapMono(sc, &samp, FALSE);
        ASSERT_EQ(samp.calls.size(), 4u);
        for (size_t k = 0; k < 4; ++k) {
            const RecordingSampler::Call& call = samp.calls[k];
            EXPECT_EQ(Bits(call.u), Bits(c.u)) << c.param << " call " << k;
            EXPECT_EQ(Bits(call.v), Bits(c.v)) << c.param << " call " << k;
            if (k % 2 == 0) {
                EXPECT_EQ(Bits(call.du), Bits(c.du)) << c.param << " call " << k;
            }
        }
    }
}

TEST_F(UVGenTest, TheTransformMatrixIsTheIdentityUnderDefaultsAndFollowsTheSettings)
{
    Matrix3 m;
    // A stray value put in beforehand proves that GetUVTransform writes the whole matrix instead
    // of relying on what the caller passed.
    m.m[3][0] = 9.0f;
    gen->GetUVTransform(m);
    const Matrix3 identity;
    EXPECT_EQ(std::memcmp(&m, &identity, sizeof m), 0);

    // Tiling 2 and offset 0.25 in u: u' = 2u - 1.
    Set(sim::shading::UVGEN_U_TILING, 2.0f);
    // The -1 also fixes the order: the offset comes off before scaling, 2 * (u - 0.5 - 0.25) +
    // 0.5. Scaling first would give 2u - 0.75.
    Set(sim::shading::UVGEN_U_OFFSET, 0.25f);
    gen->GetUVTransform(m);
    EXPECT_EQ(Bits(m.m[0][0]), Bits(2.0f));
    EXPECT_EQ(Bits(m.m[1][0]), Bits(0.0f));
    EXPECT_EQ(Bits(m.m[3][0]), Bits(-1.0f));
    EXPECT_EQ(Bits(m.m[1][1]), Bits(1.0f));
    EXPECT_EQ(Bits(m.m[3][1]), Bits(0.0f));
}

TEST_F(UVGenTest, AnswersTheQueriesAMapPassesOn)
{
    EXPECT_EQ(gen->SuperClassID(), UVGEN_CLASS_ID);
    EXPECT_EQ(gen->ClassID(), sim::shading::STDUVGEN_CLASS_ID);
    EXPECT_EQ(gen->Requirements(0), sim::shading::MTLREQ_UV);
    EXPECT_EQ(gen->SymFlags(), 0);
    EXPECT_EQ(gen->GetTextureTiling(), sim::shading::TEXTILE_U_WRAP | sim::shading::TEXTILE_V_WRAP);
    EXPECT_EQ(gen->slotType, MAPSLOT_TEXTURE);
    gen->InitSlotType(MAPSLOT_ENVIRON);
    EXPECT_EQ(gen->slotType, MAPSLOT_ENVIRON);
    EXPECT_EQ(gen->NumRefs(), 1);
    EXPECT_EQ(gen->GetReference(0), gen->pblock);
    EXPECT_EQ(gen->SubAnim(0), gen->pblock);
}

TEST_F(UVGenTest, UpdateNarrowsByTheSettingsAndResetStartsAfresh)
{
    sim::graph::SetAnimateMode(true);
    // Two keys give a tiling that is 3 up to time 100, 5 from time 200, and 4 halfway between.
    // Update must therefore narrow the interval to the single instant 150, but to everything up to
    // 100 when asked at 50.
    gen->pblock->SetValue(sim::shading::UVGEN_U_TILING, 100, 3.0f);
    gen->pblock->SetValue(sim::shading::UVGEN_U_TILING, 200, 5.0f);
    sim::graph::SetAnimateMode(false);

    Interval iv(0, 1000);
    gen->Update(150, iv);
    EXPECT_EQ(iv, Interval(150, 150));
    EXPECT_EQ(Bits(gen->uTiling), Bits(4.0f));
    iv = FOREVER;
    gen->Update(50, iv);
    EXPECT_EQ(iv, Interval(TIME_NegInfinity, 100));
    EXPECT_EQ(gen->Validity(300), Interval(200, TIME_PosInfinity));
    EXPECT_EQ(Bits(gen->uTiling), Bits(3.0f)); // Validity reads, caches nothing
    // Only the two Update calls count; Validity must not go through Update.
    EXPECT_EQ(sim::shading::StdUVGen::updateCalls, 2);

    // Kept only to compare addresses; it is not dereferenced after Reset.
    IParamBlock* old = gen->pblock;
    gen->Reset();
    EXPECT_EQ(sim::shading::StdUVGen::resetCalls, 1);
    EXPECT_NE(gen->pblock, old);
    EXPECT_FALSE(sim::graph::IsAnimated(gen->pblock, sim::shading::UVGEN_U_TILING));
    // No Update is called after Reset, so Reset itself must leave the cached tiling at its
    // default.
    EXPECT_EQ(Bits(gen->uTiling), Bits(1.0f));
    EXPECT_EQ(gen->Validity(50), FOREVER);
}

TEST_F(UVGenTest, ANewGeneratorIsNotAnimatedEvenInAnimateMode)
{
    sim::graph::SetAnimateMode(true);
    // Creation happens with undo recording open and animate mode on, the state in which setting
    // defaults could leave keys or an undo step behind.
    theHold.Begin();
    UVGen* g = GetNewDefaultUVGen();
    theHold.Accept("Create");
    sim::graph::SetAnimateMode(false);
    EXPECT_FALSE(sim::graph::IsAnimated(static_cast<sim::shading::StdUVGen*>(g)->pblock, sim::shading::UVGEN_U_TILING));
    EXPECT_TRUE(sim::graph::UndoStepNames().empty());
    g->DeleteThis();
}

TEST_F(UVGenTest, ACloneHasItsOwnCopyOfTheSettings)
{
    Set(sim::shading::UVGEN_V_TILING, 3.0f);
    gen->name = "coords";
    gen->InitSlotType(MAPSLOT_ENVIRON);
    sim::shading::StdUVGen* c = static_cast<sim::shading::StdUVGen*>(sim::graph::CloneObject(gen));
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->pblock, gen->pblock);
    // Read without an Update on the clone, so cloning must carry the cached value as well as the
    // block's.
    EXPECT_EQ(Bits(c->vTiling), Bits(3.0f));
    EXPECT_STREQ(c->name.data(), "coords");
    EXPECT_EQ(c->slotType, MAPSLOT_ENVIRON);
    Interval iv = FOREVER;
    float v = 0;
    c->pblock->GetValue(sim::shading::UVGEN_V_TILING, 0, v, iv);
    EXPECT_EQ(Bits(v), Bits(3.0f));
    c->DeleteThis();
}

TEST_F(UVGenTest, SavesItsBaseDataInTheHeaderChunk)
{
    gen->name = "uv";
    gen->gbufID = 0x01020304;
    sim::scene::MemorySave out;
    ASSERT_EQ(gen->Save(&out), IO_OK);
    bool ok = false;
    std::vector<sim::scene::Chunk> chunks = sim::scene::ParseChunks(out.Bytes(), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].id, 0x4000);
    ASSERT_EQ(chunks[0].children.size(), 2u);
    EXPECT_EQ(chunks[0].children[0].id, 0x4001);
    // The name is stored without a terminator, and the id below it lowest byte first: 0x01020304
    // becomes 4, 3, 2, 1.
    EXPECT_EQ(chunks[0].children[0].data, (std::vector<uint8_t>{'u', 'v'}));
    EXPECT_EQ(chunks[0].children[1].id, 0x4002);
    EXPECT_EQ(chunks[0].children[1].data, (std::vector<uint8_t>{4, 3, 2, 1}));

    sim::shading::StdUVGen* back = static_cast<sim::shading::StdUVGen*>(static_cast<ReferenceTarget*>(
        static_cast<Animatable*>(sim::shading::StdUVGenClassDesc()->Create(TRUE))));
    sim::scene::MemoryLoad in(out.Bytes());
    ASSERT_EQ(back->Load(&in), IO_OK);
    EXPECT_STREQ(back->name.data(), "uv");
    EXPECT_EQ(back->gbufID, 0x01020304u);
    back->DeleteThis();
}

} // namespace
