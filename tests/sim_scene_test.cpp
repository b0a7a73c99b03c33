// Scene files of the stand-in host: the documented layout, a graph with
// shared and null references stored and reconnected, and the refusals of
// damaged files and failed saves, which must leave nothing behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/classdesc.h"
#include "host/paramblock.h"
#include "sim/scene/classdir.h"
#include "sim/graph/paramblocks.h"
#include "sim/scene/scene.h"
#include "sim/scene/streams.h"
#include "sim/shading/uvgen.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// The refusal tests spell these numbers out in the expected messages, so a change here has to be
// made there too.
const SClass_ID TEST_SCLASS = 0x7A00;
const Class_ID NODE_ID(0x7A000001, 1);
const Class_ID LEAF_ID(0x7A000002, 2);
const Class_ID GHOST_ID(0x7A000003, 3);

// A leaf: one value, saved as chunk 0x10.
class Leaf : public ReferenceTarget {
public:
    // Counts Ghost objects as well, since Ghost derives from Leaf. The fixture expects zero after
    // each test.
    static int live;
    explicit Leaf(int32_t v = 0) : value(v) { ++live; }
    ~Leaf() override { --live; }

    int32_t value;

    SClass_ID SuperClassID() override { return TEST_SCLASS; }
    Class_ID ClassID() override { return LEAF_ID; }
    RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage) override
    {
        return REF_SUCCEED;
    }
    IOResult Save(ISave* s) override
    {
        uint32_t n;
        s->BeginChunk(0x10);
        s->Write(&value, 4, &n);
        s->EndChunk();
        return IO_OK;
    }
    IOResult Load(ILoad* l) override
    {
        uint32_t n;
        // The loop ends when OpenChunk no longer answers IO_OK. A chunk of another id is closed
        // unread, which skips it.
        while (l->OpenChunk() == IO_OK) {
            if (l->CurChunkID() == 0x10)
                l->Read(&value, 4, &n);
            l->CloseChunk();
        }
        return IO_OK;
    }
};
int Leaf::live = 0;

// A leaf of a class that a test takes out of the class directory.
class Ghost : public Leaf {
public:
    // Only the class id differs from Leaf's. Saving and loading are inherited, so LeafData also
    // serves as a ghost's data.
    Class_ID ClassID() override { return GHOST_ID; }
};

// A node: a value in a nested chunk and three references. Like a map, it
// builds a default object for itself (a leaf in reference 2) that a loaded
// scene's reference replaces.
class Node : public ReferenceTarget {
public:
    static int live;
    // Static, so a test can make all nodes fail at once; the values outlast a test, hence the
    // reset in SetUp.
    static IOResult saveAnswer, loadAnswer;
    static bool saveLeavesChunkOpen;

    explicit Node(int32_t v = 0) : value(v)
    {
        ++live;
        // refs has its null initialisers applied before the body runs, and the virtual calls made
        // through ReplaceReference reach Node's own SetReference here. Each new node therefore
        // costs one extra live leaf until reference 2 is replaced or deleted.
        ReplaceReference(2, new Leaf(-1));
    }
    ~Node() override { --live; }

    int32_t value;
    ReferenceTarget* refs[3] = {nullptr, nullptr, nullptr};

