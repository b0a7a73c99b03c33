// Parameter blocks of the stand-in host: constant and animated values with
// their validity spans, change messages, swapping, undo, copies and scenes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "host/paramblock.h"
#include "host/undo.h"
#include "sim/host.h"
#include "sim/scene/streams.h"
#include "sim_testnode.h"
#include "support/floats.h"

namespace {

using sombril_test::Bits;

// Indices into kDesc, so the order here has to follow the rows there.
enum { P_ANIM = 0, P_INT = 1, P_COLOR = 2, P_PLAIN = 3 };

// The third field marks a parameter as animatable. Only the first row has it, so P_ANIM takes keys
// in animate mode while the other three stay constants. P_PLAIN is a float like P_ANIM, which lets
// the two be swapped.
const ParamBlockDescID kDesc[] = {
    {TYPE_FLOAT, nullptr, TRUE, 10},
    {TYPE_INT, nullptr, FALSE, 11},
    {TYPE_RGBA, nullptr, FALSE, 12},
    {TYPE_FLOAT, nullptr, FALSE, 13},
};

// A block with a dependent that records its messages.
class Block : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::ResetHostState();
        pb = CreateParameterBlock(kDesc, 4, 62);
        ASSERT_NE(pb, nullptr);
        owner = new TestNode("owner", 1);
        // The reference makes owner a dependent of the block: it receives the change messages, and
        // it keeps the block alive until TearDown deletes owner. Making the link leaves no message
        // in owner's list.
        owner->ReplaceReference(0, pb);
    }
    void TearDown() override
    {
        owner->DeleteThis();
        sim::ResetHostState();
    }
    float FloatAt(int i, TimeValue t)
    {
        // The start value -1 differs from the values the tests expect, so a read that stored
        // nothing shows. EXPECT_TRUE does not end the helper; v is returned either way.
        float v = -1.0f;
        Interval iv = FOREVER;
        EXPECT_TRUE(pb->GetValue(i, t, v, iv));
        return v;
    }
    int IntAt(int i, TimeValue t)
    {
        int v = -1;
        Interval iv = FOREVER;
        EXPECT_TRUE(pb->GetValue(i, t, v, iv));
        return v;
    }
    // Animates P_ANIM with 1.0 at 10 and 3.0 at 30.
    void TwoKeys()
    {
        // Animate mode is host state and not the block's, so it is switched off again before
        // returning. The keys give a straight line: at 20 the value is 1.0 + 2.0 * 10 / 20 = 2.0.
        sim::graph::SetAnimateMode(true);
        pb->SetValue(P_ANIM, 10, 1.0f);
        pb->SetValue(P_ANIM, 30, 3.0f);
        sim::graph::SetAnimateMode(false);
    }

    IParamBlock* pb = nullptr;
    TestNode* owner = nullptr;
};

TEST_F(Block, DescribesItselfAndChecksIndexAndType)
{
    EXPECT_EQ(pb->NumParams(), 4);
    EXPECT_EQ(pb->GetVersion(), 62u);
    EXPECT_EQ(pb->GetParameterType(P_COLOR), TYPE_RGBA);
    EXPECT_EQ(pb->SuperClassID(), PARAMETER_BLOCK_CLASS_ID);
    EXPECT_EQ(pb->ClassID(), sim::graph::PARAMBLOCK_CLASS_ID);

    float f;
    int i;
    Interval iv = FOREVER;
    // The overload is chosen by the argument's type: 1.0f asks for a float write to an integer
    // parameter and is refused rather than converted.
    EXPECT_FALSE(pb->SetValue(P_INT, 0, 1.0f));
    EXPECT_FALSE(pb->SetValue(4, 0, 1));
    EXPECT_FALSE(pb->SetValue(-1, 0, 1.0f));
    EXPECT_FALSE(pb->GetValue(P_ANIM, 0, i, iv));
    EXPECT_FALSE(pb->GetValue(4, 0, f, iv));
    EXPECT_FALSE(pb->GetValue(-1, 0, f, iv));
    // INT32_MIN is the lowest index an int can hold; a bounds check that negated it would
    // overflow.
    EXPECT_FALSE(pb->GetValue(INT32_MIN, 0, i, iv));
    EXPECT_EQ(iv, FOREVER);
    // Refused calls send nothing.
    EXPECT_TRUE(owner->messages.empty());
}

