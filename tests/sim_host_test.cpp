// The stand-in host's small services: strings, the material base data, the
// class directory, the records of assert1 and InitCustomControls, and host
// state resets.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/bitmap.h"
#include "host/hsvdlg.h"
#include "host/mtlbase.h"
#include "host/utilities.h"
#include "sim/host.h"
#include "sim/shading/shadecontext.h"
#include "sim/scene/streams.h"
#include "sim/shading/bitmaps.h"
#include "sim/ui/hsvdlg.h"
#include "sim/win32/script.h"
#include "support/floats.h"

namespace {

using sombril_test::F9;

TEST(CStrTest, CopiesAssignsAndCompares)
{
    // Default construction and a null pointer both give an empty string, so data() can be read
    // without a check. An empty string also compares equal to null.
    CStr empty, fromNull(nullptr);
    EXPECT_STREQ(empty.data(), "");
    EXPECT_STREQ(fromNull.data(), "");
    EXPECT_TRUE(empty == nullptr);

    CStr a("Sombril");
    CStr b(a);
    // Changing the source after the copy shows that b does not share its text with a.
    a = "other";
    EXPECT_STREQ(b.data(), "Sombril");
    EXPECT_EQ(b.Length(), 7);
    b = b; // self-assignment keeps the text
    EXPECT_TRUE(b == "Sombril");
    // The source points into the buffer being replaced: "Sombril" from index 3 is "bril". An
    // assignment that released or overwrote the old text before copying would lose it.
    b = b.data() + 3; // from its own buffer
    EXPECT_STREQ(b.data(), "bril");
    EXPECT_FALSE(b == "Sombril");
}

// A map with two sub-map slots, for the material base's defaults.
class ProbeMap : public Texmap {
public:
    // The slots serve as both references and sub-maps, with the same index for each. SetSubTexmap
    // therefore goes through ReplaceReference, and SetReference is the one place that stores the
    // pointer.
    Texmap* sub[2] = {nullptr, nullptr};
    // Each map in a tree gets its own bit here, so a combined result shows which maps contributed.
    ULONG local = 0;
    AColor colour;

    void GetClassName(CStr& s) override { s = "Probe"; }
    int NumRefs() override { return 2; }
    RefTargetHandle GetReference(int i) override { return sub[i]; }
    // The cast is unchecked, so only a Texmap may be put in a slot.
    void SetReference(int i, RefTargetHandle t) override { sub[i] = static_cast<Texmap*>(t); }
    RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage) override
    {
        return REF_SUCCEED;
    }
    int NumSubTexmaps() override { return 2; }
    Texmap* GetSubTexmap(int i) override { return sub[i]; }
    void SetSubTexmap(int i, Texmap* m) override { ReplaceReference(i, m); }
    CStr GetSubTexmapSlotName(int i) override { return i == 0 ? "First" : "Second"; }
    ULONG LocalRequirements(int) override { return local; }
    void Update(TimeValue, Interval&) override {}
    void Reset() override {}
    Interval Validity(TimeValue) override { return FOREVER; }
    ParamDlg* CreateParamDlg(HWND, IMtlParams*) override { return nullptr; }
    // Returns the stored colour whatever the context, which gives EvalMono, left at its default, a
    // known input.
    AColor EvalColor(ShadeContext&) override { return colour; }
    Point3 EvalNormalPerturb(ShadeContext&) override { return Point3(); }
};

TEST(MtlBaseTest, NamesRequirementsAndCopies)
{
    ProbeMap* m = new ProbeMap;
    // Without a name, the full name is only the class name in brackets; once a name is set it goes
    // in front.
    EXPECT_STREQ(m->GetFullName().data(), "(Probe)");
    m->name = "Map #1";
    EXPECT_STREQ(m->GetFullName().data(), "Map #1 (Probe)");
    // ProbeMap does not override this method, so the default must fall back on the slot name.
    EXPECT_STREQ(m->GetSubTexmapTVName(1).data(), "Second");
    EXPECT_EQ(m->SuperClassID(), TEXMAP_CLASS_ID);

    // Requirements gather the map's own and those of its sub-maps, deeply.
    ProbeMap* a = new ProbeMap;
    ProbeMap* b = new ProbeMap;
    ProbeMap* c = new ProbeMap;
    m->local = 0x1;
    a->local = 0x4;
    c->local = 0x10;
    // Slot 0 of b stays null, so gathering requirements must also cope with an empty slot.
    b->SetSubTexmap(1, c);
    m->SetSubTexmap(0, a);
    m->SetSubTexmap(1, b);
    // 0x1 from m, 0x4 from a and 0x10 from c make 0x15. b adds no bit of its own and c hangs below
    // it, so the last bit arrives only if the walk goes deeper than one level.
    EXPECT_EQ(m->Requirements(0), 0x15u);

    // The base settings copy, the references do not.
    ProbeMap* copy = new ProbeMap;
    m->gbufID = 7;
    // The cast selects the assignment of MtlBase, so the fields that ProbeMap adds, the slots
    // among them, are left alone in the copy.
    static_cast<MtlBase&>(*copy) = *m;
    EXPECT_STREQ(copy->name.data(), "Map #1");
    EXPECT_EQ(copy->gbufID, 7u);
    EXPECT_EQ(copy->sub[0], nullptr);
    copy->DeleteThis();
    m->DeleteThis();
}

