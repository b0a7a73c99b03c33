// The host's custom controls: the notifications a person's actions send to
// the parent, the values the interfaces answer, check boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/customcontrols.h"
#include "host/utilities.h"
#include "sim/ui/controls.h"
#include "sim/host.h"
#include "sim/win32/probe.h"

namespace {

// The ids are the child window ids in the parent, and they come back in LOWORD(wParam) of each
// notification. They must differ from one another, since SetupFloatSpinner finds its two windows
// by id alone.
const int ID_EDIT = 99;
const int ID_SPIN = 100;
const int ID_SWATCH = 133;
const int ID_CHECK = 200;

// One notification as the parent saw it, with the control's state then.
struct Note {
    UINT msg;
    WORD id;
    // High word of wParam. In the tests below it tells a drag's CHANGE (1) from one caused by
    // Enter or SetValue (0), and a finished release (1) from a cancelled one (0). For the swatch,
    // 1 on a CHANGE marks the final colour.
    WORD flag;
    HWND from;
    float value;     // the spinner's GetFVal
    COLORREF colour; // the swatch's GetColor
    // Lets EXPECT_EQ compare whole vectors of notes, so order and count are checked along with
    // content. The floats are compared exactly, so an expected value must be the same float
    // literal that the control was given or clamped to.
    bool operator==(const Note& o) const
    {
        return msg == o.msg && id == o.id && flag == o.flag && from == o.from &&
               value == o.value && colour == o.colour;
    }
};

// Used by gtest to print a note when a comparison fails. The sending window is compared but not
// printed, and std::dec undoes std::hex so that later numbers on the same stream stay decimal.
std::ostream& operator<<(std::ostream& os, const Note& n)
{
    return os << "{" << n.msg << " id " << n.id << " flag " << n.flag << " value " << n.value
              << " colour " << std::hex << n.colour << std::dec << "}";
}

// These are globals because the window procedure is a plain callback with no access to the
// fixture. SetUp fills them and TearDown nulls the two pointers.
std::vector<Note> notes;
ISpinnerControl* spinner = nullptr;
IColorSwatch* swatch = nullptr;

// Reads the controls' values while the notification is still being handled, so a note shows what a
// parent would see at that moment, not the state after the whole action. The null checks cover
// messages arriving before SetUp has the interfaces or after TearDown has released them; such
// notes hold zeros.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case CC_SPINNER_CHANGE:
    case CC_SPINNER_BUTTONDOWN:
    case CC_SPINNER_BUTTONUP:
    case CC_COLOR_CHANGE:
    case CC_COLOR_BUTTONDOWN:
    case CC_COLOR_BUTTONUP:
    case WM_CUSTEDIT_ENTER:
        notes.push_back(Note{msg, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam),
                             spinner ? spinner->GetFVal() : 0.0f,
                             swatch ? swatch->GetColor() : 0u});
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::ResetHostState();
        // Must come before the children are created: without registered classes CreateWindowExA
        // gives null for them, as the last test shows.
        InitCustomControls(GetModuleHandleA(nullptr));
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = "SimUiTestParent";
        RegisterClassA(&wc);
        parent = CreateWindowExA(0, "SimUiTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                                 nullptr, nullptr, nullptr, nullptr);
        edit = Child("CustEdit", ID_EDIT, 10);
        spin = Child("SpinnerControl", ID_SPIN, 60);
        sw = Child("ColorSwatch", ID_SWATCH, 80);
        check = CreateWindowExA(0, "Button", "Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10,
                                40, 60, 12, parent,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_CHECK)), nullptr,
                                nullptr);
        // Needs both the spinner and the edit window to exist already. The arguments after the ids
        // are minimum, maximum, starting value and scale.
        spinner = SetupFloatSpinner(parent, ID_SPIN, ID_EDIT, -1.0f, 10.0f, 0.001f, 0.1f);
        swatch = GetIColorSwatch(sw, RGB(128, 255, 0), "Sub1");
        // Comes last so that each test starts with an empty record.
        notes.clear();
    }

    void TearDown() override
    {
        // The interfaces are released and the globals nulled before the parent goes, so a
        // notification during DestroyWindow can't reach a released interface. The live counts then
        // show whether the test, or a call that was refused, left an interface behind.
        ReleaseISpinner(spinner);
        ReleaseIColorSwatch(swatch);
        spinner = nullptr;
        swatch = nullptr;
        DestroyWindow(parent);
        EXPECT_EQ(sim::ui::LiveSpinnerInterfaces(), 0);
        EXPECT_EQ(sim::ui::LiveSwatchInterfaces(), 0);
    }

    // For a child window the HMENU argument carries the control id. The 20 by 12 size is what the
    // painting test measures and picks its pixels from.
    HWND Child(const char* cls, int id, int x)
    {
        return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE, x, 10, 20, 12, parent,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    }

    std::string EditText()
    {
        char buf[64] = {};
        GetWindowTextA(edit, buf, sizeof buf);
        return buf;
    }

    // Expected spinner note. It takes the swatch to be at its starting colour, so it only fits
    // tests that leave the swatch alone.
    Note Spin(UINT msg, WORD flag, float value) const
    {
        return Note{msg, ID_SPIN, flag, spin, value, RGB(128, 255, 0)};
    }
    Note Enter(float value) const
    {
        return Note{WM_CUSTEDIT_ENTER, ID_EDIT, 0, edit, value, RGB(128, 255, 0)};
    }
    // Expected swatch note, the mirror case: it takes the spinner to be still at 0.001.
    Note Colour(UINT msg, WORD flag, COLORREF c) const
    {
        return Note{msg, ID_SWATCH, flag, sw, 0.001f, c};
    }

    HWND parent = nullptr, edit = nullptr, spin = nullptr, sw = nullptr, check = nullptr;
};