    SClass_ID SuperClassID() override { return TEST_SCLASS; }
    Class_ID ClassID() override { return NODE_ID; }
    int NumRefs() override { return 3; }
    RefTargetHandle GetReference(int i) override { return refs[i]; }
    // Like a generator that takes only a parameter block, a node turns down
    // a ghost as its reference 0.
    void SetReference(int i, RefTargetHandle t) override
    {
        // A refused ghost leaves the slot null without any error, and the host can learn of it by
        // reading the reference back.
        refs[i] = (i == 0 && t && t->ClassID() == GHOST_ID) ? nullptr : t;
    }
    RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage) override
    {
        return REF_SUCCEED;
    }
    IOResult Save(ISave* s) override
    {
        uint32_t n;
        s->BeginChunk(0x20);
        s->BeginChunk(0x21);
        s->Write(&value, 4, &n);
        s->EndChunk();
        // Leaves chunk 0x20 open while the answer is still saveAnswer, so a save can fail on its
        // chunks alone.
        if (!saveLeavesChunkOpen)
            s->EndChunk();
        return saveAnswer;
    }
    IOResult Load(ILoad* l) override
    {
        uint32_t n;
        while (l->OpenChunk() == IO_OK) {
            // The inner OpenChunk is tried only inside chunk 0x20, and the inner CloseChunk runs
            // only if it worked, so opens and closes stay paired even when 0x20 is empty.
            if (l->CurChunkID() == 0x20 && l->OpenChunk() == IO_OK) {
                if (l->CurChunkID() == 0x21)
                    l->Read(&value, 4, &n);
                l->CloseChunk();
            }
            l->CloseChunk();
        }
        return loadAnswer;
    }
};
int Node::live = 0;
IOResult Node::saveAnswer = IO_OK;
IOResult Node::loadAnswer = IO_OK;
bool Node::saveLeavesChunkOpen = false;

template <class T>
class TestDesc : public ClassDesc {
public:
    TestDesc(const char* n, Class_ID i) : name(n), id(i) {}
    // The descriptors live for the whole program and these counts are not reset, so tests compare
    // a count with one taken earlier.
    int created = 0, createdLoading = 0;
    int IsPublic() override { return 0; }
    void* Create(BOOL loading) override
    {
        ++created;
        if (loading)
            ++createdLoading;
        return new T;
    }
    const char* ClassName() override { return name; }
    SClass_ID SuperClassID() override { return TEST_SCLASS; }
    Class_ID ClassID() override { return id; }
    const char* Category() override { return ""; }

private:
    const char* name;
    Class_ID id;
};

TestDesc<Node> nodeDesc("Node", NODE_ID);
TestDesc<Leaf> leafDesc("Leaf", LEAF_ID);
TestDesc<Ghost> ghostDesc("Ghost", GHOST_ID);

Node* AsNode(ReferenceTarget* t)
{
    // The class id is checked before the static_cast, which checks nothing itself. Null and an
    // object of another class both give null.
    return t && t->ClassID() == NODE_ID ? static_cast<Node*>(t) : nullptr;
}
Leaf* AsLeaf(ReferenceTarget* t)
{
    // A ghost gives null here although it derives from Leaf, because its ClassID differs.
    return t && t->ClassID() == LEAF_ID ? static_cast<Leaf*>(t) : nullptr;
}

