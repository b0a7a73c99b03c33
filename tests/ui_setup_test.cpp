// The "Sombril Setup" page in the material editor: what it shows when it
// opens, the radio buttons, the intensity spinner with its undo steps, a
// stale page reloaded at its next paint, time changes, re-pointing the
// dialog at another map or at something else, the hidden controls, and the
// current map the editor notifies through.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gradient/gradientfile.h"
#include "host/customcontrols.h"
#include "host/win32.h"
#include "res/resource.h"
#include "sim/shading/bitmaps.h"
#include "sim/ui/controls.h"
#include "sim/graph/paramblocks.h"
#include "sim/graph/records.h"
#include "sim/graph/undo.h"
#include "sim/ui/uvgendlg.h"
#include "support/tempdir.h"
#include "texmap/page.h"
#include "texmap/wiremap.h"
#include "ui_fixture.h"
#include "support/map_seam.h"

namespace ui_test {
namespace {

using sombril_test::F9;
using sombril_test::SetKeys;

const Class_ID GRADIENT_ID(0x2623211c, 0x7f9a026b);

// The six buttons in the order horizontal, vertical, encase, cubic, radial,
// diagonal, "1" for checked.
std::string Buttons(HWND page)
{
    std::string s;
    for (int id : {IDC_HORIZONTAL, IDC_VERTICAL, IDC_ENCASE, IDC_CUBIC, IDC_RADIAL, IDC_DIAGONAL})
        s += IsDlgButtonChecked(page, id) == BST_CHECKED ? "1" : "0";
    return s;
}

// The map's six flags, same order, from its fields and from its block at t.
std::string Flags(GradientTexmap* m, TimeValue t)
{
    std::string fields, block;
    const int32_t values[] = {Inside(m).horizontal, Inside(m).vertical, Inside(m).encase, Inside(m).cubic, Inside(m).radial, Inside(m).diagonal};
    const int params[] = {PB_HORIZONTAL, PB_VERTICAL, PB_ENCASE, PB_CUBIC, PB_RADIAL, PB_DIAGONAL};
    for (int i = 0; i < 6; ++i) {
        fields += std::to_string(values[i]);
        int v = -1;
        Interval iv = FOREVER;
        Inside(m).pblock->GetValue(params[i], t, v, iv);
        block += std::to_string(v);
    }
    return fields + " " + block;
}

float BlockIntensity(GradientTexmap* m, TimeValue t)
{
    float f = -1.0f;
    Interval iv = FOREVER;
    Inside(m).pblock->GetValue(PB_INTENSITY, t, f, iv);
    return f;
}

// A target the dialog must not take.
class Stranger : public ReferenceTarget {
public:
    Stranger(Class_ID c, SClass_ID s) : cid(c), sid(s) {}
    Class_ID ClassID() override { return cid; }
    SClass_ID SuperClassID() override { return sid; }
    RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage) override
    {
        return REF_SUCCEED;
    }

private:
    Class_ID cid;
    SClass_ID sid;
};

class SetupPageTest : public EditorTest {
protected:
    HWND Control(int id) const { return GetDlgItem(Page(), id); }
    float Spinner() const { return sim::ui::GetSpinnerInfo(Control(IDC_INTENSITY_SPIN)).value; }
    void Click(int id) { SendMessageA(Control(id), BM_CLICK, 0, 0); }
    // The editor window's place in the page's client area.
    std::string EditorPlace() const
    {
        const RECT e = probe::ScreenRect(Editor());
        const RECT p = probe::ClientScreenRect(Page());
        return std::to_string(e.left - p.left) + "," + std::to_string(e.top - p.top) + " " +
               std::to_string(e.right - e.left) + "x" + std::to_string(e.bottom - e.top) +
               (IsWindowVisible(Editor()) ? " visible" : " hidden");
    }
};

TEST_F(SetupPageTest, TheOpenedPageShowsTheMapWithTheEditorInItsPlace)
{
    ASSERT_EQ(editor->Pages().size(), 2u);
    EXPECT_EQ(editor->Pages()[0].title, "Coordinates");
    EXPECT_EQ(editor->Pages()[1].title, "Sombril Setup");
    EXPECT_EQ(editor->Pages()[1].hwnd, Page());
    EXPECT_EQ(editor->Pages()[1].instance, sombril_test::Library()->Instance());
    EXPECT_EQ(editor->Pages()[1].templateId, IDD_GRADIENT_SETUP);
    EXPECT_EQ(GetParent(Editor()), Page());
    EXPECT_EQ(Inside(map).paramDlg, dlg);
    EXPECT_EQ(dlg->GetThing(), map.get());
    EXPECT_TRUE(dlg->ClassID() == GRADIENT_ID);
    EXPECT_EQ(dlg->valid, 1); // the first paint reloaded it
    EXPECT_EQ(dlg->isActive, 0);

    // The map's intensity, not the spinner's starting 0.001.
    EXPECT_EQ(F9(Spinner()), "1");
    const sim::ui::SpinnerInfo spin = sim::ui::GetSpinnerInfo(Control(IDC_INTENSITY_SPIN));
    EXPECT_EQ(F9(spin.min), "-1");
    EXPECT_EQ(F9(spin.max), "10");
    EXPECT_EQ(F9(spin.scale), "0.00999999978");
    EXPECT_EQ(spin.edit, Control(IDC_INTENSITY_EDIT));
    EXPECT_EQ(Buttons(Page()), "100000");
    EXPECT_EQ(EditorPlace(), "12,17 304x50 visible");
    EXPECT_EQ(Pixels().width, 304); // no frame: a dialog that acts as a control has none

    // The hidden controls: colour 1 (0.1, 1, 0.1) and colour 2 black.
    const sim::ui::SwatchInfo one = sim::ui::GetSwatchInfo(Control(IDC_COLOR1));
    const sim::ui::SwatchInfo two = sim::ui::GetSwatchInfo(Control(IDC_COLOR2));
    EXPECT_EQ(Rgb(one.colour), "(26, 255, 26)");
    EXPECT_EQ(one.name, "Sub1");
    EXPECT_EQ(Rgb(two.colour), "(0, 0, 0)");
    EXPECT_EQ(two.name, "Sub2");
    char caption[64];
    GetWindowTextA(Control(IDC_MAP1), caption, sizeof caption);
    EXPECT_STREQ(caption, "[ Undefined ]");
    GetWindowTextA(Control(IDC_MAP2), caption, sizeof caption);
    EXPECT_STREQ(caption, "[ Undefined ]");
}

TEST_F(SetupPageTest, ARadioButtonWritesAllSixFlagsAndUpdatesOnceWithoutUndo)
{
    sim::shading::TexHandleMakerImpl maker(16);
    ASSERT_NE(map->GetActiveTexHandle(0, maker), 0u);
    ASSERT_NE(Inside(map).texHandle, nullptr);
    Settle();

    Click(IDC_VERTICAL);
    EXPECT_EQ(Buttons(Page()), "010000");
    EXPECT_EQ(Flags(map.get(), 0), "010000 010000");
    EXPECT_EQ(Notified(), 1);
    EXPECT_EQ(Inside(map).texHandle, nullptr);
    EXPECT_FALSE(EditorUpdate().Empty());
    EXPECT_TRUE(sim::graph::UndoStepNames().empty());
    EXPECT_EQ(dlg->valid, 1); // its own change leaves the page valid

    Click(IDC_RADIAL);
    EXPECT_EQ(Flags(map.get(), 0), "000010 000010");
}

// What a dependent of the map sees of the page while it hears of a change.
std::string PageState(ReferenceTarget* t)
{
    GradientPage* page = Inside(static_cast<GradientTexmap*>(t)).paramDlg;
    return page ? (page->IsHandlingMessage() ? "handling" : "idle") : "no page";
}

// Every edit a person makes in the gradient editor that the host is told of
// drops the viewport texture, as the buttons do, and is the page's own
// change: while the map's dependents hear of it the page says it is handling
// a message (so that a change coming back to the map leaves the page alone),
// and the page stays valid and is not repainted.
TEST_F(SetupPageTest, EveryEditorEditIsThePagesOwnAndDropsTheViewportTexture)
{
    const sombril_test::TempDir dir;
    KeyTable file{};
    file.count = 2;
    file.slots[1] = GradientKey{0, 10, 20, 30};
    file.slots[2] = GradientKey{300, 40, 50, 60};
    char err[512];
    ASSERT_TRUE(WriteGradientFile((dir / "two.TG").c_str(), file, err, sizeof err)) << err;

    const struct {
        const char* name;
        std::function<void()> before; // not part of the edit
        std::function<void()> edit;
    } cases[] = {
        {"a press between markers inserts a key", [] {}, [&] { Down(150, 40); }},
        {"a press on a marker selects it", [] {}, [&] { Down(95, 40); }},
        {"the release after a drag", [&] { Down(95, 40); Move(120, 40, MK_LBUTTON); },
         [&] { Up(120, 40); }},
        {"Delete from the key menu", [] {}, [&] { RightClickChoose(95, 40, ID_KEY_DELETE); }},
        {"a colour from Edit Settings",
         [] {},
         [&] {
             script::Give(script::Answer::Choose(ID_KEY_EDIT));
             script::Give(script::Answer::ColourChanges({0x0000A5FF}));
             SendMessageA(Editor(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(95, 40));
             Commands();
         }},
        {"Reset from the gradient menu", [&] { SetKeys(map.get(), {{0, 1, 1, 1}, {300, 2, 2, 2}}); },
         [&] { RightClickChoose(150, 12, ID_GRADIENT_RESET); }},
        {"a file from Load Gradient",
         [] {},
         [&] {
             script::Give(script::Answer::Choose(ID_GRADIENT_LOAD));
             script::Give(script::Answer::FileName(dir / "two.TG"));
             SendMessageA(Editor(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(150, 12));
             Commands();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Table().ResetKeys();
        Table().selected = 0;
        c.before();
        sim::shading::TexHandleMakerImpl maker(16);
        const DWORD handle = map->GetActiveTexHandle(0, maker);
        ASSERT_NE(handle, 0u);
        Settle();

        ChangeRecorder dependents(map.get());
        dependents.onChange = PageState;
        const KeyTable before = Table();
        c.edit();
        EXPECT_NE(std::memcmp(&before, &Table(), sizeof before), 0); // it did edit
        EXPECT_GE(Notified(), 1);
        ASSERT_FALSE(dependents.seen.empty());
        for (const std::string& state : dependents.seen)
            EXPECT_EQ(state, "handling");
        EXPECT_EQ(Inside(map).texHandle, nullptr);
        EXPECT_TRUE(sim::shading::FindTexHandle(handle)->deleted);
        EXPECT_EQ(dlg->valid, 1);
        EXPECT_TRUE(probe::Update(Page()).Empty());
    }
}

TEST_F(SetupPageTest, TheSpinnerRecordsOneParameterChangePerDragOrTypedValue)
{
    const struct {
        const char* name;
        std::vector<float> drag; // empty: typed
        bool cancel;
        const char* intensity;
        std::vector<std::string> steps;
    } cases[] = {
        {"drag", {2.0f, 3.0f}, false, "3", {"Parameter Change"}},
        {"cancelled drag", {2.0f, 3.0f}, true, "1", {}},
        {"typed", {}, false, "2.5", {"Parameter Change"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::graph::ClearUndo();
        map->SetIntensity(1.0f, 0);
        dlg->ReloadDialog();
        Settle();

        if (c.drag.empty())
            sim::ui::TypeInEdit(Control(IDC_INTENSITY_EDIT), "2.5");
        else
            sim::ui::SpinnerDrag(Control(IDC_INTENSITY_SPIN), c.drag, c.cancel);
        EXPECT_EQ(F9(BlockIntensity(map.get(), 0)), c.intensity);
        EXPECT_EQ(sim::graph::UndoStepNames(), c.steps);
        EXPECT_EQ(Notified(), 1);
        EXPECT_FALSE(theHold.Holding());
        // The update shows the map again: the sample's render refreshes it.
        Pump();
        EXPECT_EQ(F9(Inside(map).intensity), c.intensity);
        EXPECT_EQ(F9(Spinner()), c.intensity);

        if (!c.steps.empty()) {
            ASSERT_TRUE(sim::graph::Undo());
            EXPECT_EQ(F9(BlockIntensity(map.get(), 0)), "1");
            Pump(); // the undo's change message made the page stale
            EXPECT_EQ(F9(Spinner()), "1");
        }
    }
}

TEST_F(SetupPageTest, AChangeFromOutsideMakesThePageReloadAtItsNextPaintOnly)
{
    Inside(map).pblock->SetValue(PB_INTENSITY, 0, 4.0f);
    EXPECT_EQ(dlg->valid, 0);
    EXPECT_FALSE(probe::Update(Page()).Empty());
    EXPECT_FALSE(probe::Update(Page()).erase);
    EXPECT_EQ(F9(Spinner()), "1");
    Pump();
    EXPECT_EQ(dlg->valid, 1);
    EXPECT_EQ(F9(Spinner()), "4");

    // An ordinary repaint reloads nothing.
    dlg->iIntensity->SetValue(7.0f, FALSE);
    InvalidateRect(Page(), nullptr, FALSE);
    Pump();
    EXPECT_EQ(F9(Spinner()), "7");
}

TEST_F(SetupPageTest, SetTimeReloadsOnlyForANewTime)
{
    sim::graph::SetAnimateMode(true);
    Inside(map).pblock->SetValue(PB_INTENSITY, 0, 1.0f);
    Inside(map).pblock->SetValue(PB_INTENSITY, 100, 5.0f);
    sim::graph::SetAnimateMode(false);
    Settle();
    sim::ui::ClearUVGenDlgCalls();

    dlg->SetTime(0);
    EXPECT_TRUE(sim::ui::UVGenDlgCalls().empty());

    editor->SetTime(100);
    EXPECT_EQ(sim::ui::UVGenDlgCalls(), std::vector<std::string>{"SetTime 100"});
    EXPECT_EQ(dlg->curTime, 100);
    EXPECT_EQ(F9(Spinner()), "5");
    EXPECT_EQ(F9(Inside(map).intensity), "5");

    // Edits now happen at the new time.
    Click(IDC_ENCASE);
    EXPECT_EQ(Flags(map.get(), 100), "001000 001000");
}

TEST_F(SetupPageTest, AnotherSombrilMapGetsANewPageAndBecomesTheCurrentMap)
{
    other = NewMap();
    other->SetHorizontal(0, 0);
    other->SetCubic(1, 0);
    other->SetIntensity(2.5f, 0);
    Inside(other).keys.selected = 3;
    Inside(other).keys.clipboard = GradientKey{10, 1, 2, 3};
    const HWND oldPage = Page();
    const int spinners = sim::ui::LiveSpinnerInterfaces();
    const int swatches = sim::ui::LiveSwatchInterfaces();

    editor->Show(other.get());
    Settle();
    ASSERT_EQ(editor->Dialog(), dlg);
    EXPECT_EQ(dlg->GetThing(), other.get());
    EXPECT_EQ(Inside(map).paramDlg, nullptr);
    EXPECT_EQ(Inside(other).paramDlg, dlg);
    EXPECT_FALSE(IsWindow(oldPage));
    EXPECT_EQ(editor->Pages().size(), 2u);
    EXPECT_EQ(sim::ui::LiveSpinnerInterfaces(), spinners);
    EXPECT_EQ(sim::ui::LiveSwatchInterfaces(), swatches);
    EXPECT_EQ(Buttons(Page()), "000100");
    EXPECT_EQ(F9(Spinner()), "2.5");
    EXPECT_EQ(EditorPlace(), "12,17 304x50 visible");
    EXPECT_EQ(other->Keys().selected, 0);
    EXPECT_EQ(other->Keys().clipboard.pos, CLIPBOARD_EMPTY);

    // The editor edits the new map, and Reset acts on it as the current one.
    sombril_test::SetKeys(map.get(), {{0, 1, 1, 1}, {300, 2, 2, 2}});
    sombril_test::SetKeys(other.get(), {{0, 3, 3, 3}, {300, 4, 4, 4}});
    script::Give(script::Answer::Choose(ID_GRADIENT_RESET));
    SendMessageA(Editor(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(150, 12));
    Commands();
    EXPECT_EQ(other->Keys().count, 4);
    EXPECT_EQ(map->Keys().count, 2);
    EXPECT_EQ(Notified(), 1);
}

TEST_F(SetupPageTest, AnObjectOfAnotherClassIsReportedAndNotTaken)
{
    const struct {
        const char* name;
        Class_ID cid;
        SClass_ID sid;
        std::vector<int> lines;
    } cases[] = {
        {"another map class", Class_ID(1, 2), TEXMAP_CLASS_ID, {1143}},
        {"another super class", GRADIENT_ID, GEOMOBJECT_CLASS_ID, {1144}},
        {"neither", Class_ID(1, 2), GEOMOBJECT_CLASS_ID, {1143, 1144}},
    };
    const HWND page = Page();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::graph::ClearAssertRecords();
        Stranger stranger(c.cid, c.sid);
        dlg->SetThing(&stranger);
        std::vector<int> lines;
        for (const sim::graph::AssertRecord& r : sim::graph::AssertRecords()) {
            lines.push_back(r.line);
            EXPECT_EQ(r.file, "wiremap");
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(dlg->GetThing(), map.get());
        EXPECT_EQ(Inside(map).paramDlg, dlg);
        EXPECT_EQ(Page(), page);
    }
}

// The Coordinates page is the shown map's generator's: it goes for a map
// whose generator the host deleted, and comes back (before the Setup page)
// for one that has a generator, editing that one.
TEST_F(SetupPageTest, TheCoordinatesPageFollowsTheGeneratorOfTheMapShown)
{
    const auto titles = [this] {
        std::string t;
        for (const auto& p : editor->Pages())
            t += (t.empty() ? "" : " | ") + p.title;
        return t;
    };
    other = NewMap();
    ASSERT_NE(other, nullptr);
    Inside(other).uvGen->DeleteThis();
    ASSERT_EQ(Inside(other).uvGen, nullptr);

    dlg->SetThing(other.get());
    EXPECT_EQ(titles(), "Sombril Setup");
    EXPECT_EQ(dlg->uvGenDlg, nullptr);
    EXPECT_EQ(dlg->GetThing(), other.get());

    dlg->SetThing(map.get());
    EXPECT_EQ(titles(), "Coordinates | Sombril Setup");
    ASSERT_NE(dlg->uvGenDlg, nullptr);
    EXPECT_EQ(dlg->uvGenDlg->GetThing(), Inside(map).uvGen);
    EXPECT_EQ(Inside(map).paramDlg, dlg);
    EXPECT_EQ(Inside(other).paramDlg, nullptr);
}

// A map deleted while its page is open tells the page, which lets go of it:
// the page then changes nothing, and goes with the material editor as ever.
TEST_F(SetupPageTest, AMapDeletedWhileItsPageIsOpenIsDroppedByThePage)
{
    map.reset();
    EXPECT_EQ(dlg->GetThing(), nullptr);
    EXPECT_EQ(dlg->uvGenDlg, nullptr);
    Down(150, 40);
    Click(IDC_SWAP);
    dlg->ReloadDialog();
    dlg->SetTime(160);
    EXPECT_EQ(Notified(), 0);
}

TEST_F(SetupPageTest, TheHiddenControlsFollowTheMapAndAnswerTheirMessages)
{
    // A sub-map, owned by the reference the map holds on it.
    GradientTexmap* sub = sombril_test::AsMap(Desc()->Create(FALSE));
    ASSERT_NE(sub, nullptr);
    sub->name = "Inner";
    map->SetSubTexmap(1, sub);
    char caption[64];
    GetWindowTextA(Control(IDC_MAP2), caption, sizeof caption);
    EXPECT_EQ(std::string(caption), std::string(sub->GetFullName().data()));

    map->SetColor(0, Color(0.5f, 1.0f, 0.0f), 0);
    dlg->ReloadDialog();
    EXPECT_EQ(Rgb(sim::ui::GetSwatchInfo(Control(IDC_COLOR1)).colour), "(128, 255, 0)");
    Settle();

    Click(IDC_SWAP);
    EXPECT_EQ(Inside(map).subTex[0], sub);
    EXPECT_EQ(Rgb(sim::ui::GetSwatchInfo(Control(IDC_COLOR2)).colour), "(128, 255, 0)");
    EXPECT_EQ(Rgb(sim::ui::GetSwatchInfo(Control(IDC_COLOR1)).colour), "(0, 0, 0)");
    GetWindowTextA(Control(IDC_MAP1), caption, sizeof caption);
    EXPECT_EQ(std::string(caption), std::string(sub->GetFullName().data()));
    GetWindowTextA(Control(IDC_MAP2), caption, sizeof caption);
    EXPECT_STREQ(caption, "[ Undefined ]");
    EXPECT_EQ(Notified(), 1);

    Click(IDC_MAP1);
    Pump();
    ASSERT_EQ(editor->Messages().size(), 1u);
    EXPECT_EQ(editor->Messages()[0].message, WM_OPEN_SUBMAP);
    EXPECT_EQ(editor->Messages()[0].wParam, 0u);
    EXPECT_EQ(editor->Messages()[0].lParam, reinterpret_cast<LPARAM>(map.get()));

    // A swatch pick is one "Parameter Change"; a drag's release one "Color Change".
    sim::graph::ClearUndo();
    sim::ui::SwatchPick(Control(IDC_COLOR1), RGB(255, 0, 0));
    sim::ui::SwatchDrag(Control(IDC_COLOR2), {RGB(0, 0, 255), RGB(0, 255, 0)});
    EXPECT_EQ(sim::graph::UndoStepNames(), (std::vector<std::string>{"Parameter Change", "Color Change"}));
    EXPECT_EQ(sombril_test::Text(Inside(map).col1), "(1, 0, 0)");
    EXPECT_EQ(sombril_test::Text(Inside(map).col2), "(0, 1, 0)");
}

TEST_F(SetupPageTest, ClosingLetsGoOfTheMapAndTheControls)
{
    editor->Close();
    dlg = nullptr;
    EXPECT_EQ(Inside(map).paramDlg, nullptr);
    EXPECT_EQ(sim::ui::LiveSpinnerInterfaces(), 0);
    EXPECT_EQ(sim::ui::LiveSwatchInterfaces(), 0);
}

// With one page open, the map and material editor the editor tells are the
// page's own, which are also the latest page's; a second page opened in
// another material editor takes nothing of the first page's edits (those
// cases are in ui_pages_test.cpp), and once that map is gone the first page
// keeps telling its own.
TEST_F(SetupPageTest, TheEditorTellsItsOwnPageAfterALaterPageAndItsMapAreGone)
{
    other = NewMap();
    auto second = std::make_unique<sim::ui::MaterialEditor>();
    ASSERT_TRUE(second->Open(other.get()));
    second.reset();
    other.reset();
    Settle();
    Down(150, 40);
    EXPECT_EQ(map->Keys().count, 5);
    EXPECT_EQ(Notified(), 1);

    Settle();
    script::Give(script::Answer::Choose(ID_GRADIENT_RESET));
    SendMessageA(Editor(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(150, 12));
    Commands();
    EXPECT_EQ(map->Keys().count, 4);
    EXPECT_FALSE(EditorUpdate().Empty());
    EXPECT_EQ(Notified(), 1);
}

} // namespace
} // namespace ui_test