TEST_F(Block, AConstantHoldsAtEveryTimeAndLeavesTheIntervalAlone)
{
    const Color c(0.1f, 1.0f, 0.1f);
    // Outside animate mode the time given to SetValue does not matter here: P_ANIM can be
    // animated, yet it gets a constant and no key at 50.
    EXPECT_TRUE(pb->SetValue(P_ANIM, 50, 0.25f));
    EXPECT_TRUE(pb->SetValue(P_INT, 50, -7));
    EXPECT_TRUE(pb->SetValue(P_COLOR, 50, c));
    for (TimeValue t : {TIME_NegInfinity, 0, 50, TIME_PosInfinity}) {
        // None of the four times lies in 3..7, so the test also shows that reading a constant does
        // not compare its time with the caller's interval.
        Interval iv(3, 7);
        float f = 0;
        int i = 0;
        Color got;
        EXPECT_TRUE(pb->GetValue(P_ANIM, t, f, iv));
        EXPECT_TRUE(pb->GetValue(P_INT, t, i, iv));
        EXPECT_TRUE(pb->GetValue(P_COLOR, t, got, iv));
        EXPECT_EQ(Bits(f), Bits(0.25f));
        EXPECT_EQ(i, -7);
        EXPECT_EQ(Bits(got.r), Bits(c.r));
        EXPECT_EQ(Bits(got.g), Bits(c.g));
        EXPECT_EQ(Bits(got.b), Bits(c.b));
        EXPECT_EQ(iv, Interval(3, 7));
    }
    EXPECT_FALSE(sim::graph::IsAnimated(pb, P_ANIM));
}

// Reading a constant intersects the caller's interval with all time: only
// an inverted interval (start after end) changes, to the empty one.
TEST_F(Block, AConstantIntersectsTheIntervalWithAllTime)
{
    const struct {
        Interval in, out;
    } cases[] = {
        {FOREVER, FOREVER},
        {NEVER, NEVER},
        {Interval(3, 3), Interval(3, 3)},
        {Interval(TIME_NegInfinity, 5), Interval(TIME_NegInfinity, 5)},
        {Interval(7, 3), NEVER},
        {Interval(TIME_PosInfinity, TIME_NegInfinity), NEVER},
    };
    for (const auto& c : cases) {
        Interval iv = c.in;
        int i = 0;
        EXPECT_TRUE(pb->GetValue(P_INT, 0, i, iv));
        EXPECT_EQ(iv, c.out) << c.in.Start() << ".." << c.in.End();
    }
}