Bytes ReadFile(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, const Bytes& b)
{
    // The stream's destructor writes out the buffer and closes the file at the end of the
    // function, before any loader opens it.
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The documented file layout, written independently of the host's writer.
struct Rec {
    SClass_ID sclass;
    Class_ID cid;
    // Object numbers, which are positions in the record list; -1 stands for a null reference.
    std::vector<int32_t> refs;
    Bytes data;
};

void U32(Bytes& b, uint32_t v)
{
    // Lowest byte first: 0x01020304 becomes 04 03 02 01. A -1 cast to uint32_t becomes FF FF FF
    // FF.
    for (int k = 0; k < 4; ++k)
        b.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// The counts of objects and roots come before the root numbers, then the records follow in object
// order. With neither roots nor objects the file is 8 + 3 * 4 = 20 bytes. Nothing is checked here,
// so the refusal tests can build files with wrong numbers and counts.
Bytes SceneBytes(const std::vector<int32_t>& roots, const std::vector<Rec>& recs,
                 uint32_t version = 1)
{
    Bytes b = {'S', 'M', 'B', 'S', 'C', 'E', 'N', 'E'};
    U32(b, version);
    U32(b, static_cast<uint32_t>(recs.size()));
    U32(b, static_cast<uint32_t>(roots.size()));
    for (int32_t r : roots)
        U32(b, static_cast<uint32_t>(r));
    for (const Rec& r : recs) {
        U32(b, r.sclass);
        U32(b, r.cid.PartA());
        U32(b, r.cid.PartB());
        U32(b, static_cast<uint32_t>(r.refs.size()));
        for (int32_t t : r.refs)
            U32(b, static_cast<uint32_t>(t));
        U32(b, static_cast<uint32_t>(r.data.size()));
        b.insert(b.end(), r.data.begin(), r.data.end());
    }
    return b;
}

Bytes NodeData(int32_t v)
{
    // The calls mirror Node::Save and must stay in step with it. The chunk bytes come from the
    // host's MemorySave, so the file comparison tests the scene layout around them, not the chunk
    // format itself.
    sim::scene::MemorySave s;
    s.BeginChunk(0x20);
    s.BeginChunk(0x21);
    uint32_t n;
    s.Write(&v, 4, &n);
    s.EndChunk();
    s.EndChunk();
    return s.Bytes();
}

Bytes LeafData(int32_t v)
{
    sim::scene::MemorySave s;
    s.BeginChunk(0x10);
    uint32_t n;
    s.Write(&v, 4, &n);
    s.EndChunk();
    return s.Bytes();
}

Rec NodeRec(int32_t v, std::vector<int32_t> refs)
{
    // The number of references is not tied to Node's three, which one refusal case uses by giving
    // two.
    return Rec{TEST_SCLASS, NODE_ID, std::move(refs), NodeData(v)};
}
Rec LeafRec(int32_t v) { return Rec{TEST_SCLASS, LEAF_ID, {}, LeafData(v)}; }

class SimScene : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // ghostDesc is left out; the tests that need it register it and take it out again
        // themselves.
        ASSERT_TRUE(sim::scene::RegisterClassDesc(&nodeDesc));
        ASSERT_TRUE(sim::scene::RegisterClassDesc(&leafDesc));
    }
    static void TearDownTestSuite()
    {
        sim::scene::UnregisterClassDesc(&nodeDesc);
        sim::scene::UnregisterClassDesc(&leafDesc);
    }

    void SetUp() override
    {
        Node::saveAnswer = IO_OK;
        Node::loadAnswer = IO_OK;
        Node::saveLeavesChunkOpen = false;
    }
    void TearDown() override
    {
        // Objects that a test or a refused load left alive show up here; local sentinels are
        // already gone when TearDown runs.
        EXPECT_EQ(Node::live, 0);
        EXPECT_EQ(Leaf::live, 0);
    }

    // Roots A, B and a null root. A refs (C, null, L1); B refs (C, D, null);
    // C refs (null, null, L2); D refs (L1, null, null). Numbered breadth-first:
    // A 0, B 1, C 2, L1 3, D 4, L2 5.
    void BuildGraph()
    {
        a = new Node(1);
        b = new Node(2);
        Node* c = new Node(3);
        Node* d = new Node(4);
        Leaf* l1 = new Leaf(10);
        Leaf* l2 = new Leaf(20);
        a->ReplaceReference(0, c);
        // Replacing reference 2 deletes a's default leaf, and c loses its own the same way. b and
        // d drop theirs through DeleteReference, so four nodes and two leaves remain.
        a->ReplaceReference(2, l1);
        b->ReplaceReference(0, c);
        b->ReplaceReference(1, d);
        b->DeleteReference(2);
        c->ReplaceReference(2, l2);
        d->ReplaceReference(0, l1);
        d->DeleteReference(2);
        roots = {a, b, nullptr};
    }
    void DeleteGraph()
    {
        // c, d and both leaves outlive a, as b still leads to them, and go with b.
        a->DeleteThis();
        b->DeleteThis();
    }

    std::vector<Rec> GraphRecords() const
    {
        // The place in the list is the object's number. A refers to C as 2 and L1 as 3, then B
        // adds D as 4 and C adds L2 as 5; C is already numbered when B names it.
        return {NodeRec(1, {2, -1, 3}), NodeRec(2, {2, 4, -1}), NodeRec(3, {-1, -1, 5}),
                LeafRec(10),           NodeRec(4, {3, -1, -1}), LeafRec(20)};
    }

    // Loading `bytes` must fail with a message naming the file and
    // containing `what`, leaving `roots` and the live objects as they were.
    void ExpectRefused(const Bytes& bytes, const std::string& what, const std::string& label)
    {
        fs::path p = dir / "bad.scn";
        WriteFile(p, bytes);
        ExpectRefusedPath(p, what, label);
    }
    void ExpectRefusedPath(const fs::path& p, const std::string& what, const std::string& label)
    {
        // Taken before the sentinel is made, so the leaf count below expects one more. Comparing
        // with counts rather than zero lets a test keep a graph of its own alive meanwhile.
        int nodes = Node::live, leaves = Leaf::live;
        Leaf sentinel;
        std::vector<ReferenceTarget*> out = {&sentinel};
        std::string error;
        EXPECT_FALSE(sim::scene::LoadScene(p.string(), out, error)) << label;
        EXPECT_EQ(error.rfind(p.string() + ": ", 0), 0u) << label << ": " << error;
        EXPECT_NE(error.find(what), std::string::npos) << label << ": " << error;
        // out already held something: a failed load must neither clear it nor add objects that do
        // not survive the failure.
        EXPECT_EQ(out, std::vector<ReferenceTarget*>{&sentinel}) << label;
        EXPECT_EQ(Node::live, nodes) << label;
        EXPECT_EQ(Leaf::live, leaves + 1) << label; // the sentinel
    }

    // Declared before dir, because members are initialised in declaration order and dir takes its
    // path from scratch.
    const sombril_test::TempDir scratch;
    const fs::path dir = scratch.Path();
    Node* a = nullptr;
    Node* b = nullptr;
    std::vector<ReferenceTarget*> roots;
};

