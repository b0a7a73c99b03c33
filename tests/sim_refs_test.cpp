// The stand-in host's reference graph: links, deletion of unreferenced
// targets, dependents, notification and copying.
#include <gtest/gtest.h>

#include "sim/graph/refs.h"
#include "sim_testnode.h"

namespace {

using Names = std::vector<std::string>;

class RefGraph : public ::testing::Test {
protected:
    void SetUp() override { TestNode::Destroyed().clear(); }
    const Names& Destroyed() { return TestNode::Destroyed(); }
};

TEST_F(RefGraph, ReplaceReferenceDeletesTheOldTargetOnlyWithDelOld)
{
    TestNode* m = new TestNode("m");
    TestNode* a = new TestNode("a");
    TestNode* b = new TestNode("b");
    TestNode* c = new TestNode("c");

    EXPECT_EQ(m->ReplaceReference(0, a), REF_SUCCEED);
    EXPECT_EQ(m->refs[0], a);
    EXPECT_EQ(a->NumDependents(), 1);
    EXPECT_EQ(a->GetDependent(0), m);

    // With delete-old the unreferenced old target goes.
    EXPECT_EQ(m->ReplaceReference(0, b, TRUE), REF_SUCCEED);
    EXPECT_EQ(m->refs[0], b);
    EXPECT_EQ(Destroyed(), Names{"a"});

    // Without it the old target stays alive, unreferenced, the caller's.
    EXPECT_EQ(m->ReplaceReference(0, c, FALSE), REF_SUCCEED);
    EXPECT_EQ(Destroyed(), Names{"a"});
    EXPECT_EQ(b->NumDependents(), 0);
    EXPECT_EQ(c->GetDependent(0), m);

    ASSERT_EQ(m->setCalls.size(), 3u);
    EXPECT_EQ(m->setCalls[2].index, 0);
    EXPECT_EQ(m->setCalls[2].target, c);

    // An index the maker does not have is refused without a call-back.
    EXPECT_EQ(m->ReplaceReference(2, b), REF_FAIL);
    EXPECT_EQ(m->DeleteReference(-1), REF_FAIL);
    EXPECT_EQ(m->setCalls.size(), 3u);

    b->DeleteThis();
    m->DeleteThis();
    EXPECT_EQ(Destroyed(), (Names{"a", "b", "m", "c"}));
}

TEST_F(RefGraph, ASharedTargetGoesWithItsLastReference)
{
    TestNode* m1 = new TestNode("m1");
    TestNode* m2 = new TestNode("m2");
    TestNode* s = new TestNode("s");
    m1->ReplaceReference(0, s);
    m1->ReplaceReference(1, s);
    m2->ReplaceReference(0, s);
    // One dependent per maker, however many of its references point here.
    EXPECT_EQ(s->NumDependents(), 2);

    m1->DeleteReference(0);
    m2->ReplaceReference(0, nullptr);
    EXPECT_TRUE(Destroyed().empty());
    EXPECT_EQ(s->NumDependents(), 1);
    EXPECT_EQ(m1->refs[1], s);

    m1->DeleteReference(1);
    EXPECT_EQ(Destroyed(), Names{"s"});
    EXPECT_EQ(m1->refs[1], nullptr);
    m1->DeleteThis();
    m2->DeleteThis();
}

TEST_F(RefGraph, TheNewLinkIsMadeBeforeTheOldTargetGoes)
{
    // m -> a -> b; replacing a by b must not lose b with a.
    TestNode* m = new TestNode("m");
    TestNode* a = new TestNode("a");
    TestNode* b = new TestNode("b");
    a->ReplaceReference(0, b);
    m->ReplaceReference(0, a);
    m->ReplaceReference(0, b);
    EXPECT_EQ(Destroyed(), Names{"a"});
    EXPECT_EQ(b->GetDependent(0), m);
    m->DeleteThis();
    EXPECT_EQ(Destroyed(), (Names{"a", "m", "b"}));
}

TEST_F(RefGraph, AMakersDestructionReleasesWhatOnlyItHeld)
{
    // m -> a, m -> b, a -> b, and k -> s <- m: b is released once a and m
    // have both gone; s stays for k.
    TestNode* m = new TestNode("m", 3);
    TestNode* a = new TestNode("a");
    TestNode* b = new TestNode("b");
    TestNode* s = new TestNode("s");
    TestNode* k = new TestNode("k");
    m->ReplaceReference(0, a);
    m->ReplaceReference(1, b);
    m->ReplaceReference(2, s);
    a->ReplaceReference(0, b);
    k->ReplaceReference(0, s);

    m->DeleteThis();
    EXPECT_EQ(Destroyed().size(), 3u);
    EXPECT_EQ(Destroyed()[0], "m");
    EXPECT_EQ(s->NumDependents(), 1);
    EXPECT_EQ(s->GetDependent(0), k);
    // The maker's destruction sends its targets nothing.
    EXPECT_TRUE(s->messages.empty());
    k->DeleteThis();
    EXPECT_EQ(Destroyed().size(), 5u);
}

TEST_F(RefGraph, DeleteAllRefsFromMeClearsAndReleases)
{
    TestNode* m = new TestNode("m");
    m->ReplaceReference(0, new TestNode("a"));
    m->ReplaceReference(1, new TestNode("b"));
    EXPECT_EQ(m->DeleteAllRefsFromMe(), REF_SUCCEED);
    EXPECT_EQ(m->refs[0], nullptr);
    EXPECT_EQ(m->refs[1], nullptr);
    EXPECT_EQ(Destroyed().size(), 2u);
    m->DeleteThis();
}

TEST_F(RefGraph, ADeletedTargetTellsItsDependentsAndClearsTheirLinks)
{
    TestNode* m = new TestNode("m", 3);
    TestNode* other = new TestNode("o");
    TestNode* t = new TestNode("t");
    m->ReplaceReference(0, t);
    m->ReplaceReference(1, other);
    m->ReplaceReference(2, t);
    m->setCalls.clear();

    t->DeleteThis();
    ASSERT_EQ(m->messages.size(), 1u);
    EXPECT_EQ(m->messages[0].from, t);
    EXPECT_EQ(m->messages[0].message, REFMSG_TARGET_DELETED);
    ASSERT_EQ(m->setCalls.size(), 2u);
    EXPECT_EQ(m->setCalls[0].index, 0);
    EXPECT_EQ(m->setCalls[0].target, nullptr);
    EXPECT_EQ(m->setCalls[1].index, 2);
    EXPECT_EQ(m->refs[1], other);

    // Nothing of t is left in m's record: m goes without touching t again.
    m->DeleteThis();
    EXPECT_EQ(Destroyed(), (Names{"t", "m", "o"}));
}

TEST_F(RefGraph, ReferencesTradedInPlaceStayConsistent)
{
    // A maker may swap two of its references in its own fields; the host
    // follows what GetReference shows.
    TestNode* m = new TestNode("m");
    TestNode* a = new TestNode("a");
    TestNode* b = new TestNode("b");
    m->ReplaceReference(0, a);
    m->ReplaceReference(1, b);
    std::swap(m->refs[0], m->refs[1]);

    m->ReplaceReference(0, nullptr);
    EXPECT_EQ(Destroyed(), Names{"b"});
    EXPECT_EQ(m->refs[1], a);
    EXPECT_EQ(a->GetDependent(0), m);
    m->DeleteThis();
    EXPECT_EQ(Destroyed(), (Names{"b", "m", "a"}));
}

// ---------------------------------------------------------------- notification

// leaf <- mid <- top, leaf <- side (another super class), leaf <- twice (two refs).
class Notify : public RefGraph {
protected:
    void SetUp() override
    {
        RefGraph::SetUp();
        leaf = new TestNode("leaf");
        mid = new TestNode("mid", 1, 0x200);
        top = new TestNode("top", 1);
        side = new TestNode("side", 1, 0x300);
        twice = new TestNode("twice", 2, 0x200);
        mid->ReplaceReference(0, leaf);
        top->ReplaceReference(0, mid);
        side->ReplaceReference(0, leaf);
        twice->ReplaceReference(0, leaf);
        twice->ReplaceReference(1, leaf);
    }
    void TearDown() override
    {
        top->DeleteThis();
        side->DeleteThis();
        twice->DeleteThis();
        EXPECT_EQ(Destroyed().size(), 5u);
    }
    TestNode *leaf, *mid, *top, *side, *twice;
};

TEST_F(Notify, ReachesEveryDependentOnceAndPropagatesWithEachLevelAsSender)
{
    Interval iv(10, 20);
    leaf->NotifyDependents(iv, 0x5, REFMSG_CHANGE);
    for (TestNode* n : {mid, side, twice}) {
        ASSERT_EQ(n->messages.size(), 1u) << n->name;
        EXPECT_EQ(n->messages[0].from, leaf);
        EXPECT_EQ(n->messages[0].message, REFMSG_CHANGE);
        EXPECT_EQ(n->messages[0].part, PartID(0x5));
        EXPECT_EQ(n->messages[0].interval, iv);
    }
    ASSERT_EQ(top->messages.size(), 1u);
    EXPECT_EQ(top->messages[0].from, mid);
    EXPECT_EQ(top->messages[0].interval, iv);
}

TEST_F(Notify, TheClassMaskChoosesTheDependents)
{
    leaf->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE, 0x200);
    EXPECT_EQ(mid->messages.size(), 1u);
    EXPECT_EQ(twice->messages.size(), 1u);
    EXPECT_TRUE(side->messages.empty());
    // top's class 0x100 is not the mask: propagation passes it by.
    EXPECT_TRUE(top->messages.empty());
}

