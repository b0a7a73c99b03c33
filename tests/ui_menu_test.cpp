// The editor's right button: the gradient menu over the strip, the key menu
// over a marker (its texts and grey states), every menu destroyed after its
// showing; the key commands (copy, paste, delete, reset) and live key colours
// through the host's colour dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/win32.h"
#include "res/resource.h"
#include "sim/ui/hsvdlg.h"
#include "texmap/wiremap.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using sombril_test::SetKeys;

const char* const DEFAULT_TABLE = "(0 0 0 200) (95 180 0 210) (200 230 0 0) (300 255 255 0)";

// "id text" per item, "-" for separators, "(grey)" after greyed items.
std::string Items(const script::MenuShown& m)
{
    std::string s;
    for (const script::MenuItemShown& item : m.items) {
        if (!s.empty())
            s += " | ";
        if (item.flags & MF_SEPARATOR) {
            s += "-";
            continue;
        }
        s += std::to_string(item.id) + " " + item.text;
        if (item.flags & MF_GRAYED)
            s += " (grey)";
    }
    return s;
}

class EditorMenuTest : public EditorTest {
protected:
    bool WholeEditorInvalid() const
    {
        const probe::UpdateRegion u = EditorUpdate();
        return !u.erase && u.bounds.left == 0 && u.bounds.top == 0 && u.bounds.right == 304 &&
               u.bounds.bottom == 50;
    }
};

TEST_F(EditorMenuTest, TheStripOpensTheGradientMenuAtThePointerOwnedByTheEditor)
{
    const int menusBefore = probe::LiveMenus();
    RightClick(150, 12, script::Answer::NoChoice());

    ASSERT_EQ(script::Menus().size(), 1u);
    const script::MenuShown& m = script::Menus()[0];
    EXPECT_EQ(Items(m), "40006 Load Gradient | 40007 Save Gradient | - | 40008 Reset");
    POINT screen = {150, 12};
    ClientToScreen(Editor(), &screen);
    EXPECT_EQ(m.x, screen.x - 2);
    EXPECT_EQ(m.y, screen.y - 2);
    EXPECT_EQ(m.flags, static_cast<UINT>(TPM_RIGHTBUTTON));
    EXPECT_EQ(m.owner, Editor());
    EXPECT_EQ(probe::LiveMenus(), menusBefore);
    EXPECT_EQ(Notified(), 0);
}

TEST_F(EditorMenuTest, TheKeyMenuNamesTheKeyAndGreysWhatCannotBeDone)
{
    const struct {
        const char* name;
        std::vector<GradientKey> keys;
        bool copied;
        int x;
        int menuKey;
        const char* items;
    } cases[] = {
        {"four keys, nothing copied", {}, false, 95, 2,
         "40005 Edit Settings... | - | 40009 Copy | 40010 Paste (grey) | - | 40002 Delete Key #2"},
        {"two keys", {{0, 0, 0, 0}, {300, 9, 9, 9}}, true, 300, 2,
         "40005 Edit Settings... | - | 40009 Copy | 40010 Paste | - | 40002 Delete Key #2 (grey)"},
        {"two markers: the higher index", {{0, 0, 0, 0}, {100, 1, 1, 1}, {104, 2, 2, 2}}, false, 102, 3,
         "40005 Edit Settings... | - | 40009 Copy | 40010 Paste (grey) | - | 40002 Delete Key #3"},
    };
    const int menusBefore = probe::LiveMenus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script::Reset();
        Table().ResetKeys();
        if (!c.keys.empty()) {
            Table().count = 0;
            for (const GradientKey& k : c.keys)
                Table().slots[++Table().count] = k;
            Table().KeysChanged();
        }
        Table().clipboard.pos = c.copied ? 10 : CLIPBOARD_EMPTY;

        RightClick(c.x, 40, script::Answer::NoChoice());
        ASSERT_EQ(script::Menus().size(), 1u);
        EXPECT_EQ(Items(script::Menus()[0]), c.items);
        EXPECT_EQ(script::Menus()[0].owner, Editor());
        EXPECT_EQ(Table().menuKey, c.menuKey);
        EXPECT_EQ(probe::LiveMenus(), menusBefore);
    }
}