TEST_F(ControlsTest, SetupFloatSpinnerBindsTheFieldAndSendsNothing)
{
    sim::ui::SpinnerInfo info = sim::ui::GetSpinnerInfo(spin);
    ASSERT_TRUE(info.exists);
    EXPECT_EQ(info.value, 0.001f);
    EXPECT_EQ(info.min, -1.0f);
    EXPECT_EQ(info.max, 10.0f);
    EXPECT_EQ(info.scale, 0.1f);
    EXPECT_EQ(info.edit, edit);
    EXPECT_EQ(EditText(), "0.001");
    spinner->SetScale(0.01f);
    EXPECT_EQ(sim::ui::GetSpinnerInfo(spin).scale, 0.01f);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(sim::ui::LiveSpinnerInterfaces(), 1);
}

TEST_F(ControlsTest, SpinnerDragSendsDownChangesUpWithinTheLimits)
{
    // Each dragged value is clamped before it is reported: 0.5 stays, 20 becomes 10 and -3 becomes
    // -1. The button-down note still holds the value from before the drag.
    ASSERT_TRUE(sim::ui::SpinnerDrag(spin, {0.5f, 20.0f, -3.0f}));
    std::vector<Note> expected = {
        Spin(CC_SPINNER_BUTTONDOWN, 0, 0.001f), Spin(CC_SPINNER_CHANGE, 1, 0.5f),
        Spin(CC_SPINNER_CHANGE, 1, 10.0f),      Spin(CC_SPINNER_CHANGE, 1, -1.0f),
        Spin(CC_SPINNER_BUTTONUP, 1, -1.0f),
    };
    EXPECT_EQ(notes, expected);
    EXPECT_EQ(EditText(), "-1.0");
}

TEST_F(ControlsTest, CancelledDragPutsTheStartBackBeforeTheRelease)
{
    // The last argument cancels the drag. The start value is back by the time the release is sent,
    // and no CHANGE announces the return.
    ASSERT_TRUE(sim::ui::SpinnerDrag(spin, {2.25f}, true));
    std::vector<Note> expected = {
        Spin(CC_SPINNER_BUTTONDOWN, 0, 0.001f),
        Spin(CC_SPINNER_CHANGE, 1, 2.25f),
        Spin(CC_SPINNER_BUTTONUP, 0, 0.001f),
    };
    EXPECT_EQ(notes, expected);
    EXPECT_EQ(EditText(), "0.001");
}

