// The stand-in material editor: showing a map through its dialog, rollup
// pages, the sample slot, the records; and the coordinate generator's own
// "Coordinates" page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/customcontrols.h"
#include "host/shading.h"
#include "sim/ui/controls.h"
#include "sim/host.h"
#include "sim/ui/mtleditor.h"
#include "sim/ui/uvgendlg.h"
#include "support/floats.h"

namespace {

// One log shared by the test map, its dialog and the page procedure, so a single comparison checks
// the order of calls across all three. MaterialEditorTest empties it before each test; tests that
// care only about a later step clear it again just before that step.
std::vector<std::string> events;

using sombril_test::F9;
using sombril_test::Str;

// A page template with no controls, cx x cy dialog units in the system font.
struct alignas(4) PageTemplate {
    // Windows reads a dialog template as raw memory: the header, then the menu, class and title
    // entries directly behind it. The fields must keep this order, and the struct its four-byte
    // alignment, for the template to be valid.
    DLGTEMPLATE t;
    // A zero word in each place means no menu, the standard dialog class and an empty title.
    WORD menu, cls, title;
};

// Clearing the struct first is what sets the control count to zero and leaves the three trailing
// words empty. WS_CHILD makes the page a child of the editor's window, which the tests check with
// GetParent.
PageTemplate Template(short cx, short cy)
{
    PageTemplate p = {};
    p.t.style = WS_CHILD | WS_VISIBLE;
    p.t.cx = cx;
    p.t.cy = cy;
    return p;
}
// The two sizes differ on purpose for the layout test: the first page is wider, so the editor's
// width has to come from the widest page and not from the last one.
const PageTemplate FIRST = Template(40, 20);
const PageTemplate SECOND = Template(30, 10);

// The parameter given when the page was added arrives as lParam of WM_INITDIALOG, so the page
// added with 11 logs "init 11". Other messages are left to the dialog manager.
INT_PTR CALLBACK PageProc(HWND, UINT msg, WPARAM, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        events.push_back("init " + std::to_string(lParam));
        return TRUE;
    }
    return FALSE;
}

class TestMap;

// A map's dialog that adds two pages and logs what the host asks of it.
class TestDlg : public ParamDlg {
public:
    // Declared here and defined below TestMap, because at this point that class is only announced
    // and its members cannot be used yet.
    TestDlg(TestMap* m, IMtlParams* imp);
    Class_ID ClassID() override;
    void SetThing(ReferenceTarget* m) override;
    ReferenceTarget* GetThing() override;
    void SetTime(TimeValue t) override { events.push_back("SetTime " + std::to_string(t)); }
    void ReloadDialog() override { events.push_back("ReloadDialog"); }
    // Counts the page windows before deleting itself, so the log shows whether the host destroyed
    // the pages before or after the dialog: "pages alive 2" means the dialog went first.
    void DeleteThis() override
    {
        events.push_back("DeleteThis pages alive " +
                      std::to_string(IsWindow(pages[0]) + IsWindow(pages[1])));
        delete this;
    }
    void ActivateDlg(BOOL onOff) override { events.push_back("ActivateDlg " + std::to_string(onOff)); }

    HWND pages[2];

private:
    // Private, so the dialog can only end through DeleteThis, and it has to be made with new.
    ~TestDlg() override {}
    TestMap* map;
};

// A map whose colour at (u, v) is (u, v, 0.25, 1) and whose mono value is u.
class TestMap : public Texmap {
public:
    TestMap(const char* n, Class_ID id) : cid(id) { name = n; }

    // Set per object so that tests can have two maps of one class or of different classes, which
    // decides whether the editor keeps its dialog or makes a new one.
    Class_ID cid;
    int colorCalls = 0, monoCalls = 0, updateCalls = 0;
    // -1 marks "not called yet", since 0 is an ordinary time.
    TimeValue updateTime = -1, evalTime = -1;
    // Both flags latch: the first goes false at the first evaluation outside the editor, the
    // second goes true at the first particle object, and neither goes back. One bad pixel out of a
    // whole sample is therefore enough to show.
    bool allInEditor = true, anyParticles = false;