TEST_F(SimScene, FileLayoutIsAsDocumented)
{
    BuildGraph();
    std::string error;
    fs::path p = dir / "graph.scn";
    ASSERT_TRUE(sim::scene::SaveScene(p.string(), roots, error)) << error;
    EXPECT_EQ(ReadFile(p), SceneBytes({0, 1, -1}, GraphRecords()));
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"graph.scn"});
    DeleteGraph();
}

TEST_F(SimScene, GraphRoundTripReconnectsSharedAndNullReferences)
{
    BuildGraph();
    std::string error;
    fs::path p = dir / "graph.scn";
    ASSERT_TRUE(sim::scene::SaveScene(p.string(), roots, error)) << error;
    DeleteGraph();
    ASSERT_EQ(Node::live, 0);
    ASSERT_EQ(Leaf::live, 0);

    int loadingBefore = nodeDesc.createdLoading;
    std::vector<ReferenceTarget*> loaded;
    ASSERT_TRUE(sim::scene::LoadScene(p.string(), loaded, error)) << error;
    EXPECT_EQ(nodeDesc.createdLoading - loadingBefore, 4);
    // Exactly the scene's objects are alive: every node's default leaf went
    // when its reference 2 was connected.
    EXPECT_EQ(Node::live, 4);
    // Four nodes bring four default leaves besides L1 and L2. Those of B and D must go too,
    // although the file gives -1 for their reference 2: a null reference has to be connected like
    // any other.
    EXPECT_EQ(Leaf::live, 2);

    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[2], nullptr);
    Node* la = AsNode(loaded[0]);
    Node* lb = AsNode(loaded[1]);
    ASSERT_NE(la, nullptr);
    ASSERT_NE(lb, nullptr);
    EXPECT_EQ(la->value, 1);
    EXPECT_EQ(lb->value, 2);

    Node* lc = AsNode(la->refs[0]);
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(lc->value, 3);
    EXPECT_EQ(la->refs[1], nullptr);
    Leaf* l1 = AsLeaf(la->refs[2]);
    ASSERT_NE(l1, nullptr);
    EXPECT_EQ(l1->value, 10);

    // The same pointer, not an equal copy: both makers must be connected to the one object made
    // from record 2.
    EXPECT_EQ(lb->refs[0], lc); // shared
    Node* ld = AsNode(lb->refs[1]);
    ASSERT_NE(ld, nullptr);
    EXPECT_EQ(ld->value, 4);
    EXPECT_EQ(lb->refs[2], nullptr);

    EXPECT_EQ(lc->refs[0], nullptr);
    EXPECT_EQ(lc->refs[1], nullptr);
    Leaf* l2 = AsLeaf(lc->refs[2]);
    ASSERT_NE(l2, nullptr);
    EXPECT_EQ(l2->value, 20);
    EXPECT_EQ(ld->refs[0], l1); // shared
    EXPECT_EQ(ld->refs[1], nullptr);
    EXPECT_EQ(ld->refs[2], nullptr);

    // The references are the host's: each target knows its makers.
    EXPECT_EQ(lc->NumDependents(), 2);
    EXPECT_EQ(l1->NumDependents(), 2);
    // A root has no maker here, so the caller has to delete it.
    EXPECT_EQ(la->NumDependents(), 0);

    // The same scene saves to the same bytes.
    fs::path again = dir / "again.scn";
    ASSERT_TRUE(sim::scene::SaveScene(again.string(), loaded, error)) << error;
    // Equal bytes also show that numbering the loaded graph gives the same object numbers as
    // before.
    EXPECT_EQ(ReadFile(again), ReadFile(p));

    EXPECT_EQ(sim::scene::FindFirst(loaded, TEST_SCLASS, LEAF_ID), l1);
    EXPECT_EQ(sim::scene::FindFirst({lb}, TEST_SCLASS, LEAF_ID), l2); // breadth-first: C's before D's
    EXPECT_EQ(sim::scene::FindFirst({ld}, TEST_SCLASS, LEAF_ID), l1);
    EXPECT_EQ(sim::scene::FindFirst({lc}, TEST_SCLASS, NODE_ID), lc);
    EXPECT_EQ(sim::scene::FindFirst(loaded, TEST_SCLASS, GHOST_ID), nullptr);
    EXPECT_EQ(sim::scene::FindFirst(loaded, TEST_SCLASS + 1, LEAF_ID), nullptr);

    // Deleting the roots releases everything else.
    la->DeleteThis();
    // B still holds C and D, so of the nodes A alone goes.
    EXPECT_EQ(Node::live, 3);
    lb->DeleteThis();
}

