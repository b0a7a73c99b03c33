// Dialogs from the library's compiled templates, window data, destruction
// and the automatic radio buttons.
#include "win32_testsupport.h"

#include "res/resource.h"
#include "sim/win32/probe.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace win32test;
namespace probe = sim::win32;

// Loads the test module, builds its setup page as a child of a fresh host window and compares the
// result with fixed expectations. Messages reaching the page's dialog procedure collect in
// thePageLog, while the stub control classes write to theLog from the shared test support. Both
// logs are global and are emptied just before the page is created, so creation traffic is already
// there when a test body starts, and a test interested in later messages clears them first. The
// stub classes must be registered before the page is created, because its template names them. The
// last test needs no module and creates its radio buttons by hand.
std::vector<Logged> thePageLog;

// The return value only tells the dialog manager whether the message was handled. FALSE hands the
// message on to the default dialog handling.
INT_PTR CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    thePageLog.push_back(Logged{hwnd, msg, wParam, lParam});
    switch (msg) {
    case WM_INITDIALOG:
        // TRUE lets the dialog manager set the focus to the control named in wParam. The focus
        // test depends on this.
        return TRUE;
    case WM_USER + 1:
        // The result for the sender goes through DWLP_MSGRESULT, so SendMessageA yields 77 here
        // and not the 1 that TRUE would give.
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, 77);
        return TRUE;
    default:
        return FALSE;
    }
}

// Takes the place of the page's custom control classes. It logs first and then leaves the message
// to DefWindowProcA, so a test can follow creation and destruction of a control that has no
// behaviour of its own.
LRESULT CALLBACK StubControl(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    theLog.push_back(Logged{hwnd, msg, wParam, lParam});
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Gives each test a host window with the page inside it. The members are filled in by SetUp in
// dependency order: module, window count, host, page.
class PageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"ColorSwatch", "CustEdit", "SpinnerControl"}) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = StubControl;
            wc.lpszClassName = name;
            // The result is not checked: SetUp runs for each test, so from the second one on the
            // names may already be registered.
            RegisterClassA(&wc);
        }
        module = LoadLibraryA(WIN32_TEST_MODULE);
        ASSERT_NE(module, nullptr);
        // Counted before the host exists, so the host itself adds one to this number.
        windowsBefore = probe::LiveWindows();
        host = MakeWindow(WS_POPUP | WS_VISIBLE, 100, 50, 400, 400);
        thePageLog.clear();
        theLog.clear();
        // The 1234 comes back as the lParam of WM_INITDIALOG.
        page = CreateDialogParamA(module, MAKEINTRESOURCE(IDD_GRADIENT_SETUP), host, PageProc, 1234);
        ASSERT_NE(page, nullptr) << GetLastError();
    }
    void TearDown() override
    {
        // Destroying the host takes down the page and an editor below it, also when a test has
        // already destroyed the page itself. The module with the templates is released after the
        // windows.
        DestroyWindow(host);
        FreeLibrary(module);
    }
    // Converts a control's screen rectangle to page coordinates corner by corner; right and bottom
    // stay exclusive. With the page at 100, 50 on the screen, a left top corner of 135, 107
    // becomes 35, 57.
    RECT InPage(HWND control)
    {
        RECT r;
        GetWindowRect(control, &r);
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ScreenToClient(page, &a);
        ScreenToClient(page, &b);
        return RECT{a.x, a.y, b.x, b.y};
    }

    HMODULE module = nullptr;
    int windowsBefore = 0;
    HWND host = nullptr;
    HWND page = nullptr;
};

// One row for a control as it should exist after creation. Rows are matched by position and not by
// id, because several controls share the id 65535.
struct ExpectedControl {
    int id;
    const char* cls;
    const char* text;
    // The complete GWL_STYLE word, so visibility counts too: 0x40010000 is WS_CHILD with
    // WS_TABSTOP but without WS_VISIBLE, which makes that control a hidden tab stop.
    DWORD style;
    RECT rect; // pixels in the page's client area
};