    Class_ID ClassID() override { return cid; }
    AColor EvalColor(ShadeContext& sc) override
    {
        ++colorCalls;
        Note(sc);
        return AColor(sc.UVW().x, sc.UVW().y, 0.25f, 1.0f);
    }
    float EvalMono(ShadeContext& sc) override
    {
        ++monoCalls;
        Note(sc);
        return sc.UVW().x;
    }
    Point3 EvalNormalPerturb(ShadeContext&) override { return Point3(); }
    void Update(TimeValue t, Interval&) override
    {
        ++updateCalls;
        updateTime = t;
    }
    void Reset() override {}
    Interval Validity(TimeValue) override { return FOREVER; }
    ParamDlg* CreateParamDlg(HWND hwMtlEdit, IMtlParams* imp) override
    {
        events.push_back(std::string("CreateParamDlg ") + name.data() +
                      (hwMtlEdit == static_cast<sim::ui::MaterialEditor*>(imp)->Window() ? " window ok"
                                                                                      : " window?"));
        return new TestDlg(this, imp);
    }
    RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage) override
    {
        return REF_SUCCEED;
    }

private:
    // Runs for colour and mono evaluations alike. `evalTime` keeps only the latest time, and a
    // context without an evaluation object counts as no particles.
    void Note(ShadeContext& sc)
    {
        evalTime = sc.CurTime();
        allInEditor = allInEditor && sc.InMtlEditor();
        anyParticles = anyParticles || (sc.GetEvalObject() && sc.GetEvalObject()->IsParticleSystem());
    }
};

// Adds its pages while it is being built, so they already exist when CreateParamDlg returns. The
// parameters 11 and 22 come back through PageProc, and the 5 is a flags value that the test finds
// again in the page's record.
TestDlg::TestDlg(TestMap* m, IMtlParams* imp) : map(m)
{
    sim::ui::MaterialEditor* me = static_cast<sim::ui::MaterialEditor*>(imp);
    pages[0] = me->AddRollupPageIndirect(&FIRST.t, PageProc, "First", 11);
    pages[1] = me->AddRollupPageIndirect(&SECOND.t, PageProc, "Second", 22, 5);
}
Class_ID TestDlg::ClassID() { return map->ClassID(); }
// The host may call this with any map whose class ID matches. The cast is unchecked, so only
// TestMap objects may be given to an editor that shows this dialog.
void TestDlg::SetThing(ReferenceTarget* m)
{
    events.push_back(std::string("SetThing ") + static_cast<TestMap*>(m)->name.data());
    map = static_cast<TestMap*>(m);
}
ReferenceTarget* TestDlg::GetThing() { return map; }

// Gives screen coordinates, so the edges of the editor and of its pages can be compared directly.
// The rectangle stays all zero if the call fails.
RECT WindowRect(HWND h)
{
    RECT r = {};
    GetWindowRect(h, &r);
    return r;
}

class MaterialEditorTest : public ::testing::Test {
protected:
    // The fixture's members, the editor among them, are built before SetUp runs, so the host state
    // is reset with the editor already in place.
    void SetUp() override
    {
        sim::ResetHostState();
        events.clear();
    }

    // The maps outlive the editor, which closes their dialog.
    TestMap a{"a", Class_ID(7, 1)};
    // Shares its class ID with `a`, while `c` has another; the Show test depends on exactly this.
    TestMap b{"b", Class_ID(7, 1)};
    TestMap c{"c", Class_ID(7, 2)};
    // Declared after the maps because members are destroyed in reverse order. Moved above them, it
    // would close a dialog whose map is already gone.
    sim::ui::MaterialEditor editor;
};