TEST_F(ControlsTest, EnterInTheFieldSetsTheSpinnerThenReportsEnter)
{
    struct Case {
        const char* typed;
        // Whether the text is accepted as a number. Accepted text is still clamped, so "42" gives
        // 10; refused text leaves the value at 0.001 and the field goes back to showing it.
        bool taken;
        float value;
        const char* shown;
    } cases[] = {
        {"2.5", true, 2.5f, "2.5"},  {" 0.01 ", true, 0.01f, "0.01"}, {"42", true, 10.0f, "10.0"},
        {"-7", true, -1.0f, "-1.0"}, {"abc", false, 0.001f, "0.001"}, {"1.5x", false, 0.001f, "0.001"},
        {"", false, 0.001f, "0.001"}, {"inf", false, 0.001f, "0.001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Puts the value back silently, so that a refused entry has a known value to fall back to
        // whatever the case before it did.
        spinner->SetValue(0.001f, FALSE);
        notes.clear();
        ASSERT_TRUE(sim::ui::TypeInEdit(edit, c.typed));
        std::vector<Note> expected;
        if (c.taken)
            expected.push_back(Spin(CC_SPINNER_CHANGE, 0, c.value));
        expected.push_back(Enter(c.value));
        EXPECT_EQ(notes, expected);
        EXPECT_EQ(EditText(), c.shown);
    }
}

TEST_F(ControlsTest, TypingWithoutEnterSendsNothing)
{
    ASSERT_TRUE(sim::ui::TypeInEdit(edit, "3", false));
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(spinner->GetFVal(), 0.001f);
    EXPECT_EQ(EditText(), "3");
}

TEST_F(ControlsTest, SetValueNotifiesOnlyWhenAskedAndLimitsClamp)
{
    spinner->SetValue(2.75f, FALSE);
    EXPECT_TRUE(notes.empty());
    // The integer value drops the fraction: 2.75 gives 2, where rounding would give 3.
    EXPECT_EQ(spinner->GetIVal(), 2);
    spinner->SetValue(-1.75f, TRUE); // clamped to the minimum
    EXPECT_EQ(notes, std::vector<Note>{Spin(CC_SPINNER_CHANGE, 0, -1.0f)});
    EXPECT_EQ(spinner->GetIVal(), -1);
    spinner->SetValue(7, FALSE);
    EXPECT_EQ(spinner->GetFVal(), 7.0f);
    EXPECT_EQ(EditText(), "7.0");

    spinner->SetLimits(0.0f, 5.0f, FALSE); // the value stays outside
    EXPECT_EQ(spinner->GetFVal(), 7.0f);
    spinner->SetLimits(0.0f, 5.0f, TRUE);
    EXPECT_EQ(spinner->GetFVal(), 5.0f);
    EXPECT_EQ(EditText(), "5.0");
}

TEST_F(ControlsTest, SwatchDragReportsEachColourThenTheRelease)
{
    sim::ui::SwatchInfo info = sim::ui::GetSwatchInfo(sw);
    ASSERT_TRUE(info.exists);
    EXPECT_EQ(info.colour, RGB(128, 255, 0));
    EXPECT_EQ(info.name, "Sub1");

    const COLORREF a = RGB(1, 2, 3), b = RGB(200, 100, 50);
    // Two colours give three changes: one with flag 0 for each colour, then a closing one with
    // flag 1 that repeats the last.
    ASSERT_TRUE(sim::ui::SwatchDrag(sw, {a, b}));
    std::vector<Note> expected = {
        Colour(CC_COLOR_BUTTONDOWN, 0, RGB(128, 255, 0)), Colour(CC_COLOR_CHANGE, 0, a),
        Colour(CC_COLOR_CHANGE, 0, b), Colour(CC_COLOR_CHANGE, 1, b),
        Colour(CC_COLOR_BUTTONUP, 1, b),
    };
    EXPECT_EQ(notes, expected);

    notes.clear();
    // Starts from b, which the first drag left behind. Cancelling brings b back before the release
    // and leaves out the closing change with flag 1.
    ASSERT_TRUE(sim::ui::SwatchDrag(sw, {a}, true));
    expected = {
        Colour(CC_COLOR_BUTTONDOWN, 0, b),
        Colour(CC_COLOR_CHANGE, 0, a),
        Colour(CC_COLOR_BUTTONUP, 0, b),
    };
    EXPECT_EQ(notes, expected);

    notes.clear();
    ASSERT_TRUE(sim::ui::SwatchPick(sw, a));
    EXPECT_EQ(notes, std::vector<Note>{Colour(CC_COLOR_CHANGE, 1, a)});
}

TEST_F(ControlsTest, SwatchSetColorAnswersTheOldOneAndActivateIsKept)
{
    EXPECT_EQ(swatch->SetColor(RGB(9, 9, 9)), RGB(128, 255, 0));
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(swatch->SetColor(RGB(7, 7, 7), TRUE), RGB(9, 9, 9));
    EXPECT_EQ(notes, std::vector<Note>{Colour(CC_COLOR_CHANGE, 0, RGB(7, 7, 7))});
    EXPECT_FALSE(sim::ui::GetSwatchInfo(sw).active);
    swatch->Activate(TRUE);
    EXPECT_TRUE(sim::ui::GetSwatchInfo(sw).active);
    swatch->Activate(FALSE);
    EXPECT_FALSE(sim::ui::GetSwatchInfo(sw).active);
}

TEST_F(ControlsTest, DriversRefuseWindowsOfAnotherKind)
{
    EXPECT_FALSE(sim::ui::SpinnerDrag(edit, {1.0f}));
    EXPECT_FALSE(sim::ui::TypeInEdit(spin, "1"));
    EXPECT_FALSE(sim::ui::SwatchDrag(spin, {0}));
    EXPECT_FALSE(sim::ui::SwatchPick(check, 0));
    EXPECT_FALSE(sim::ui::GetSpinnerInfo(sw).exists);
    EXPECT_FALSE(sim::ui::GetSwatchInfo(spin).exists);
    EXPECT_TRUE(notes.empty());
    // The id belongs to a swatch, so no spinner interface is made.
    EXPECT_EQ(SetupFloatSpinner(parent, ID_SWATCH, ID_EDIT, 0.0f, 1.0f, 0.5f), nullptr);
    EXPECT_EQ(GetIColorSwatch(spin, 0, "x"), nullptr);
}

TEST_F(ControlsTest, InterfacesOfADestroyedWindowAnswerZero)
{
    // Only the windows go; the interface objects stay and still have to be released. They answer
    // zero, and asking for a notification sends none.
    DestroyWindow(spin);
    DestroyWindow(sw);
    EXPECT_EQ(spinner->GetFVal(), 0.0f);
    spinner->SetValue(3.0f, TRUE);
    EXPECT_EQ(swatch->GetColor(), 0u);
    EXPECT_EQ(swatch->SetColor(RGB(1, 1, 1), TRUE), 0u);
    EXPECT_TRUE(notes.empty());
    // The edit field outlives its spinner: Enter only reports Enter.
    ASSERT_TRUE(sim::ui::TypeInEdit(edit, "2"));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].msg, WM_CUSTEDIT_ENTER);
    EXPECT_EQ(sim::ui::LiveSpinnerInterfaces(), 1); // released by TearDown
}