// The host's own classes keep their state through a scene: a parameter
// block's constants, keys and version, and the coordinate generator with
// its settings block.
TEST_F(SimScene, HostClassesKeepTheirState)
{
    const ParamBlockDescID desc[] = {
        {TYPE_FLOAT, nullptr, TRUE, 0},
        {TYPE_INT, nullptr, FALSE, 1},
        {TYPE_RGBA, nullptr, FALSE, 2},
    };
    IParamBlock* pb = CreateParameterBlock(desc, 3, 62);
    ASSERT_NE(pb, nullptr);
    pb->SetValue(1, 0, 7);
    pb->SetValue(2, 0, Color(0.1f, 1.0f, 1.0f / 3.0f));
    sim::graph::SetAnimateMode(true);
    pb->SetValue(0, 10, 0.1f);
    pb->SetValue(0, 70, 2.5f);
    sim::graph::SetAnimateMode(false);
    UVGen* uv = GetNewDefaultUVGen();
    // U gets a value of its own while V is left as it was, so both a changed and an unchanged
    // setting are checked after loading.
    static_cast<sim::shading::StdUVGen*>(uv)->pblock->SetValue(sim::shading::UVGEN_U_TILING, 0, 3.0f);
    Node* n = new Node(9);
    n->ReplaceReference(0, pb);
    n->ReplaceReference(1, uv);

    // Values at and between the keys and outside them, with their intervals.
    auto floats = [](IParamBlock* b) {
        std::vector<std::string> out;
        for (TimeValue t : {0, 10, 33, 70, 200}) {
            float v;
            Interval iv = FOREVER;
            b->GetValue(0, t, v, iv);
            char buf[64];
            // Nine significant digits tell any two floats apart, so equal strings mean equal
            // values. At 33 the value is about 0.1 + 2.4 * 23 / 60 = 1.02, valid for 33..33; at
            // 200 it is 2.5, valid from 70 on.
            std::snprintf(buf, sizeof buf, "%d: %.9g [%d,%d]", t, v, iv.Start(), iv.End());
            out.push_back(buf);
        }
        return out;
    };
    const std::vector<std::string> before = floats(pb);

    std::string error;
    fs::path p = dir / "host.scn";
    ASSERT_TRUE(sim::scene::SaveScene(p.string(), {n}, error)) << error;
    n->DeleteThis();

    std::vector<ReferenceTarget*> loaded;
    ASSERT_TRUE(sim::scene::LoadScene(p.string(), loaded, error)) << error;
    ASSERT_EQ(loaded.size(), 1u);
    Node* ln = AsNode(loaded[0]);
    ASSERT_NE(ln, nullptr);
    ASSERT_NE(ln->refs[0], nullptr);
    ASSERT_EQ(ln->refs[0]->ClassID(), sim::graph::PARAMBLOCK_CLASS_ID);
    IParamBlock* lpb = static_cast<IParamBlock*>(ln->refs[0]);
    EXPECT_EQ(lpb->NumParams(), 3);
    EXPECT_EQ(lpb->GetVersion(), 62u);
    EXPECT_EQ(lpb->GetParameterType(2), TYPE_RGBA);
    EXPECT_EQ(floats(lpb), before);
    EXPECT_EQ(sim::graph::NumKeys(lpb, 0), 2);
    EXPECT_EQ(sim::graph::KeyTime(lpb, 0, 1), 70);
    int i = 0;
    Color c;
    Interval iv = FOREVER;
    lpb->GetValue(1, 0, i, iv);
    lpb->GetValue(2, 0, c, iv);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(c.r, 0.1f);
    EXPECT_EQ(c.g, 1.0f);
    EXPECT_EQ(c.b, 1.0f / 3.0f);
    EXPECT_EQ(iv, FOREVER);

    ASSERT_NE(ln->refs[1], nullptr);
    ASSERT_EQ(ln->refs[1]->ClassID(), sim::shading::STDUVGEN_CLASS_ID);
    sim::shading::StdUVGen* luv = static_cast<sim::shading::StdUVGen*>(ln->refs[1]);
    ASSERT_NE(luv->pblock, nullptr);
    Interval uvValid = FOREVER;
    // Update carries the settings from the block into the fields checked next, so they are read
    // only after this call.
    luv->Update(0, uvValid);
    EXPECT_EQ(luv->uTiling, 3.0f);
    EXPECT_EQ(luv->vTiling, 1.0f);
    ln->DeleteThis();
}