TEST_F(MaterialEditorTest, OpenMakesTheDialogWhosePagesStandOneUnderAnother)
{
    ASSERT_TRUE(editor.Open(&a));
    // The window passed to the map is checked inside the logged text: "window ok" means it was the
    // editor's own window.
    EXPECT_EQ(events, (std::vector<std::string>{"CreateParamDlg a window ok", "init 11", "init 22"}));
    EXPECT_EQ(editor.Map(), &a);
    ASSERT_NE(editor.Dialog(), nullptr);

    ASSERT_EQ(editor.Pages().size(), 2u);
    const sim::ui::MaterialEditor::Page& first = editor.Pages()[0];
    const sim::ui::MaterialEditor::Page& second = editor.Pages()[1];
    EXPECT_EQ(first.title, "First");
    EXPECT_EQ(first.param, 11);
    EXPECT_EQ(second.title, "Second");
    EXPECT_EQ(second.flags, 5u);
    EXPECT_EQ(editor.FindPage("Second"), second.hwnd);
    EXPECT_EQ(editor.FindPage("Third"), nullptr);
    EXPECT_TRUE(IsWindowVisible(second.hwnd));
    EXPECT_EQ(GetParent(first.hwnd), editor.Window());

    RECT e = WindowRect(editor.Window()), r1 = WindowRect(first.hwnd), r2 = WindowRect(second.hwnd);
    EXPECT_EQ(r1.left, e.left);
    EXPECT_EQ(r1.top, e.top);
    EXPECT_EQ(r2.left, e.left);
    EXPECT_EQ(r2.top, r1.bottom);
    // FIRST is 40 units wide and SECOND 30, so the first page sets the width. Equal widths also
    // mean that the editor's window adds no border around its pages.
    EXPECT_EQ(e.right - e.left, r1.right - r1.left); // the wider page
    EXPECT_EQ(e.bottom, r2.bottom);

    // A page that goes lets the next one move up.
    HWND gone = first.hwnd, stays = second.hwnd;
    // Works on the copied handles, because `first` and `second` refer into the page list that this
    // call changes. They must not be used from here on.
    editor.DeleteRollupPage(gone);
    EXPECT_FALSE(IsWindow(gone));
    ASSERT_EQ(editor.Pages().size(), 1u);
    EXPECT_EQ(WindowRect(stays).top, e.top);
    editor.DeleteRollupPage(gone); // not a page any more: ignored
    EXPECT_EQ(editor.Pages().size(), 1u);
}

TEST_F(MaterialEditorTest, CloseDeletesTheDialogFirstThenThePages)
{
    ASSERT_TRUE(editor.Open(&a));
    // Copied before closing, since the list is empty afterwards and the handles are still needed
    // to check that the windows are gone.
    HWND p0 = editor.Pages()[0].hwnd, p1 = editor.Pages()[1].hwnd;
    events.clear();
    editor.Close();
    EXPECT_EQ(events, std::vector<std::string>{"DeleteThis pages alive 2"});
    EXPECT_FALSE(IsWindow(p0));
    EXPECT_FALSE(IsWindow(p1));
    EXPECT_TRUE(editor.Pages().empty());
    EXPECT_EQ(editor.Dialog(), nullptr);
    EXPECT_EQ(editor.Map(), nullptr);
}

TEST_F(MaterialEditorTest, ShowRepointsADialogOfTheSameClassAndReopensForAnother)
{
    ASSERT_TRUE(editor.Open(&a));
    ParamDlg* dlg = editor.Dialog();
    events.clear();
    editor.Show(&b);
    // Both maps have class ID (7, 1), so the open dialog is only pointed at the new map: no page
    // is created again and the dialog pointer stays the same.
    EXPECT_EQ(events, std::vector<std::string>{"SetThing b"});
    EXPECT_EQ(editor.Dialog(), dlg);
    EXPECT_EQ(editor.Map(), &b);

    events.clear();
    editor.Show(&c);
    // The class ID is now (7, 2), so the old dialog is deleted before the new one is created. Two
    // pages at the end, not four, show that the old ones went too.
    EXPECT_EQ(events, (std::vector<std::string>{"DeleteThis pages alive 2", "CreateParamDlg c window ok",
                                             "init 11", "init 22"}));
    EXPECT_EQ(editor.Map(), &c);
    EXPECT_EQ(editor.Pages().size(), 2u);
}

TEST_F(MaterialEditorTest, TimeAndActivationReachTheOpenDialog)
{
    ASSERT_TRUE(editor.Open(&a));
    events.clear();
    editor.SetTime(160);
    editor.Activate(TRUE);
    EXPECT_EQ(editor.GetTime(), 160);
    // One entry each, after the editor has also kept the time for itself.
    EXPECT_EQ(events, (std::vector<std::string>{"SetTime 160", "ActivateDlg 1"}));
}