TEST_F(ControlsTest, CheckBoxesGoThroughTheButtonMessages)
{
    EXPECT_FALSE(GetCheckBox(parent, ID_CHECK));
    SetCheckBox(parent, ID_CHECK, 2); // any non-zero flag checks
    EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(GetCheckBox(parent, ID_CHECK));
    SetCheckBox(parent, ID_CHECK, FALSE);
    EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // The other direction: a state set by the plain button message is seen by GetCheckBox.
    SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(GetCheckBox(parent, ID_CHECK));
}

TEST_F(ControlsTest, ControlsPaintTheirFaceAndKeepNoGdiObject)
{
    namespace probe = sim::win32;
    // Taken before painting, so a brush or pen left over from the paint would raise the count.
    int live = probe::LiveGdiObjects();
    UpdateWindow(parent);
    EXPECT_EQ(probe::LiveGdiObjects(), live);
    EXPECT_EQ(probe::LiveDeviceContexts(), 0);

    probe::Surface s = probe::ClientPixels(sw);
    ASSERT_EQ(s.width, 20);
    ASSERT_EQ(s.height, 12);
    EXPECT_EQ(s.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(s.At(10, 3), RGB(128, 255, 0));
    probe::Surface p = probe::ClientPixels(spin);
    EXPECT_EQ(p.At(10, 3), RGB(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(p.At(10, 6), RGB(0, 0, 0)); // the middle line
    EXPECT_EQ(probe::ClientPixels(edit).At(10, 3), RGB(0xFF, 0xFF, 0xFF));

    // A new colour repaints the swatch.
    swatch->SetColor(RGB(1, 2, 3));
    // SetColor only marks the swatch as needing a repaint; the new colour is in the pixels after
    // UpdateWindow.
    EXPECT_FALSE(probe::Update(sw).Empty());
    UpdateWindow(sw);
    EXPECT_EQ(probe::ClientPixels(sw).At(10, 3), RGB(1, 2, 3));
    EXPECT_EQ(probe::LiveGdiObjects(), live);
}

// A plain TEST, because the fixture's SetUp would already have registered the classes.
TEST(CustomControlClassesTest, InitCustomControlsRegistersTheThreeClasses)
{
    const char* const classes[] = {"SpinnerControl", "CustEdit", "ColorSwatch"};
    for (const char* cls : classes)
        UnregisterClassA(cls, nullptr);
    // Together with the unregistering above, this clears what earlier tests in the same process
    // set up. The failed creations then prove that InitCustomControls is what registers the
    // classes, and the call count of 2 covers this test alone.
    sim::ResetHostState();
    for (const char* cls : classes)
        EXPECT_EQ(CreateWindowExA(0, cls, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr),
                  nullptr);

    InitCustomControls(GetModuleHandleA(nullptr));
    InitCustomControls(GetModuleHandleA(nullptr)); // again: no harm
    EXPECT_EQ(sim::ui::InitCustomControlsCalls(), 2);
    for (const char* cls : classes) {
        SCOPED_TRACE(cls);
        HWND w = CreateWindowExA(0, cls, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
        EXPECT_NE(w, nullptr);
        DestroyWindow(w);
    }
}

} // namespace