TEST(MtlBaseTest, MonoDefaultsAreTheMeanOfTheColour)
{
    struct Sampler : MapSampler {
        // The mean is (0.25 + 0.5 + 1) / 3 = 0.58333. Alpha is set to 9 so that counting it would
        // give 2.6875 instead.
        AColor Sample(ShadeContext&, float, float) override { return AColor(0.25f, 0.5f, 1.0f, 9.0f); }
        AColor SampleFilter(ShadeContext&, float, float, float, float) override
        {
            return AColor(0.0f, 0.0f, 0.1f, 0.0f);
        }
    } s;
    ProbeMap* m = new ProbeMap;
    m->colour = AColor(0.25f, 0.5f, 1.0f, 9.0f);
    sim::shading::SimShadeContext ctx;
    // Compared as text with nine significant digits, enough to tell any two floats apart, so the
    // result is pinned to the exact float.
    EXPECT_EQ(F9(m->EvalMono(ctx)), "0.583333313");
    EXPECT_EQ(F9(s.SampleMono(ctx, 0, 0)), "0.583333313");
    EXPECT_EQ(F9(s.SampleMonoFilter(ctx, 0, 0, 0, 0)), "0.0333333351");
    m->DeleteThis();
}

// Writes the base data of a map with this name and id inside a header chunk.
std::vector<uint8_t> SavedBase(const char* name, ULONG id)
{
    ProbeMap* m = new ProbeMap;
    m->name = name;
    m->gbufID = id;
    sim::scene::MemorySave out;
    // Load reads inside a chunk that is already open, so the base data need this outer chunk
    // around them. LoadBase opens it again before loading.
    out.BeginChunk(0x4000);
    // The qualified call bypasses virtual dispatch, so exactly the base version runs.
    EXPECT_EQ(m->MtlBase::Save(&out), IO_OK);
    out.EndChunk();
    m->DeleteThis();
    EXPECT_TRUE(out.Good());
    return out.Bytes();
}

// Loads base data from inside the first chunk of bytes.
IOResult LoadBase(const std::vector<uint8_t>& bytes, ProbeMap* m)
{
    sim::scene::MemoryLoad in(bytes);
    EXPECT_EQ(in.OpenChunk(), IO_OK);
    // The result is returned rather than checked here, because one test expects the load to fail.
    IOResult r = m->MtlBase::Load(&in);
    in.CloseChunk();
    return r;
}

TEST(MtlBaseTest, BaseDataSurviveSaveAndLoad)
{
    // 303 characters with a distinct tail, so a name cut at a buffer size such as 256 would fail
    // the comparison.
    std::string longName(300, 'x');
    longName += "end";
    for (const std::string& name : {std::string(""), std::string("Map #12"), longName}) {
        ProbeMap* m = new ProbeMap;
        // An earlier name is set so that loading an empty one must really overwrite it.
        m->name = "before";
        // The id has its top bit set, so sign or width trouble on the way through the stream would
        // show.
        EXPECT_EQ(LoadBase(SavedBase(name.c_str(), 0xDEADBEEF), m), IO_OK);
        EXPECT_EQ(m->name.data(), name);
        EXPECT_EQ(m->gbufID, 0xDEADBEEFu);
        m->DeleteThis();
    }
}