// The page template in pixels: dialog units by the base units 6 x 13.
const ExpectedControl kPageControls[] = {
    {1132, "Button", "Swap", 0x40010000, {35, 57, 77, 81}},
    {1135, "Button", "", 0x40010000, {161, 49, 293, 69}},
    {1136, "Button", "", 0x40010000, {161, 70, 293, 90}},
    {1133, "ColorSwatch", "", 0x40000000, {89, 49, 149, 72}},
    {1134, "ColorSwatch", "", 0x40000000, {89, 70, 149, 93}},
    {1099, "CustEdit", "", 0x50010000, {165, 193, 230, 209}},
    {1137, "Static", "Additive Intensity :", 0x50020002, {63, 193, 150, 206}},
    {1100, "SpinnerControl", "", 0x50000000, {234, 193, 251, 209}},
    {1138, "Static", "Gradient Function :", 0x50020002, {57, 101, 149, 114}},
    {65535, "Button", "Gradient Type", 0x50000007, {6, 78, 320, 219}},
    {1152, "Button", "Diagonal", 0x50000009, {135, 137, 201, 153}},
    {1153, "Button", "Cubic or", 0x50002009, {209, 137, 272, 153}},
    {1154, "Button", "Encase", 0x50000009, {209, 120, 269, 136}},
    {1155, "Button", "Horizontal", 0x50000009, {57, 120, 128, 136}},
    {1156, "Button", "Vertical", 0x50000009, {135, 120, 194, 136}},
    {1157, "Button", "Radial or", 0x50000009, {57, 137, 126, 153}},
    {65535, "Static", "Particle Age", 0x50020000, {227, 154, 292, 169}},
    {65535, "Static", "Particle Size", 0x50020000, {75, 154, 140, 169}},
    {65535, "Button", "About...", 0x50000007, {6, 223, 320, 277}},
    {65535, "Static", "Sombril 0.1.0, a gradient texture map\nby Tovaly", 0x50020002, {15, 241, 309, 270}},
};

// Walks the page's children from GW_CHILD along GW_HWNDNEXT. This order has to equal the order of
// the table, so a swapped pair fails even if both controls are right in themselves.
TEST_F(PageTest, EveryControlOfThePageComesFromTheTemplate)
{
    HWND control = GetWindow(page, GW_CHILD);
    for (const ExpectedControl& e : kPageControls) {
        // Stops the test here, since the calls below need a real window.
        ASSERT_NE(control, nullptr) << "missing control " << e.id;
        char cls[64], text[128];
        GetClassNameA(control, cls, sizeof cls);
        GetWindowTextA(control, text, sizeof text);
        const RECT r = InPage(control);
        EXPECT_EQ(GetDlgCtrlID(control), e.id) << text;
        EXPECT_STREQ(cls, e.cls) << e.id;
        EXPECT_STREQ(text, e.text) << e.id;
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE)), e.style) << e.id << " " << text;
        EXPECT_EQ(r.left, e.rect.left) << e.id << " " << text;
        EXPECT_EQ(r.top, e.rect.top) << e.id << " " << text;
        EXPECT_EQ(r.right, e.rect.right) << e.id << " " << text;
        EXPECT_EQ(r.bottom, e.rect.bottom) << e.id << " " << text;
        control = GetWindow(control, GW_HWNDNEXT);
    }
    // After the last row no sibling may be left, which catches a control too many.
    EXPECT_EQ(control, nullptr);

    // The dialog manager gives every dialog the 3D look.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(page, GWL_STYLE)),
              static_cast<DWORD>(WS_CHILD | WS_VISIBLE | DS_SETFONT | DS_3DLOOK));
    EXPECT_TRUE(IsWindowVisible(page));
    // The page has no frame, so its window and client sizes agree: 100 + 326 gives the right edge
    // 426 and 50 + 283 the bottom edge 333.
    RECT client, screen;
    GetClientRect(page, &client);
    GetWindowRect(page, &screen);
    EXPECT_EQ(client.right, 326);
    EXPECT_EQ(client.bottom, 283);
    EXPECT_EQ(screen.left, 100);
    EXPECT_EQ(screen.top, 50);
    EXPECT_EQ(screen.right, 426);
    EXPECT_EQ(screen.bottom, 333);
}