TEST_F(Block, AnimatedValuesInterpolateAndNarrowTheInterval)
{
    TwoKeys();
    ASSERT_TRUE(sim::graph::IsAnimated(pb, P_ANIM));
    ASSERT_EQ(sim::graph::NumKeys(pb, P_ANIM), 2);
    EXPECT_EQ(sim::graph::KeyTime(pb, P_ANIM, 0), 10);
    EXPECT_EQ(sim::graph::KeyTime(pb, P_ANIM, 1), 30);

    // Before the first key the value holds up to and including 10, and after the last from 30 on.
    // On a key or between keys it is good for that instant alone. At 15 the value is 1.0 + 2.0 * 5
    // / 20 = 1.5, at 29 it is 1.0 + 2.0 * 19 / 20 = 2.9.
    const struct {
        TimeValue t;
        float value;
        Interval span;
    } cases[] = {
        {0, 1.0f, Interval(TIME_NegInfinity, 10)},
        {10, 1.0f, Interval(10, 10)},
        {15, 1.5f, Interval(15, 15)},
        {20, 2.0f, Interval(20, 20)},
        {29, 2.9f, Interval(29, 29)},
        {30, 3.0f, Interval(30, 30)},
        {40, 3.0f, Interval(30, TIME_PosInfinity)},
    };
    for (const auto& c : cases) {
        Interval iv = FOREVER;
        float v = 0;
        EXPECT_TRUE(pb->GetValue(P_ANIM, c.t, v, iv));
        EXPECT_EQ(Bits(v), Bits(c.value)) << "t " << c.t;
        EXPECT_EQ(iv, c.span) << "t " << c.t;
    }
    // The caller's interval is narrowed, not replaced.
    Interval iv(0, 5);
    FloatAt(P_ANIM, 0);
    float v;
    pb->GetValue(P_ANIM, 0, v, iv);
    EXPECT_EQ(iv, Interval(0, 5));
    // At time 0 the value is valid up to 10; cut with 5..100 that leaves 5..10, although time 0
    // itself lies outside the caller's interval.
    iv.Set(5, 100);
    pb->GetValue(P_ANIM, 0, v, iv);
    EXPECT_EQ(iv, Interval(5, 10));
}

// Integers and colours animate as floats do (an integer truncated toward
// zero) and narrow the interval alike.
TEST(AnimatedBlock, IntegersAndColoursInterpolateAndNarrowTheInterval)
{
    sim::ResetHostState();
    const ParamBlockDescID desc[] = {
        {TYPE_INT, nullptr, TRUE, 1},
        {TYPE_RGBA, nullptr, TRUE, 2},
    };
    IParamBlock* b = CreateParameterBlock(desc, 2, 1);
    ASSERT_NE(b, nullptr);
    sim::graph::SetAnimateMode(true);
    b->SetValue(0, 10, -1);
    b->SetValue(0, 30, -4);
    b->SetValue(1, 10, Color(0.0f, 0.5f, 1.0f));
    b->SetValue(1, 30, Color(1.0f, 0.25f, 0.0f));
    sim::graph::SetAnimateMode(false);

    // At 20 the integer is -1 - 3 * 10 / 20 = -2.5, read as -2; rounding down would give -3. At 25
    // the green part is 0.5 - 0.25 * 15 / 20 = 0.3125. The chosen colour fractions are sums of
    // powers of two, so floats hold them exactly.
    const struct {
        TimeValue t;
        int i;
        Color c;
        Interval span;
    } cases[] = {
        {0, -1, Color(0.0f, 0.5f, 1.0f), Interval(TIME_NegInfinity, 10)},
        {20, -2, Color(0.5f, 0.375f, 0.5f), Interval(20, 20)},   // -2.5
        {25, -3, Color(0.75f, 0.3125f, 0.25f), Interval(25, 25)}, // -3.25
        {30, -4, Color(1.0f, 0.25f, 0.0f), Interval(30, 30)},
        {40, -4, Color(1.0f, 0.25f, 0.0f), Interval(30, TIME_PosInfinity)},
    };
    for (const auto& c : cases) {
        Interval iv = FOREVER;
        int i = 0;
        EXPECT_TRUE(b->GetValue(0, c.t, i, iv));
        EXPECT_EQ(i, c.i) << "t " << c.t;
        EXPECT_EQ(iv, c.span) << "t " << c.t;
        // The integer read has already narrowed iv; without a fresh start the colour read could
        // leave it alone and still pass.
        iv = FOREVER;
        Color got;
        EXPECT_TRUE(b->GetValue(1, c.t, got, iv));
        EXPECT_EQ(Bits(got.r), Bits(c.c.r)) << "t " << c.t;
        EXPECT_EQ(Bits(got.g), Bits(c.c.g)) << "t " << c.t;
        EXPECT_EQ(Bits(got.b), Bits(c.c.b)) << "t " << c.t;
        EXPECT_EQ(iv, c.span) << "t " << c.t;
    }
    b->DeleteThis();
    sim::ResetHostState();
}