TEST_F(SimScene, EmptySceneRoundTrips)
{
    std::string error;
    fs::path p = dir / "empty.scn";
    ASSERT_TRUE(sim::scene::SaveScene(p.string(), {}, error)) << error;
    EXPECT_EQ(ReadFile(p), SceneBytes({}, {}));
    Leaf sentinel;
    // Starts with an entry, so the load must replace the list and not append to it.
    std::vector<ReferenceTarget*> loaded = {&sentinel};
    ASSERT_TRUE(sim::scene::LoadScene(p.string(), loaded, error)) << error;
    EXPECT_TRUE(loaded.empty());
}

TEST_F(SimScene, RefusesMissingEmptyAndTruncatedFiles)
{
    ExpectRefusedPath(dir / "none.scn", "cannot open", "missing");
    ExpectRefusedPath(dir, "folder", "a folder");
    ExpectRefused({}, "empty", "empty");
    const Bytes good = SceneBytes({0, 1, -1}, GraphRecords());
    // Starts at 1, since no bytes at all is the empty case. A cut at 1 leaves only the letter S
    // and must still be called truncated, not a file with wrong magic. The loop covers each prefix
    // short of the full file.
    for (size_t cut = 1; cut < good.size(); ++cut)
        ExpectRefused(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)),
                      "truncated", "cut at " + std::to_string(cut));
}