TEST_F(PageTest, CreationSendsTheFontThenInitDialogAndFocusesTheFirstTabStop)
{
    // Guards the index 0 below and asks for at least the font message and one more.
    ASSERT_GE(thePageLog.size(), 2u);
    EXPECT_EQ(thePageLog[0].msg, static_cast<UINT>(WM_SETFONT));
    const HFONT font = reinterpret_cast<HFONT>(thePageLog[0].wParam);
    EXPECT_NE(font, nullptr);
    // Searches for WM_INITDIALOG instead of expecting it at index 1, so other messages may come
    // between the font and the initialization.
    std::size_t init = 0;
    while (init < thePageLog.size() && thePageLog[init].msg != WM_INITDIALOG)
        ++init;
    ASSERT_LT(init, thePageLog.size());
    // The hidden push buttons are passed over: the custom edit field is the
    // first visible tab stop.
    HWND edit = GetDlgItem(page, IDC_INTENSITY_EDIT);
    EXPECT_EQ(thePageLog[init].wParam, reinterpret_cast<WPARAM>(edit));
    EXPECT_EQ(thePageLog[init].lParam, 1234);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(page, WM_GETFONT, 0, 0)), font);
    // The edit field is a stub class, so its WM_SETFONT is found in theLog. The radio button below
    // is a built-in class that does not log and is asked with WM_GETFONT instead.
    EXPECT_EQ(MessagesTo(edit, WM_SETFONT).size(), 1u);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageA(page, IDC_DIAGONAL, WM_GETFONT, 0, 0)), font);
}

TEST_F(PageTest, EditorIsAHiddenChildWithoutFrameUntilPlacedAndShown)
{
    HWND editor = CreateDialogParamA(module, MAKEINTRESOURCE(IDD_GRADIENT_EDITOR), page, PageProc, 0);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(IsWindowVisible(editor));
    // DS_CONTROL takes away the caption's bits and with them the template's
    // WS_BORDER (0x40800440 in the template); DS_3DLOOK comes with every
    // dialog.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(editor, GWL_STYLE)), 0x40000444u);
    // WS_EX_CONTROLPARENT lets Tab navigation in the page go down into the editor's own controls.
    EXPECT_TRUE(GetWindowLongA(editor, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
    RECT w, c;
    GetWindowRect(editor, &w);
    GetClientRect(editor, &c);
    // With the border gone, the window and client sizes are the same.
    EXPECT_EQ(w.right - w.left, 306);
    EXPECT_EQ(w.bottom - w.top, 55);
    EXPECT_EQ(c.right, 306);
    EXPECT_EQ(c.bottom, 55);

    MoveWindow(editor, 12, 17, 304, 50, TRUE);
    EXPECT_TRUE(probe::Update(editor).Empty()); // hidden windows take no invalidation
    ShowWindow(editor, SW_SHOWNORMAL);
    GetClientRect(editor, &c);
    EXPECT_EQ(c.right, 304);
    EXPECT_EQ(c.bottom, 50);
    POINT origin{0, 0};
    ClientToScreen(editor, &origin);
    // The host stands at 100, 50 and the page at the host's client origin, so the editor's offset
    // of 12, 17 in the page is simply added.
    EXPECT_EQ(origin.x, 100 + 12);
    EXPECT_EQ(origin.y, 50 + 17);
    // Showing the window invalidates its whole client area and asks for erasing, although the move
    // before it left nothing to update.
    const probe::UpdateRegion u = probe::Update(editor);
    EXPECT_TRUE(u.erase);
    EXPECT_EQ(u.bounds.right, 304);
    EXPECT_EQ(u.bounds.bottom, 50);
}

TEST_F(PageTest, DialogResultsGoThroughMsgResultAndUserDataHoldsPointers)
{
    EXPECT_EQ(SendMessageA(page, WM_USER + 1, 0, 0), 77);
    // PageProc returns FALSE for this message, so the sender gets the default result 0.
    EXPECT_EQ(SendMessageA(page, WM_USER + 2, 0, 0), 0);
    int object = 0;
    // SetWindowLongPtrA returns the previous value, which is 0 as long as nobody has stored user
    // data.
    EXPECT_EQ(SetWindowLongPtrA(page, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&object)), 0);
    EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongPtrA(page, GWLP_USERDATA)), &object);
    EXPECT_EQ(GetParent(page), host);
    EXPECT_EQ(GetParent(GetDlgItem(page, IDC_SWAP)), page);
}