TEST_F(Block, AnimateModeKeysOnlyAnimatableParameters)
{
    sim::graph::SetAnimateMode(true);
    pb->SetValue(P_PLAIN, 20, 4.0f);
    pb->SetValue(P_INT, 20, 9);
    pb->SetValue(P_ANIM, 20, 2.0f);
    pb->SetValue(P_ANIM, 20, 5.0f); // the key at 20 again
    sim::graph::SetAnimateMode(false);
    EXPECT_FALSE(sim::graph::IsAnimated(pb, P_PLAIN));
    EXPECT_FALSE(sim::graph::IsAnimated(pb, P_INT));
    EXPECT_EQ(sim::graph::NumKeys(pb, P_ANIM), 1);
    EXPECT_EQ(Bits(FloatAt(P_ANIM, 0)), Bits(5.0f));
    EXPECT_EQ(Bits(FloatAt(P_PLAIN, 0)), Bits(4.0f));
    EXPECT_EQ(IntAt(P_INT, -100), 9);
}

TEST_F(Block, OutsideAnimateModeAnAnimatedValueMovesItsKeys)
{
    TwoKeys();
    // At a key: that key changes.
    pb->SetValue(P_ANIM, 30, 5.0f);
    // Only the key at 30 moved, so the middle of the line is (1.0 + 5.0) / 2 = 3.0.
    EXPECT_EQ(Bits(FloatAt(P_ANIM, 20)), Bits(3.0f));
    // Between keys: every key moves by the same amount.
    pb->SetValue(P_ANIM, 20, 4.0f);
    // The value at 20 was 3.0 and 4.0 was asked for, a shift of 1.0: the keys go from 1.0 and 5.0
    // to 2.0 and 6.0, and no key is added at 20.
    EXPECT_EQ(sim::graph::NumKeys(pb, P_ANIM), 2);
    EXPECT_EQ(Bits(FloatAt(P_ANIM, 10)), Bits(2.0f));
    EXPECT_EQ(Bits(FloatAt(P_ANIM, 30)), Bits(6.0f));
}

TEST_F(Block, SetValueTellsTheDependentsAfterTheChange)
{
    // The owner answers by reading the value, as a map refreshing its cache does.
    struct Reader : TestNode {
        Reader() : TestNode("reader", 1) {}
        float seen = 0;
        RefResult NotifyRefChanged(Interval iv, RefTargetHandle from, PartID& part,
                                   RefMessage message) override
        {
            // The read happens inside the notification. Were the message sent before the value was
            // stored, seen would hold the old value instead of 0.5.
            Interval v = FOREVER;
            static_cast<IParamBlock*>(from)->GetValue(P_PLAIN, 0, seen, v);
            return TestNode::NotifyRefChanged(iv, from, part, message);
        }
    };
    Reader* reader = new Reader;
    reader->ReplaceReference(0, pb);
    pb->SetValue(P_PLAIN, 5, 0.5f);
    for (TestNode* n : {owner, static_cast<TestNode*>(reader)}) {
        ASSERT_EQ(n->messages.size(), 1u) << n->name;
        EXPECT_EQ(n->messages[0].from, pb);
        EXPECT_EQ(n->messages[0].message, REFMSG_CHANGE);
        EXPECT_EQ(n->messages[0].part, PART_ALL);
        // The value was set at time 5, but a constant changes for all times, so the message covers
        // FOREVER.
        EXPECT_EQ(n->messages[0].interval, FOREVER);
    }
    EXPECT_EQ(Bits(reader->seen), Bits(0.5f));
    reader->DeleteThis();
}