TEST_F(SimScene, RefusesGarbledFiles)
{
    const std::vector<Rec> g = GraphRecords();
    Bytes wrongMagic = SceneBytes({0}, g);
    wrongMagic[0] = 'X';
    Bytes trailing = SceneBytes({0, 1}, g);
    trailing.push_back(0);
    // SceneBytes writes the shortened size into the record, so the record's own length is right
    // and only the chunk inside is wrong.
    Bytes cutChunk = LeafData(10);
    cutChunk.pop_back(); // the chunk's length now reaches past the data
    Bytes dataOutsideChunk = {1, 2, 3};

    struct Case {
        const char* label;
        Bytes bytes;
        const char* what;
    };
    // The six objects are numbered 0 to 5, so root 6 is the first number out of range. In the case
    // of the reference beyond the objects, object 2 is also reached from no root, yet the message
    // must be about the number 7: ranges are reported ahead of reachability.
    const Case cases[] = {
        {"wrong magic", wrongMagic, "not a scene file"},
        {"newer version", SceneBytes({0, 1}, g, 2), "version 2"},
        {"bytes after the last object", trailing, "after the last object"},
        {"root beyond the objects", SceneBytes({0, 6}, g), "root 1 names object 6"},
        {"root below -1", SceneBytes({-2}, {LeafRec(1)}), "root 0 names object -2"},
        {"reference beyond the objects",
         SceneBytes({0}, {NodeRec(1, {-1, 1, -1}), LeafRec(2), NodeRec(3, {-1, -1, 7})}),
         "reference 2 names object 7"},
        {"reference below -1", SceneBytes({0}, {NodeRec(1, {-5, -1, -1})}),
         "reference 0 names object -5"},
        {"malformed chunk data", SceneBytes({0}, {Rec{TEST_SCLASS, LEAF_ID, {}, cutChunk}}),
         "chunk data is malformed"},
        {"loose data bytes", SceneBytes({0}, {Rec{TEST_SCLASS, LEAF_ID, {}, dataOutsideChunk}}),
         "chunk data is malformed"},
        {"self reference", SceneBytes({0}, {NodeRec(1, {0, -1, -1})}), "loop"},
        {"two-object loop", SceneBytes({0}, {NodeRec(1, {1, -1, -1}), NodeRec(2, {-1, 0, -1})}),
         "loop"},
        {"object no root reaches", SceneBytes({0}, {LeafRec(1), LeafRec(2)}),
         "object 1 (super class 0x7A00, class 0x7A000002 0x2) is reached from no root"},
        {"unknown class",
         SceneBytes({0}, {NodeRec(1, {1, -1, -1}), Rec{TEST_SCLASS, Class_ID(9, 9), {}, LeafData(1)}}),
         "object 1 (super class 0x7A00, class 0x9 0x9): unknown class"},
        {"reference count unlike the class's", SceneBytes({0}, {NodeRec(1, {-1, -1})}),
         "the file gives 2 references, the loaded object has 3"},
    };
    for (const Case& c : cases)
        ExpectRefused(c.bytes, c.what, c.label);
}

TEST_F(SimScene, RefusesAFailedLoadAndDeletesWhatItMade)
{
    const Bytes good = SceneBytes({0, 1, -1}, GraphRecords());
    int made = nodeDesc.created;
    // The node refuses after reading its value, so the message can show A's value 1 as 01 00 00
    // 00, lowest byte first, from the nested chunk 0x21.
    Node::loadAnswer = IO_ERROR;
    // Told by the chunk it refused and what it read of it.
    ExpectRefused(good,
                  "object 0 (super class 0x7A00, class 0x7A000001 0x1): its Load refused chunk "
                  "0x0021 of 4 bytes, read: 01 00 00 00 (answered IO_ERROR)",
                  "load error");
    EXPECT_EQ(nodeDesc.created - made, 4); // every object was made before any loaded
}