TEST_F(Notify, PropagationStopsOnRequestAndAtREF_STOP)
{
    leaf->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE, NOTIFY_ALL, FALSE);
    EXPECT_EQ(mid->messages.size(), 1u);
    EXPECT_TRUE(top->messages.empty());

    mid->answer = REF_STOP;
    leaf->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    EXPECT_EQ(mid->messages.size(), 2u);
    EXPECT_TRUE(top->messages.empty());
}

TEST_F(Notify, AGivenSenderIsWhatTheFirstLevelSees)
{
    leaf->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE, NOTIFY_ALL, TRUE, side);
    ASSERT_EQ(mid->messages.size(), 1u);
    EXPECT_EQ(mid->messages[0].from, side);
    ASSERT_EQ(top->messages.size(), 1u);
    EXPECT_EQ(top->messages[0].from, mid);
}

// ---------------------------------------------------------------- copying

TEST_F(RefGraph, ACopyClonesASharedTargetOnce)
{
    // m -> s twice, m -> ... and s -> leaf.
    TestNode* m = new TestNode("m", 3);
    TestNode* s = new TestNode("s", 1);
    TestNode* leaf = new TestNode("leaf", 0);
    s->ReplaceReference(0, leaf);
    m->ReplaceReference(0, s);
    m->ReplaceReference(2, s);

    sim::graph::RemapDirImpl remap;
    TestNode* c = static_cast<TestNode*>(remap.CloneRef(m));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "m'");
    TestNode* cs = static_cast<TestNode*>(c->refs[0]);
    ASSERT_NE(cs, nullptr);
    EXPECT_NE(cs, s);
    EXPECT_EQ(c->refs[2], cs);
    EXPECT_EQ(c->refs[1], nullptr);
    EXPECT_EQ(cs->NumDependents(), 1);
    EXPECT_EQ(static_cast<TestNode*>(cs->refs[0])->name, "leaf'");
    EXPECT_EQ(remap.NumClones(), 3);
    EXPECT_EQ(remap.FindMapping(s), cs);
    EXPECT_EQ(remap.CloneRef(s), cs);
    EXPECT_EQ(remap.FindMapping(c), nullptr);
    EXPECT_EQ(remap.CloneRef(nullptr), nullptr);

    // A fresh copy clones afresh.
    TestNode* c2 = static_cast<TestNode*>(sim::graph::CloneObject(m));
    EXPECT_NE(c2->refs[0], cs);
    EXPECT_EQ(c2->refs[0], c2->refs[2]);

    c->DeleteThis();
    c2->DeleteThis();
    m->DeleteThis();
    EXPECT_EQ(Destroyed().size(), 9u);
}

} // namespace