TEST_F(Block, SwapControllersExchangesValuesAndAnimation)
{
    TwoKeys();
    pb->SetValue(P_PLAIN, 0, 7.0f);
    owner->messages.clear();
    // The swap moves the whole store, constant or keys. P_PLAIN ends up with two keys even though
    // it is not marked animatable, since that mark governs new keys and not a swap.
    pb->SwapControllers(P_ANIM, P_PLAIN);
    EXPECT_FALSE(sim::graph::IsAnimated(pb, P_ANIM));
    EXPECT_EQ(Bits(FloatAt(P_ANIM, 20)), Bits(7.0f));
    EXPECT_EQ(sim::graph::NumKeys(pb, P_PLAIN), 2);
    EXPECT_EQ(Bits(FloatAt(P_PLAIN, 20)), Bits(2.0f));
    EXPECT_TRUE(owner->messages.empty());

    // Parameters of different types keep what they have.
    pb->SetValue(P_INT, 0, 3);
    pb->SwapControllers(P_INT, P_PLAIN);
    EXPECT_EQ(IntAt(P_INT, 0), 3);
    EXPECT_EQ(sim::graph::NumKeys(pb, P_PLAIN), 2);
}

TEST_F(Block, CancelAndUndoRestoreValuesAndNotify)
{
    pb->SetValue(P_INT, 0, 1);
    pb->SetValue(P_PLAIN, 0, 0.5f);
    owner->messages.clear();

    theHold.Begin();
    pb->SetValue(P_INT, 0, 2);
    pb->SetValue(P_INT, 0, 3);
    // Each write under the hold leaves its own restore record. Cancel runs them newest first, from
    // 3 to 2 and then from 2 to 1; the other order would end at 2.
    theHold.Cancel();
    EXPECT_FALSE(theHold.Holding());
    EXPECT_EQ(IntAt(P_INT, 0), 1);
    EXPECT_EQ(owner->messages.size(), 4u); // two changes, two restores
    EXPECT_TRUE(sim::graph::UndoStepNames().empty());

    theHold.Begin();
    pb->SetValue(P_PLAIN, 0, 0.75f);
    theHold.Accept("Parameter Change");
    // This step joins a new key and a swap, so one Undo has to take back both, the swap first: the
    // key belongs to P_ANIM, where it sat before the swap.
    theHold.Begin();
    sim::graph::SetAnimateMode(true);
    pb->SetValue(P_ANIM, 10, 1.0f);
    sim::graph::SetAnimateMode(false);
    pb->SwapControllers(P_ANIM, P_PLAIN);
    theHold.Accept("Color Change");
    EXPECT_EQ(sim::graph::UndoStepNames(), (std::vector<std::string>{"Parameter Change", "Color Change"}));

    owner->messages.clear();
    EXPECT_TRUE(sim::graph::Undo());
    EXPECT_FALSE(sim::graph::IsAnimated(pb, P_ANIM));
    EXPECT_FALSE(sim::graph::IsAnimated(pb, P_PLAIN));
    EXPECT_EQ(Bits(FloatAt(P_PLAIN, 0)), Bits(0.75f));
    EXPECT_FALSE(owner->messages.empty());
    EXPECT_EQ(sim::graph::UndoStepNames(), std::vector<std::string>{"Parameter Change"});
    EXPECT_TRUE(sim::graph::Undo());
    EXPECT_EQ(Bits(FloatAt(P_PLAIN, 0)), Bits(0.5f));
    EXPECT_FALSE(sim::graph::Undo());
}

TEST_F(Block, UndoAfterTheBlockIsGoneDoesNothing)
{
    theHold.Begin();
    pb->SetValue(P_INT, 0, 2);
    theHold.Accept("Parameter Change");
    // owner's is the last reference, so the block is deleted while the accepted step still exists.
    owner->DeleteReference(0); // the block goes
    owner->messages.clear();
    // The answer is true because a step was there to take back. Its record must cope with the
    // block being gone and send nothing.
    EXPECT_TRUE(sim::graph::Undo());
    EXPECT_TRUE(owner->messages.empty());
}