TEST_F(EditorMenuTest, NoMenuAwayFromTheMarkersInTheBandNorOnTheFrame)
{
    // No answer is given: a menu that opened would be a failure of the script.
    SendMessageA(Editor(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 40));
    SendMessageA(Editor(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(95, 0));
    EXPECT_TRUE(script::Menus().empty());
    EXPECT_EQ(Table().menuKey, 0);
}

TEST_F(EditorMenuTest, CopyThenPasteGivesTheColourAndTellsTheMaterialEditor)
{
    RightClickChoose(0, 40, ID_KEY_COPY);
    EXPECT_EQ(Table().clipboard.pos, 0);
    EXPECT_TRUE(EditorUpdate().Empty());

    RightClickChoose(200, 40, ID_KEY_PASTE);
    ASSERT_EQ(script::Menus().size(), 2u);
    EXPECT_EQ(script::Menus()[1].items[3].flags & MF_GRAYED, 0u);
    EXPECT_EQ(Keys(Table()), "(0 0 0 200) (95 180 0 210) (200 0 0 200) (300 255 255 0)");
    EXPECT_TRUE(WholeEditorInvalid());
    // Told at once: the sample shows the pasted colour without a further edit.
    EXPECT_EQ(Notified(), 1);
}

TEST_F(EditorMenuTest, DeleteRemovesTheKeyUnderTheMenuAndNotifies)
{
    RightClickChoose(95, 40, ID_KEY_DELETE);
    EXPECT_EQ(Keys(Table()), "(0 0 0 200) (200 230 0 0) (300 255 255 0)");
    EXPECT_TRUE(WholeEditorInvalid());
    EXPECT_EQ(Notified(), 1);
}

TEST_F(EditorMenuTest, DeleteIsRefusedAtTwoKeysWithoutRepaintOrNotification)
{
    SetKeys(map.get(), {{0, 0, 0, 0}, {300, 9, 9, 9}});
    Settle();
    RightClick(300, 40, script::Answer::NoChoice());
    // The greyed item sent all the same.
    SendMessageA(Editor(), WM_COMMAND, ID_KEY_DELETE, 0);
    EXPECT_EQ(Keys(Table()), "(0 0 0 0) (300 9 9 9)");
    EXPECT_TRUE(EditorUpdate().Empty());
    EXPECT_EQ(Notified(), 0);
}

// The key menu opened over key 4; before its command arrives the table
// shrinks to three keys (another page on the same map deleted one): the
// delete names no key and changes nothing.
TEST_F(EditorMenuTest, ADeleteOfAKeyGoneSinceTheMenuOpenedChangesNothing)
{
    RightClick(300, 40, script::Answer::Choose(ID_KEY_DELETE));
    ASSERT_EQ(Table().menuKey, 4);
    SetKeys(map.get(), {{0, 0, 0, 0}, {150, 5, 5, 5}, {300, 9, 9, 9}});
    Commands();
    EXPECT_EQ(Keys(Table()), "(0 0 0 0) (150 5 5 5) (300 9 9 9)");
    EXPECT_TRUE(EditorUpdate().Empty());
    EXPECT_EQ(Notified(), 0);
}

TEST_F(EditorMenuTest, ResetBringsBackTheDefaultGradient)
{
    SetKeys(map.get(), {{10, 1, 2, 3}, {20, 4, 5, 6}});
    Table().selected = 2;
    Settle();
    RightClickChoose(100, 20, ID_GRADIENT_RESET);
    EXPECT_EQ(Keys(Table()), DEFAULT_TABLE);
    EXPECT_EQ(Table().selected, 2); // the selection is not the table's reset
    EXPECT_TRUE(WholeEditorInvalid());
    EXPECT_EQ(Notified(), 1);
}

// What the map's dependents see of key 2 and of the editor at each change
// notification; the editor is then marked painted, so that the next change
// must invalidate it anew.
HWND theEditor = nullptr;
std::string KeyTwo(ReferenceTarget* t)
{
    const KeyTable& keys = static_cast<GradientTexmap*>(t)->Keys();
    const bool invalid = !probe::Update(theEditor).Empty();
    ValidateRect(theEditor, nullptr);
    return Rgb(keys.KeyColour(2)) + " selected " + std::to_string(keys.selected) +
           (invalid ? " invalid" : " painted");
}

TEST_F(EditorMenuTest, EditSettingsFollowsTheColourDialogLiveAndKeepsItsLastWord)
{
    ChangeRecorder dependents(map.get());
    dependents.onChange = KeyTwo;
    theEditor = Editor();

    script::Give(script::Answer::Choose(ID_KEY_EDIT));
    script::Give(script::Answer::ColourChanges({0x0000FF80, 0x00112233}));
    SendMessageA(Editor(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(95, 40));
    Commands();

    ASSERT_EQ(sim::ui::ColourDialogCalls().size(), 1u);
    const sim::ui::ColourDialogCall& call = sim::ui::ColourDialogCalls()[0];
    EXPECT_EQ(call.owner, Editor());
    EXPECT_EQ(call.start, 0x00D200B4u); // (180, 0, 210)
    EXPECT_EQ(call.position, nullptr);
    EXPECT_EQ(call.title, "Choose Key Color");

    // Each change reached the key and invalidated the editor before the host
    // was told; the close writes the dialog's word once more and tells it
    // too.
    EXPECT_EQ(dependents.seen, (std::vector<std::string>{"(128, 255, 0) selected 2 invalid",
                                                         "(51, 34, 17) selected 2 invalid",
                                                         "(51, 34, 17) selected 2 invalid"}));
    EXPECT_EQ(Notified(), 3);
    EXPECT_EQ(dependents.changes, 3);
    EXPECT_EQ(Keys(Table()), "(0 0 0 200) (95 51 34 17) (200 230 0 0) (300 255 255 0)");

    // The recorder marked the editor painted at the last change; painted
    // now, it shows the key's final colour.
    Repaint();
    EXPECT_EQ(Rgb(Pixels().At(95, 40)), "(51, 34, 17)");
    EXPECT_EQ(Rgb(Pixels().At(92, 40)), "(255, 255, 255)"); // selected
}

TEST_F(EditorMenuTest, AColourDialogClosedAtOnceStillRepaintsAndTells)
{
    script::Give(script::Answer::Choose(ID_KEY_EDIT));
    script::Give(script::Answer::ColourChanges({}));
    SendMessageA(Editor(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(200, 40));
    Commands();
    EXPECT_EQ(Keys(Table()), DEFAULT_TABLE);
    EXPECT_EQ(Table().selected, 3);
    EXPECT_TRUE(WholeEditorInvalid());
    EXPECT_EQ(Notified(), 1);
}

} // namespace
} // namespace ui_test