TEST_F(PageTest, DestroyingThePageDestroysItsControls)
{
    // The handle is fetched while the page still exists, because GetDlgItem could not find it
    // afterwards.
    HWND swatch = GetDlgItem(page, IDC_COLOR1);
    theLog.clear();
    thePageLog.clear();
    EXPECT_TRUE(DestroyWindow(page));
    EXPECT_FALSE(IsWindow(swatch));
    EXPECT_FALSE(IsWindow(page));
    EXPECT_EQ(probe::LiveWindows(), windowsBefore + 1); // the host window
    // WM_DESTROY reaches the page before its controls, WM_NCDESTROY after.
    ASSERT_FALSE(thePageLog.empty());
    // Only the two ends of the page's log are fixed; messages between them are allowed.
    EXPECT_EQ(thePageLog.front().msg, static_cast<UINT>(WM_DESTROY));
    EXPECT_EQ(thePageLog.back().msg, static_cast<UINT>(WM_NCDESTROY));
    // The other stub controls write to the same log, so it is filtered by window before the exact
    // sequence is compared.
    std::vector<UINT> swatchMessages;
    for (const Logged& m : theLog)
        if (m.hwnd == swatch)
            swatchMessages.push_back(m.msg);
    EXPECT_EQ(swatchMessages, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(PageTest, ClickingAnAutoRadioButtonClearsTheOthersOfItsGroupAndNotifies)
{
    // Sets a checked button that the click must clear. The log is emptied afterwards, so the
    // commands counted below stem from the click alone.
    CheckDlgButton(page, IDC_HORIZONTAL, BST_CHECKED);
    HWND vertical = GetDlgItem(page, IDC_VERTICAL);
    thePageLog.clear();
    SendMessageA(vertical, BM_CLICK, 0, 0);
    // The loop relies on consecutive ids from IDC_DIAGONAL to IDC_RADIAL.
    for (int id = IDC_DIAGONAL; id <= IDC_RADIAL; ++id)
        EXPECT_EQ(IsDlgButtonChecked(page, id), id == IDC_VERTICAL ? 1u : 0u) << id;
    std::vector<Logged> commands;
    for (const Logged& m : thePageLog)
        if (m.msg == WM_COMMAND)
            commands.push_back(m);
    // One click gives one WM_COMMAND: clearing the horizontal button sends none of its own. The
    // low word of wParam is the id, the high word the notification, and lParam the control.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(IDC_VERTICAL, BN_CLICKED));
    EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(vertical));
    // A checked radio button is the group's tab stop.
    EXPECT_TRUE(GetWindowLongA(vertical, GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLongA(GetDlgItem(page, IDC_HORIZONTAL), GWL_STYLE) & WS_TABSTOP);

    thePageLog.clear();
    // Checking by program moves the mark within the id range as a click does, but the page must
    // not be told with WM_COMMAND.
    CheckRadioButton(page, IDC_DIAGONAL, IDC_RADIAL, IDC_ENCASE);
    for (int id = IDC_DIAGONAL; id <= IDC_RADIAL; ++id)
        EXPECT_EQ(IsDlgButtonChecked(page, id), id == IDC_ENCASE ? 1u : 0u) << id;
    for (const Logged& m : thePageLog)
        EXPECT_NE(m.msg, static_cast<UINT>(WM_COMMAND));
}

// Buttons 1, 2 and 3 form one group and 4 starts the next. Clicking 2 has to clear 1, pass over
// the hidden 3 and leave 4 alone.
TEST(Win32Radio, AGroupEndsAtTheNextGroupStartAndSkipsHiddenButtons)
{
    HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    // For a child window the menu argument of CreateWindowExA carries the control id.
    auto radio = [parent](int id, DWORD extra) {
        return CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | extra, 0, id * 10, 50, 10,
                               parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    };
    radio(1, WS_GROUP);
    radio(2, 0);
    HWND hidden = radio(3, 0);
    ShowWindow(hidden, SW_HIDE);
    radio(4, WS_GROUP);
    // Checking 1 after 3 leaves the hidden 3 checked too.
    for (int id : {3, 1, 4})
        CheckDlgButton(parent, id, BST_CHECKED);
    // Without this state the later check on button 3 would say nothing about skipping hidden
    // buttons.
    ASSERT_EQ(IsDlgButtonChecked(parent, 3), 1u);
    SendMessageA(GetDlgItem(parent, 2), BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(parent, 1), 0u);
    EXPECT_EQ(IsDlgButtonChecked(parent, 2), 1u);
    EXPECT_EQ(IsDlgButtonChecked(parent, 3), 1u);
    EXPECT_EQ(IsDlgButtonChecked(parent, 4), 1u);
    DestroyWindow(parent);
}

} // namespace