TEST_F(Block, ACloneIsIndependent)
{
    TwoKeys();
    pb->SetValue(P_INT, 0, 4);
    IParamBlock* c = static_cast<IParamBlock*>(sim::graph::CloneObject(pb));
    ASSERT_NE(c, nullptr);
    pb->SetValue(P_INT, 0, 5);
    Interval iv = FOREVER;
    int i = 0;
    float f = 0;
    c->GetValue(P_INT, 0, i, iv);
    c->GetValue(P_ANIM, 20, f, iv);
    EXPECT_EQ(i, 4);
    EXPECT_EQ(Bits(f), Bits(2.0f));
    EXPECT_EQ(c->GetVersion(), 62u);
    EXPECT_EQ(sim::graph::NumKeys(c, P_ANIM), 2);
    c->DeleteThis();
}

TEST_F(Block, SavedAndLoadedThroughTheClassDirectory)
{
    TwoKeys();
    pb->SetValue(P_INT, 0, -3);
    // -0.0f equals 0.0f in a plain comparison, so the blue part is compared through Bits below to
    // show that its sign came back.
    pb->SetValue(P_COLOR, 0, Color(0.1f, 1.0f, -0.0f));
    sim::scene::MemorySave out;
    ASSERT_EQ(pb->Save(&out), IO_OK);
    ASSERT_TRUE(out.Good());

    ClassDesc* cd = sim::scene::FindClassDesc(PARAMETER_BLOCK_CLASS_ID, sim::graph::PARAMBLOCK_CLASS_ID);
    ASSERT_NE(cd, nullptr);
    IParamBlock* back = static_cast<IParamBlock*>(static_cast<ReferenceTarget*>(
        static_cast<Animatable*>(cd->Create(TRUE))));
    sim::scene::MemoryLoad in(out.Bytes());
    ASSERT_EQ(back->Load(&in), IO_OK);
    EXPECT_EQ(back->NumParams(), 4);
    EXPECT_EQ(back->GetVersion(), 62u);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(back->GetParameterType(p), pb->GetParameterType(p));
    EXPECT_EQ(sim::graph::NumKeys(back, P_ANIM), 2);
    Interval iv = FOREVER;
    float f = 0;
    int i = 0;
    Color c;
    back->GetValue(P_ANIM, 15, f, iv);
    back->GetValue(P_INT, 0, i, iv);
    back->GetValue(P_COLOR, 0, c, iv);
    EXPECT_EQ(Bits(f), Bits(1.5f));
    EXPECT_EQ(i, -3);
    EXPECT_EQ(Bits(c.r), Bits(0.1f));
    EXPECT_EQ(Bits(c.b), Bits(-0.0f));
    // Animatability came back too.
    sim::graph::SetAnimateMode(true);
    back->SetValue(P_PLAIN, 50, 1.0f);
    back->SetValue(P_ANIM, 50, 1.0f);
    EXPECT_FALSE(sim::graph::IsAnimated(back, P_PLAIN));
    EXPECT_EQ(sim::graph::NumKeys(back, P_ANIM), 3);
    back->DeleteThis();
}