TEST_F(MaterialEditorTest, MtlChangedIsCountedAndTheSampleRendersWhenIdle)
{
    ASSERT_TRUE(editor.Open(&a));
    editor.SetTime(320);
    // Opening a map leaves a render pending. It is used up here, so that the counts below come
    // only from MtlChanged.
    editor.Pump();
    ASSERT_EQ(editor.SampleRenders(), 1); // the newly shown map
    editor.ClearRecords();
    a.colorCalls = a.updateCalls = 0;

    // Two changes before the next pump are counted separately but lead to a single render; until
    // then the sample is only marked stale and the map is not evaluated.
    editor.MtlChanged();
    editor.MtlChanged();
    EXPECT_EQ(editor.MtlChangedCalls(), 2);
    EXPECT_TRUE(editor.SampleStale());
    EXPECT_EQ(a.colorCalls, 0);

    editor.Pump();
    EXPECT_EQ(editor.SampleRenders(), 1);
    EXPECT_FALSE(editor.SampleStale());
    // The map is updated once per render, not once per pixel, and at the editor's current time.
    EXPECT_EQ(a.updateCalls, 1);
    EXPECT_EQ(a.updateTime, 320);
    // The sample is 32 by 32 pixels with one evaluation each, 1024 in all.
    EXPECT_EQ(a.colorCalls, 32 * 32);
    EXPECT_EQ(a.monoCalls, 0);
    EXPECT_EQ(a.evalTime, 320);
    EXPECT_TRUE(a.allInEditor);
    EXPECT_FALSE(a.anyParticles);

    const std::vector<AColor>& s = editor.Sample();
    ASSERT_EQ(s.size(), 32u * 32u);
    // Pixels are taken at their centres, with row 0 at the top where v is highest. Column 0 gives
    // u = 0.5/32 = 0.015625 and row 0 gives v = 1 - 0.5/32 = 0.984375. For row 5, column 2, u is
    // 2.5/32 = 0.078125 and v is 1 - 5.5/32 = 0.828125.
    EXPECT_EQ(Str(s[0]), "0.015625 0.984375 0.25 1");
    EXPECT_EQ(Str(s[31]), "0.984375 0.984375 0.25 1");
    EXPECT_EQ(Str(s[31 * 32]), "0.015625 0.015625 0.25 1");
    EXPECT_EQ(Str(s[5 * 32 + 2]), "0.078125 0.828125 0.25 1");

    editor.Pump(); // nothing changed since
    EXPECT_EQ(editor.SampleRenders(), 1);
}

TEST_F(MaterialEditorTest, TheBumpChannelRendersTheMonoValue)
{
    ASSERT_TRUE(editor.Open(&a));
    // Chosen before the first pump, so the render still pending from Open already uses this
    // channel and no colour is ever evaluated.
    editor.SetChannel(sim::ui::MaterialEditor::BUMP);
    editor.Pump();
    EXPECT_EQ(a.monoCalls, 32 * 32);
    EXPECT_EQ(a.colorCalls, 0);
    // The mono value fills red, green and blue, with alpha 1. The map returns u, and column 3
    // gives 3.5/32 = 0.109375.
    EXPECT_EQ(Str(editor.Sample()[3]), "0.109375 0.109375 0.109375 1");

    editor.SetChannel(sim::ui::MaterialEditor::DIFFUSE);
    // Renders at once without a pump. The mono count stays at 1024, which shows that the channel
    // change took effect.
    editor.RenderSample();
    EXPECT_EQ(a.colorCalls, 32 * 32);
    EXPECT_EQ(a.monoCalls, 32 * 32);
    EXPECT_EQ(Str(editor.Sample()[3]), "0.109375 0.984375 0.25 1");
}