TEST(MtlBaseTest, LoadSkipsStrangeChunksAndRefusesAShortId)
{
    sim::scene::MemorySave out;
    out.BeginChunk(0x4000);
    out.BeginChunk(0x4777); // unknown: skipped
    out.Write("zz", 2, nullptr);
    out.EndChunk();
    out.BeginChunk(0x4001);
    // The length is passed explicitly because the literal contains a NUL; strlen would stop after
    // "ab".
    out.Write("ab\0cd", 5, nullptr); // a NUL ends the name
    out.EndChunk();
    out.BeginChunk(0x4002);
    // Only two bytes, too few for the id, so reading this chunk must fail.
    out.Write("\x01\x02", 2, nullptr);
    out.EndChunk();
    out.EndChunk();
    ProbeMap* m = new ProbeMap;
    m->gbufID = 3;
    // A failed load is not rolled back: the name chunk came first and stays applied, while the id
    // keeps its old value 3.
    EXPECT_EQ(LoadBase(out.Bytes(), m), IO_ERROR);
    EXPECT_STREQ(m->name.data(), "ab");
    EXPECT_EQ(m->gbufID, 3u);
    m->DeleteThis();
}

// ---------------------------------------------------------------- class directory

class FakeDesc : public ClassDesc {
public:
    // Only the pointer is kept, so the text must outlive the descriptor; the tests pass literals.
    explicit FakeDesc(const char* n) : name(n) {}
    int IsPublic() override { return 1; }
    void* Create(BOOL) override { return nullptr; }
    const char* ClassName() override { return name; }
    SClass_ID SuperClassID() override { return TEXMAP_CLASS_ID; }
    // The same id for every instance, so two descriptors collide whatever their names.
    Class_ID ClassID() override { return Class_ID(0x1234, 0x5678); }
    const char* Category() override { return TEXMAP_CAT_2D; }
    const char* name;
};