TEST_F(SimScene, RefusesAClassThatLeftTheDirectory)
{
    ASSERT_TRUE(sim::scene::RegisterClassDesc(&ghostDesc));
    Node* n = new Node(5);
    // Reference 1, because a node turns a ghost down as reference 0.
    n->ReplaceReference(1, new Ghost);
    std::string error;
    fs::path p = dir / "ghost.scn";
    ASSERT_TRUE(sim::scene::SaveScene(p.string(), {n}, error)) << error;
    ASSERT_TRUE(sim::scene::UnregisterClassDesc(&ghostDesc));
    // n and its ghost are still alive here; the helper compares with the counts on entry, so they
    // do not disturb it.
    ExpectRefusedPath(p, "class 0x7A000003 0x3): unknown class", "unregistered");

    // Nor is such a scene saved: it could not be loaded.
    fs::path q = dir / "ghost2.scn";
    EXPECT_FALSE(sim::scene::SaveScene(q.string(), {n}, error));
    EXPECT_NE(error.find(q.string() + ": "), std::string::npos) << error;
    EXPECT_NE(error.find("not in the class directory"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(q));
    n->DeleteThis();
}

TEST_F(SimScene, RefusesAReferenceTheObjectDoesNotTake)
{
    ASSERT_TRUE(sim::scene::RegisterClassDesc(&ghostDesc));
    const Rec ghost{TEST_SCLASS, GHOST_ID, {}, LeafData(7)};
    // The ghost is object 2 although breadth-first numbering would make it 1: the loader gets as
    // far as connecting references, so it does not insist on the writer's order.
    ExpectRefused(SceneBytes({0}, {NodeRec(1, {2, -1, 1}), LeafRec(2), ghost}),
                  "object 0 (super class 0x7A00, class 0x7A000001 0x1) did not take object 2 as "
                  "reference 0",
                  "ghost in reference 0");
    // The same ghost elsewhere is taken.
    std::string error;
    fs::path p = dir / "ghost.scn";
    WriteFile(p, SceneBytes({0}, {NodeRec(1, {-1, 1, -1}), ghost}));
    std::vector<ReferenceTarget*> loaded;
    EXPECT_TRUE(sim::scene::LoadScene(p.string(), loaded, error)) << error;
    // Taken out before the assertion that could end the test, or the ghost class would stay
    // registered for later tests. The loaded objects live on without it.
    ASSERT_TRUE(sim::scene::UnregisterClassDesc(&ghostDesc));
    ASSERT_EQ(loaded.size(), 1u);
    loaded[0]->DeleteThis();
}

TEST_F(SimScene, FailedSavesLeaveTheOldFileAndNoTemporary)
{
    fs::path p = dir / "keep.scn";
    const Bytes old = {'o', 'l', 'd'};
    WriteFile(p, old);
    BuildGraph();
    std::string error;

    // The nodes fail alike, so the message names the first one, object 0, and gives the answer as
    // a number.
    Node::saveAnswer = IO_ERROR;
    EXPECT_FALSE(sim::scene::SaveScene(p.string(), roots, error));
    EXPECT_EQ(error, p.string() + ": object 0 (super class 0x7A00, class 0x7A000001 0x1): Save answered 2");
    EXPECT_EQ(ReadFile(p), old);
    Node::saveAnswer = IO_OK;

    // Save answers IO_OK this time, so the failure has to be found from the unclosed chunk.
    Node::saveLeavesChunkOpen = true;
    EXPECT_FALSE(sim::scene::SaveScene(p.string(), roots, error));
    EXPECT_NE(error.find("left its chunks malformed"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(p), old);
    Node::saveLeavesChunkOpen = false;
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"keep.scn"});

    // The rename fails onto a folder that holds something: the folder stays
    // and the temporary file goes.
    fs::path folder = dir / "folder.scn";
    fs::create_directories(folder / "inside");
    EXPECT_FALSE(sim::scene::SaveScene(folder.string(), roots, error));
    EXPECT_EQ(error.rfind(folder.string() + ": ", 0), 0u) << error;
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"folder.scn", "keep.scn"}));

    fs::path nowhere = dir / "missing" / "x.scn";
    EXPECT_FALSE(sim::scene::SaveScene(nowhere.string(), roots, error));
    EXPECT_EQ(error.rfind(nowhere.string() + ": ", 0), 0u) << error;
    EXPECT_FALSE(fs::exists(dir / "missing"));

    // A successful save replaces the old file.
    ASSERT_TRUE(sim::scene::SaveScene(p.string(), roots, error)) << error;
    EXPECT_EQ(ReadFile(p), SceneBytes({0, 1, -1}, GraphRecords()));
    EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"folder.scn", "keep.scn"}));
    DeleteGraph();
}

} // namespace
