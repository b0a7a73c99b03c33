// Menus from the library's templates, their states, and TrackPopupMenu
// answered from the script.
#include "win32_testsupport.h"

#include "res/resource.h"
#include "sim/win32/probe.h"
#include "sim/win32/script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace win32test;
namespace probe = sim::win32;
namespace script = sim::win32;

// Loads the library's key and gradient menus, reads them back and opens their popups with
// TrackPopupMenu, where a queued script answer takes the place of a person's choice. ItemsOf turns
// a menu into a list of Item rows, and ExpectItems compares that list with a literal one. A
// tracking test gives an answer, tracks the popup and then looks at the recorded menu, the
// recorded failures and the messages to the owner. The script's state is global, so MenuTest
// resets it before and after each test. The loaded menus are not attached to the owner window, so
// the tests destroy them themselves.
struct Item {
    UINT id;
    std::string text;
    UINT state;
};

// Reads by position, because ids cannot address every row: separators share the id 0, and a popup
// entry reports -1.
std::vector<Item> ItemsOf(HMENU menu)
{
    std::vector<Item> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[64];
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        // For an entry that opens a popup, GetMenuState puts the popup's item count in the second
        // byte. Six items give (6 << 8) | MF_POPUP, which is 0x610.
        items.push_back(Item{GetMenuItemID(menu, i), text, GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION)});
    }
    return items;
}

// The sizes are asserted first so that the loop never indexes past the expected list. A failed
// ASSERT leaves this helper only; the calling test is marked failed but runs on.
void ExpectItems(HMENU menu, const std::vector<Item>& expected)
{
    const std::vector<Item> items = ItemsOf(menu);
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].id, expected[i].id) << i;
        EXPECT_EQ(items[i].text, expected[i].text) << i;
        EXPECT_EQ(items[i].state, expected[i].state) << i;
    }
}

// Holds the module, an owner window for the popups and the number of menus alive before the test,
// against which leaks are measured.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        script::Reset();
        module = LoadLibraryA(WIN32_TEST_MODULE);
        ASSERT_NE(module, nullptr);
        menusBefore = probe::LiveMenus();
        owner = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    }
    void TearDown() override
    {
        DestroyWindow(owner);
        FreeLibrary(module);
        script::Reset();
    }
    // Delivers what is queued and returns when nothing is left, instead of waiting as GetMessageA
    // would.
    void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    // Lists the WM_COMMAND messages that have reached the owner. A command still in the queue does
    // not show up here until Pump has run.
    std::vector<Logged> Commands()
    {
        return MessagesTo(owner, WM_COMMAND);
    }

    HMODULE module = nullptr;
    int menusBefore = 0;
    HWND owner = nullptr;
};

TEST_F(MenuTest, BothMenusLoadWithTheirPopupsAndAreDestroyedWhole)
{
    HMENU keys = LoadMenuA(module, MAKEINTRESOURCE(IDR_KEY_MENU));
    ASSERT_NE(keys, nullptr);
    ExpectItems(keys, {{static_cast<UINT>(-1), "Keymenu", (6u << 8) | MF_POPUP}});
    HMENU keyPopup = GetSubMenu(keys, 0);
    ExpectItems(keyPopup, {{40005, "Edit Settings...", 0},
                           {0, "", MF_SEPARATOR},
                           {40009, "Copy", 0},
                           {40010, "Paste", 0},
                           {0, "", MF_SEPARATOR},
                           {40002, "Delete Key #x", 0}});
    HMENU gradient = LoadMenuA(module, MAKEINTRESOURCE(IDR_GRADIENT_MENU));
    ASSERT_NE(gradient, nullptr);
    ExpectItems(gradient, {{static_cast<UINT>(-1), "Grade Menu", (4u << 8) | MF_POPUP}});
    ExpectItems(GetSubMenu(gradient, 0), {{40006, "Load Gradient", 0},
                                          {40007, "Save Gradient", 0},
                                          {0, "", MF_SEPARATOR},
                                          {40008, "Reset", 0}});
    // Each loaded menu counts twice, once for the bar and once for its popup, so two menus make
    // four.
    EXPECT_EQ(probe::LiveMenus(), menusBefore + 4);
    EXPECT_TRUE(DestroyMenu(keys));
    EXPECT_TRUE(DestroyMenu(gradient));
    EXPECT_EQ(probe::LiveMenus(), menusBefore);
    // Destroying the bar destroys its popup too, so a handle from GetSubMenu must not be used
    // after that.
    EXPECT_FALSE(IsMenu(keyPopup));
}