TEST(ClassDirectory, KnowsTheHostsOwnClassesFromTheStart)
{
    ClassDesc* uv = sim::scene::FindClassDesc(UVGEN_CLASS_ID, sim::shading::STDUVGEN_CLASS_ID);
    ASSERT_NE(uv, nullptr);
    // Create hands back a void*, which carries no type. It is first turned into Animatable*, and
    // the compiler can then make any pointer adjustment the downcast needs.
    ReferenceTarget* made = static_cast<ReferenceTarget*>(static_cast<Animatable*>(uv->Create(TRUE)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassID(), sim::shading::STDUVGEN_CLASS_ID);
    EXPECT_EQ(made->SuperClassID(), UVGEN_CLASS_ID);
    made->DeleteThis();
    EXPECT_NE(sim::scene::FindClassDesc(PARAMETER_BLOCK_CLASS_ID, sim::graph::PARAMBLOCK_CLASS_ID), nullptr);
    // The same class id under another super class is another class.
    EXPECT_EQ(sim::scene::FindClassDesc(TEXMAP_CLASS_ID, sim::shading::STDUVGEN_CLASS_ID), nullptr);
}

TEST(ClassDirectory, RegistersCountsAndRefusesDuplicates)
{
    FakeDesc first("First"), clash("Clash");
    // FakeDesc does not override InternalName, so this checks that the default follows ClassName.
    EXPECT_STREQ(first.InternalName(), "First");
    EXPECT_STREQ(TEXMAP_CAT_2D, "2D maps");

    EXPECT_TRUE(sim::scene::RegisterClassDesc(&first));
    // Another descriptor with the same ids is refused, and the lookup that follows shows the first
    // one still in place.
    EXPECT_FALSE(sim::scene::RegisterClassDesc(&clash));
    EXPECT_EQ(sim::scene::FindClassDesc(TEXMAP_CLASS_ID, Class_ID(0x1234, 0x5678)), &first);
    // Registering the same descriptor again succeeds and is counted. With two registrations, the
    // first unregister leaves the class findable, the second removes it and a third reports false.
    EXPECT_TRUE(sim::scene::RegisterClassDesc(&first));
    EXPECT_TRUE(sim::scene::UnregisterClassDesc(&first));
    EXPECT_EQ(sim::scene::FindClassDesc(TEXMAP_CLASS_ID, Class_ID(0x1234, 0x5678)), &first);
    EXPECT_TRUE(sim::scene::UnregisterClassDesc(&first));
    EXPECT_EQ(sim::scene::FindClassDesc(TEXMAP_CLASS_ID, Class_ID(0x1234, 0x5678)), nullptr);
    EXPECT_FALSE(sim::scene::UnregisterClassDesc(&first));
    EXPECT_FALSE(sim::scene::RegisterClassDesc(nullptr));
}

// ---------------------------------------------------------------- records and resets

TEST(HostRecords, AssertsAndControlInitialisationAreRecordedUntilReset)
{
    // The records are process-wide, so whatever earlier tests left must go before counts can be
    // compared.
    sim::ResetHostState();
    EXPECT_TRUE(sim::graph::AssertRecords().empty());
    EXPECT_EQ(sim::ui::InitCustomControlsCalls(), 0);
    EXPECT_EQ(sim::ui::InitCustomControlsInstance(), nullptr);

    assert1(123, "wiremap");
    // A null file name is recorded as an empty string, so readers of the records need no null
    // check.
    assert1(7, nullptr);
    ASSERT_EQ(sim::graph::AssertRecords().size(), 2u);
    EXPECT_EQ(sim::graph::AssertRecords()[0].line, 123);
    EXPECT_EQ(sim::graph::AssertRecords()[0].file, "wiremap");
    EXPECT_EQ(sim::graph::AssertRecords()[1].file, "");
    sim::graph::ClearAssertRecords();
    EXPECT_TRUE(sim::graph::AssertRecords().empty());

    // With a null name this returns the handle of the running executable, a real value that
    // differs from the null expected after a reset.
    HINSTANCE h = GetModuleHandleA(nullptr);
    ASSERT_NE(h, nullptr);
    InitCustomControls(h);
    InitCustomControls(h);
    EXPECT_EQ(sim::ui::InitCustomControlsCalls(), 2);
    EXPECT_EQ(sim::ui::InitCustomControlsInstance(), h);

}

// Stands in where HSVDlg_Do takes a callback; the test looks only at the records, so nothing has
// to react.
class SilentCallback : public HSVCallback {
public:
    ~SilentCallback() override {}
    void ButtonDown() override {}
    void ButtonUp(BOOL) override {}
    void ColorChanged(DWORD, BOOL) override {}
    void BeingDestroyed(IPoint2) override {}
};

// Each piece of the host's module state, changed, then put back by one call.
TEST(HostRecords, ResetHostStatePutsBackEveryPieceOfModuleState)
{
    sim::ResetHostState();
    assert1(1, "x");
    InitCustomControls(GetModuleHandleA(nullptr));
    sim::graph::SetAnimateMode(true);
    sim::shading::StdUVGen::updateCalls = 5;
    sim::shading::StdUVGen::resetCalls = 3;
    // Begun and never accepted or cancelled, so it is the reset that must end it.
    theHold.Begin();
    SilentCallback cb;
    DWORD colour = 0;
    // Nothing was scripted to answer this dialog, so it returns 0. The reset must clear both the
    // record of the call and the error.
    EXPECT_EQ(HSVDlg_Do(nullptr, &colour, nullptr, &cb, "unanswered"), 0);
    sim::shading::SetBitmapCreateFails(true);
    BitmapInfo info;
    EXPECT_EQ(TheManager->Create(&info), nullptr);
    ASSERT_EQ(sim::shading::BitmapRequests().size(), 1u);

    sim::ResetHostState();
    EXPECT_TRUE(sim::graph::AssertRecords().empty());
    EXPECT_EQ(sim::ui::InitCustomControlsCalls(), 0);
    EXPECT_FALSE(sim::graph::AnimateMode());
    EXPECT_FALSE(theHold.Holding());
    EXPECT_EQ(sim::shading::StdUVGen::updateCalls, 0);
    EXPECT_EQ(sim::shading::StdUVGen::resetCalls, 0);
    EXPECT_TRUE(sim::ui::ColourDialogCalls().empty());
    EXPECT_TRUE(sim::ui::ColourDialogErrors().empty());
    EXPECT_TRUE(sim::shading::BitmapRequests().empty());
    // 1 by 1 is a valid size, so the creation below can fail only if the switch survived the
    // reset.
    info.SetWidth(1);
    info.SetHeight(1);
    Bitmap* made = TheManager->Create(&info); // no longer made to fail
    EXPECT_NE(made, nullptr);
    // The check above does not stop the test, so the clean-up below runs even after a failure;
    // that is why null must be handled here.
    if (made)
        made->DeleteThis();
    // Clears the request and counts that the last creation added. The script state is separate and
    // needs its own reset on the next line.
    sim::ResetHostState();
    sim::win32::Reset(); // the unanswered showing's failure
}

} // namespace