TEST_F(Block, LoadRefusesAGarbledBlockAndKeepsWhatItHad)
{
    pb->SetValue(P_INT, 0, 8);
    TwoKeys();
    sim::scene::MemorySave out;
    pb->Save(&out);
    const std::vector<uint8_t>& good = out.Bytes();

    std::vector<std::vector<uint8_t>> bad;
    bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 1)); // cut short
    bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 14)); // header only
    std::vector<uint8_t> keysOutOfOrder = good;
    // The second key's time (30) of the first parameter becomes 5.
    bool ok = false;
    std::vector<sim::scene::Chunk> chunks = sim::scene::ParseChunks(good, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(chunks.size(), 5u);
    ASSERT_EQ(chunks[1].data.size(), 32u + 2 * 20u);
    // 14 + 6 + 32 + 20 = 72 is the first byte of the second key's time. The check that it holds 30
    // guards the offset: if the layout changes, the test stops here instead of garbling some other
    // byte.
    size_t secondKeyTime = 14 + 6 + 32 + 20; // header chunk, param header, first key
    ASSERT_EQ(keysOutOfOrder[secondKeyTime], 30);
    keysOutOfOrder[secondKeyTime] = 5;
    bad.push_back(keysOutOfOrder);
    std::vector<uint8_t> badType = good;
    badType[14 + 6] = 3; // first parameter's type
    bad.push_back(badType);

    for (size_t n = 0; n < bad.size(); ++n) {
        // Two parameters and version 1 differ from the stream's four and 62, so a load that stored
        // part of the data before it failed would show.
        IParamBlock* other = CreateParameterBlock(kDesc, 2, 1);
        sim::scene::MemoryLoad in(bad[n]);
        EXPECT_EQ(other->Load(&in), IO_ERROR) << "case " << n;
        EXPECT_EQ(other->NumParams(), 2) << "case " << n;
        EXPECT_EQ(other->GetVersion(), 1u) << "case " << n;
        other->DeleteThis();
    }
}

// ---------------------------------------------------------------- the hold

// Counts its restores and its destruction.
struct Probe : RestoreObj {
    // log is kept by reference and is written to in the destructor, so the vector has to outlive
    // the hold's records.
    explicit Probe(std::vector<std::string>& l, std::string n) : log(l), name(std::move(n)) {}
    ~Probe() override { log.push_back("~" + name); }
    void Restore(int isUndo) override { log.push_back(name + (isUndo ? " undo" : " cancel")); }
    void Redo() override {}
    std::vector<std::string>& log;
    std::string name;
};

TEST(Hold, StepsNestAndRestoreNewestFirst)
{
    sim::ResetHostState();
    std::vector<std::string> log;
    // Put takes over the object even when no hold is open; the caller must not delete or use it
    // afterwards.
    theHold.Put(new Probe(log, "loose")); // not holding: dropped at once
    EXPECT_EQ(log, std::vector<std::string>{"~loose"});
    log.clear();

    theHold.Begin();
    theHold.Begin();
    theHold.Put(new Probe(log, "a"));
    // The inner Accept closes one of the two levels. Its record moves on to the outer step and its
    // name is dropped, so the list of steps shows only outer.
    theHold.Accept("inner");
    EXPECT_TRUE(theHold.Holding());
    theHold.Put(new Probe(log, "b"));
    theHold.Accept("outer");
    EXPECT_FALSE(theHold.Holding());
    theHold.Begin();
    theHold.Accept("empty"); // nothing held: no step
    EXPECT_EQ(sim::graph::UndoStepNames(), std::vector<std::string>{"outer"});

    theHold.Begin();
    theHold.Put(new Probe(log, "c"));
    theHold.Put(new Probe(log, "d"));
    theHold.Cancel();
    // Restores run newest first, and after them the records are deleted oldest first, so no record
    // is destroyed while another still has to restore.
    EXPECT_EQ(log, (std::vector<std::string>{"d cancel", "c cancel", "~c", "~d"}));
    log.clear();

    EXPECT_TRUE(sim::graph::Undo());
    EXPECT_EQ(log, (std::vector<std::string>{"b undo", "a undo", "~a", "~b"}));
    EXPECT_TRUE(sim::graph::UndoStepNames().empty());

    theHold.Begin();
    theHold.Put(new Probe(log, "e"));
    theHold.Accept("kept");
    log.clear();
    sim::graph::ClearUndo();
    EXPECT_EQ(log, std::vector<std::string>{"~e"});
    EXPECT_FALSE(sim::graph::Undo());
}

} // namespace