TEST_F(MenuTest, ItemsChangeByCommandThroughTheSubmenus)
{
    HMENU keys = LoadMenuA(module, MAKEINTRESOURCE(IDR_KEY_MENU));
    HMENU popup = GetSubMenu(keys, 0);
    // The call is given the bar, which does not hold the item itself; MF_BYCOMMAND searches the
    // popups below it as well.
    EXPECT_TRUE(ModifyMenuA(keys, ID_KEY_DELETE, MF_BYCOMMAND | MF_STRING | MF_GRAYED, ID_KEY_DELETE, "Delete Key #2"));
    char text[64];
    // The returned length leaves out the terminating zero: "Delete Key #2" has 13 characters.
    EXPECT_EQ(GetMenuStringA(popup, ID_KEY_DELETE, text, sizeof text, MF_BYCOMMAND), 13);
    EXPECT_STREQ(text, "Delete Key #2");
    // The size includes the terminating zero, so a buffer of 7 takes 6 characters.
    EXPECT_EQ(GetMenuStringA(popup, ID_KEY_DELETE, text, 7, MF_BYCOMMAND), 6);
    EXPECT_STREQ(text, "Delete");
    EXPECT_EQ(GetMenuState(popup, ID_KEY_DELETE, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    // ModifyMenuA replaces the item's flags as a whole. Without MF_GRAYED among them the item ends
    // up enabled.
    EXPECT_TRUE(ModifyMenuA(popup, ID_KEY_PASTE, MF_BYCOMMAND | MF_STRING, ID_KEY_PASTE, "Paste"));
    EXPECT_EQ(GetMenuState(popup, ID_KEY_PASTE, MF_BYCOMMAND), 0u);
    // EnableMenuItem returns the state before the call, so the first call reports enabled and the
    // second one greyed.
    EXPECT_EQ(EnableMenuItem(popup, ID_KEY_COPY, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(popup, ID_KEY_COPY, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    // An unknown id gives -1 in an unsigned type, which must be told apart from 0, the state of a
    // plain enabled item.
    EXPECT_EQ(GetMenuState(popup, 12345, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_FALSE(ModifyMenuA(popup, 12345, MF_BYCOMMAND | MF_STRING, 12345, "x"));
    DestroyMenu(keys);
    EXPECT_EQ(probe::LiveMenus(), menusBefore);
}

TEST_F(MenuTest, AChosenCommandIsPostedToTheOwnerWithWhatThePersonSaw)
{
    HMENU keys = LoadMenuA(module, MAKEINTRESOURCE(IDR_KEY_MENU));
    HMENU popup = GetSubMenu(keys, 0);
    // Changed before tracking, so the record of the shown menu can be checked for the current text
    // and state and not those of the template.
    ModifyMenuA(popup, ID_KEY_DELETE, MF_BYCOMMAND | MF_STRING | MF_GRAYED, ID_KEY_DELETE, "Delete Key #2");
    // The answer has to be queued before TrackPopupMenu, which takes it during the call.
    script::Give(script::Answer::Choose(ID_KEY_COPY));
    theLog.clear();
    // Without TPM_RETURNCMD the return value means success and not the chosen id.
    EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 120, 80, 0, owner, nullptr));
    EXPECT_TRUE(script::Failures().empty());
    EXPECT_EQ(script::Unused(), 0u);
    ASSERT_EQ(script::Menus().size(), 1u);
    const script::MenuShown& shown = script::Menus()[0];
    EXPECT_EQ(shown.menu, popup);
    EXPECT_EQ(shown.owner, owner);
    EXPECT_EQ(shown.x, 120);
    EXPECT_EQ(shown.y, 80);
    EXPECT_EQ(shown.flags, static_cast<UINT>(TPM_RIGHTBUTTON));
    EXPECT_EQ(shown.chosen, static_cast<UINT>(ID_KEY_COPY));
    ASSERT_EQ(shown.items.size(), 6u);
    EXPECT_EQ(shown.items[5].id, static_cast<UINT>(ID_KEY_DELETE));
    EXPECT_EQ(shown.items[5].text, "Delete Key #2");
    EXPECT_EQ(shown.items[5].flags, static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(shown.items[1].flags, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(MessagesTo(owner, WM_INITMENUPOPUP).size(), 1u);

    // Posted, not sent: it arrives when the host pumps.
    EXPECT_TRUE(Commands().empty());
    Pump();
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].wParam, static_cast<WPARAM>(ID_KEY_COPY));
    EXPECT_EQ(Commands()[0].lParam, 0);

    script::Give(script::Answer::Choose(ID_KEY_PASTE));
    // With TPM_RETURNCMD the id is the return value and no WM_COMMAND is posted, as the empty
    // queue below shows.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), ID_KEY_PASTE);
    EXPECT_TRUE(probe::QueuedMessages().empty());
    DestroyMenu(keys);
}

TEST_F(MenuTest, AnswersThatCannotBeTakenAreFailuresAndPostNothing)
{
    HMENU gradient = LoadMenuA(module, MAKEINTRESOURCE(IDR_GRADIENT_MENU));
    HMENU popup = GetSubMenu(gradient, 0);
    // The owner greys "Reset" as the menu opens; the person sees it grey.
    theHandlers[owner] = [](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_INITMENUPOPUP)
            EnableMenuItem(reinterpret_cast<HMENU>(w), ID_GRADIENT_RESET, MF_BYCOMMAND | MF_GRAYED);
        return DefWindowProcA(h, m, w, l);
    };
    script::Give(script::Answer::Choose(ID_GRADIENT_RESET));
    // The call still returns TRUE when the choice is refused. The failure shows in the script's
    // list, and the recorded choice is 0.
    EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 0, 0, 0, owner, nullptr));
    ASSERT_EQ(script::Failures().size(), 1u);
    EXPECT_NE(script::Failures()[0].find("greyed"), std::string::npos);
    EXPECT_EQ(script::Menus().back().items[3].flags, static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(script::Menus().back().chosen, 0u);

    // The refused answer was used up, so this call finds none and records a failure instead of
    // waiting.
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, 0, 0, 0, owner, nullptr);
    ASSERT_EQ(script::Failures().size(), 2u);
    EXPECT_NE(script::Failures()[1].find("no answer"), std::string::npos);

    // An answer meant for another kind of dialog is reported but stays queued, hence the one
    // unused answer below.
    script::Give(script::Answer::FileName("x.TG"));
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, 0, 0, 0, owner, nullptr);
    ASSERT_EQ(script::Failures().size(), 3u);
    EXPECT_NE(script::Failures()[2].find("file dialog"), std::string::npos);
    EXPECT_EQ(script::Unused(), 1u);
    script::Reset();

    // Closing the menu without a choice is a valid answer: no failure is recorded and nothing is
    // posted.
    script::Give(script::Answer::NoChoice());
    EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 0, 0, 0, owner, nullptr));
    EXPECT_TRUE(script::Failures().empty());
    EXPECT_TRUE(probe::QueuedMessages().empty());
    DestroyMenu(gradient);
}

} // namespace