TEST_F(MaterialEditorTest, MessagesToTheWindowAreRecordedWhenDispatched)
{
    ASSERT_TRUE(editor.Open(&a));
    LPARAM map = reinterpret_cast<LPARAM>(&a);
    // Posting only queues the message. The list stays empty until the pump dispatches it to the
    // window.
    PostMessageA(editor.Window(), WM_OPEN_SUBMAP, 1, map);
    PostMessageA(editor.Window(), WM_NULL, 0, 0); // not one of the editor's own
    EXPECT_TRUE(editor.Messages().empty());
    // At least two, because the thread's queue may hold other messages besides the two posted
    // here.
    EXPECT_GE(editor.Pump(), 2);
    ASSERT_EQ(editor.Messages().size(), 1u);
    // Written as a number so that the test also pins the value of WM_OPEN_SUBMAP.
    EXPECT_EQ(editor.Messages()[0].message, 0x4402u);
    EXPECT_EQ(editor.Messages()[0].wParam, 1u);
    EXPECT_EQ(editor.Messages()[0].lParam, map);

    HWND page = editor.Pages()[0].hwnd;
    // A direct call, so it is recorded without a pump, and in a list of its own apart from the
    // posted messages.
    editor.RollupMouseMessage(page, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    ASSERT_EQ(editor.MouseMessages().size(), 1u);
    EXPECT_EQ(editor.MouseMessages()[0].hDlg, page);
    EXPECT_EQ(editor.MouseMessages()[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(editor.MouseMessages()[0].lParam, MAKELPARAM(3, 4));
}

TEST_F(MaterialEditorTest, APageWhoseTemplateIsMissingIsNotAdded)
{
    // The test program has no dialog resource 4242. The empty event log shows that PageProc never
    // got WM_INITDIALOG.
    EXPECT_EQ(editor.AddRollupPage(GetModuleHandleA(nullptr), MAKEINTRESOURCE(4242), PageProc, "X"),
              nullptr);
    EXPECT_TRUE(editor.Pages().empty());
    EXPECT_TRUE(events.empty());
}

// ---------------------------------------------------------------- Coordinates

class CoordinatesPageTest : public ::testing::Test {
protected:
    // Asks the generator itself for its dialog instead of opening a map, so the fixture has to end
    // both. The reset comes first, before the generator exists.
    void SetUp() override
    {
        sim::ResetHostState();
        gen = new sim::shading::StdUVGen();
        dlg = gen->CreateParamDlg(editor.Window(), &editor);
        ASSERT_NE(dlg, nullptr);
        ASSERT_EQ(editor.Pages().size(), 1u);
        page = editor.FindPage("Coordinates");
    }
    void TearDown() override
    {
        // The dialog goes before the generator it shows. It is null when a test has already
        // deleted it or when SetUp could not create it.
        if (dlg)
            dlg->DeleteThis();
        gen->DeleteThis();
    }

    HWND Spin(int param) { return GetDlgItem(page, sim::ui::UVGEN_DLG_CONTROLS[param].spin); }
    HWND Edit(int param) { return GetDlgItem(page, sim::ui::UVGEN_DLG_CONTROLS[param].edit); }
    // Reads what the page displays, while Value reads what the parameter block holds. The tests
    // compare the two to see when the page follows the block and when it lags behind.
    float Shown(int param) { return sim::ui::GetSpinnerInfo(Spin(param)).value; }
    float Value(sim::shading::StdUVGen* g, int param, TimeValue t = 0)
    {
        // A starting value that no test expects, so a read that leaves it untouched shows up as a
        // failure.
        float v = -99.0f;
        Interval iv = FOREVER;
        g->pblock->GetValue(param, t, v, iv);
        return v;
    }

    sim::ui::MaterialEditor editor;
    sim::shading::StdUVGen* gen = nullptr;
    ParamDlg* dlg = nullptr;
    HWND page = nullptr;
};

TEST_F(CoordinatesPageTest, ThePageShowsTheGeneratorsSettings)
{
    EXPECT_EQ(editor.Pages()[0].title, "Coordinates");
    EXPECT_EQ(dlg->ClassID(), sim::shading::STDUVGEN_CLASS_ID);
    EXPECT_EQ(dlg->GetThing(), gen);
    // Indexed by parameter number: the offsets and the angle start at 0, the tilings at 1. The
    // loop runs to UVGEN_NUM_PARAMS, so a new parameter needs an entry here.
    const float expected[] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    for (int i = 0; i < sim::shading::UVGEN_NUM_PARAMS; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(sim::ui::GetSpinnerInfo(Spin(i)).exists);
        EXPECT_EQ(Shown(i), expected[i]);
        EXPECT_EQ(sim::ui::GetSpinnerInfo(Spin(i)).edit, Edit(i));
    }
    EXPECT_EQ(sim::ui::GetSpinnerInfo(Spin(sim::shading::UVGEN_ANGLE)).max, 360.0f);
}

TEST_F(CoordinatesPageTest, EditsAreUndoStepsAndRerenderTheSample)
{
    // The drag passes through 0.25 and ends at 0.5, yet it makes one undo step, not one per value.
    ASSERT_TRUE(sim::ui::SpinnerDrag(Spin(sim::shading::UVGEN_U_OFFSET), {0.25f, 0.5f}));
    EXPECT_EQ(Value(gen, sim::shading::UVGEN_U_OFFSET), 0.5f);
    // The final `true` cancels the drag: the block and the spinner both return to 1, and no undo
    // step is left.
    ASSERT_TRUE(sim::ui::SpinnerDrag(Spin(sim::shading::UVGEN_V_TILING), {3.0f}, true));
    EXPECT_EQ(Value(gen, sim::shading::UVGEN_V_TILING), 1.0f);
    EXPECT_EQ(Shown(sim::shading::UVGEN_V_TILING), 1.0f);
    ASSERT_TRUE(sim::ui::TypeInEdit(Edit(sim::shading::UVGEN_ANGLE), "45"));
    EXPECT_EQ(Value(gen, sim::shading::UVGEN_ANGLE), 45.0f);

    EXPECT_EQ(sim::graph::UndoStepNames(),
              (std::vector<std::string>{"Parameter Change", "Parameter Change"}));
    EXPECT_EQ(editor.MtlChangedCalls(), 3);
    // Only the latest step is undone, which is the typed angle, so it goes from 45 back to 0.
    ASSERT_TRUE(sim::graph::Undo());
    EXPECT_EQ(Value(gen, sim::shading::UVGEN_ANGLE), 0.0f);
}

TEST_F(CoordinatesPageTest, SetTimeReloadsOnlyForANewTime)
{
    gen->pblock->SetValue(sim::shading::UVGEN_U_TILING, 0, 4.0f); // behind the page's back
    sim::ui::ClearUVGenDlgCalls();
    // The page already shows time 0, so it keeps the old tiling of 1. The call for time 10 reads
    // the block again and finds 4.
    dlg->SetTime(0);
    EXPECT_EQ(Shown(sim::shading::UVGEN_U_TILING), 1.0f);
    dlg->SetTime(10);
    EXPECT_EQ(Shown(sim::shading::UVGEN_U_TILING), 4.0f);
    dlg->ActivateDlg(TRUE);
    dlg->ReloadDialog();
    // The call for time 0 is logged too, although it reloaded nothing.
    EXPECT_EQ(sim::ui::UVGenDlgCalls(),
              (std::vector<std::string>{"SetTime 0", "SetTime 10", "ActivateDlg 1", "ReloadDialog"}));
    sim::ResetHostState();
    EXPECT_TRUE(sim::ui::UVGenDlgCalls().empty());
}

TEST_F(CoordinatesPageTest, SetThingTakesOnlyAGenerator)
{
    sim::shading::StdUVGen* other = new sim::shading::StdUVGen();
    // Set before the dialog knows this generator, so the page can only show -2.5 by reading the
    // block when it is repointed.
    other->pblock->SetValue(sim::shading::UVGEN_V_OFFSET, 0, -2.5f);
    dlg->SetThing(other);
    EXPECT_EQ(dlg->GetThing(), other);
    EXPECT_EQ(Shown(sim::shading::UVGEN_V_OFFSET), -2.5f);

    TestMap notAGenerator("x", Class_ID(7, 1));
    // A texture map is not a generator, so the dialog keeps the one it had.
    dlg->SetThing(&notAGenerator);
    EXPECT_EQ(dlg->GetThing(), other);
    // Points the dialog back before `other` is deleted, so that it does not hold a generator that
    // is gone.
    dlg->SetThing(gen);
    other->DeleteThis();
}

TEST_F(CoordinatesPageTest, DeleteThisReleasesTheSpinnersAndRemovesThePage)
{
    // One spinner interface is held for each parameter while the page is open. A count above 0
    // after DeleteThis would mean that one was not released.
    EXPECT_EQ(sim::ui::LiveSpinnerInterfaces(), sim::shading::UVGEN_NUM_PARAMS);
    dlg->DeleteThis();
    // Keeps TearDown from deleting the dialog a second time.
    dlg = nullptr;
    EXPECT_EQ(sim::ui::LiveSpinnerInterfaces(), 0);
    EXPECT_TRUE(editor.Pages().empty());
    EXPECT_FALSE(IsWindow(page));
    // The call log is kept outside the dialog, so it can still be read after the dialog is gone.
    EXPECT_EQ(sim::ui::UVGenDlgCalls().back(), "DeleteThis");
}

} // namespace
