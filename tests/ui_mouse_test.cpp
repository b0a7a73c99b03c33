// The gradient editor under the left button: selecting a marker (the
// highest index wins), inserting a key, dragging it with the left button
// alone, releasing; what each repaints and tells the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/win32.h"
#include "texmap/wiremap.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using sombril_test::SetKeys;

// The fixture adds one helper that turns the editor's pending update region into a word, so a test
// can compare what an action left to repaint. The tests send presses, moves and releases, then
// read the key table, that word and the count of notifications. Settle marks the point from which
// both are counted.
class EditorMouseTest : public EditorTest {
protected:
    // "band" when only the marker band (0,31)-(300,50) is to be repainted,
    // "all" for the whole client area, "none", else the bounds.
    std::string Invalid() const
    {
        const probe::UpdateRegion u = EditorUpdate();
        // Checked before emptiness, so a request to erase the background can't pass for any of the
        // expected answers.
        if (u.erase)
            return "erase";
        if (u.Empty())
            return "none";
        const RECT b = u.bounds;
        // The bounds must match exactly: the band stops at 300, short of the 304 wide client area,
        // so a wider or narrower repaint falls through to the printed coordinates.
        if (b.left == 0 && b.top == 31 && b.right == 300 && b.bottom == 50)
            return "band";
        if (b.left == 0 && b.top == 0 && b.right == 304 && b.bottom == 50)
            return "all";
        return std::to_string(b.left) + "," + std::to_string(b.top) + "-" + std::to_string(b.right) +
               "," + std::to_string(b.bottom);
    }
};

struct PressCase {
    const char* name;
    std::vector<GradientKey> keys;
    int x, y;
    int selected;
    std::string table; // the keys afterwards
    std::string invalid;
};

TEST_F(EditorMouseTest, ALeftPressSelectsTheMarkerUnderItOrInsertsAKeyAndAlwaysNotifies)
{
    const std::vector<GradientKey> defaults = {{0, 0, 0, 200}, {95, 180, 0, 210}, {200, 230, 0, 0}, {300, 255, 255, 0}};
    const std::string defaultTable = "(0 0 0 200) (95 180 0 210) (200 230 0 0) (300 255 255 0)";
    const std::vector<PressCase> cases = {
        {"marker, 3 right of the key", defaults, 98, 40, 2, defaultTable, "band"},
        {"marker, 3 left of the key", defaults, 92, 31, 2, defaultTable, "band"},
        {"band's upper edge", defaults, 95, 30, 2, defaultTable, "band"},
        {"band's lower edge", defaults, 200, 50, 3, defaultTable, "band"},
        {"two markers: the higher index", {{0, 0, 0, 0}, {100, 1, 1, 1}, {104, 2, 2, 2}, {300, 3, 3, 3}},
         102, 40, 3, "(0 0 0 0) (100 1 1 1) (104 2 2 2) (300 3 3 3)", "band"},
        {"between markers: a new key", defaults, 99, 40, 3,
         "(0 0 0 200) (95 180 0 210) (99 181 0 202) (200 230 0 0) (300 255 255 0)", "all"},
        {"at 301, not clamped", {{0, 0, 0, 0}, {250, 9, 9, 9}}, 301, 40, 3,
         "(0 0 0 0) (250 9 9 9) (301 9 9 9)", "all"},
        // The client area is 304 wide: its last two columns, and any x past
        // them, are taken as column 301.
        {"at 302, taken as 301", {{0, 0, 0, 0}, {250, 9, 9, 9}}, 302, 40, 3,
         "(0 0 0 0) (250 9 9 9) (301 9 9 9)", "all"},
        {"at 303, taken as 301", {{0, 0, 0, 0}, {250, 9, 9, 9}}, 303, 40, 3,
         "(0 0 0 0) (250 9 9 9) (301 9 9 9)", "all"},
        {"at 65535, taken as 301", {{0, 0, 0, 0}, {250, 9, 9, 9}}, 65535, 40, 3,
         "(0 0 0 0) (250 9 9 9) (301 9 9 9)", "all"},
        {"at 303 over a key at 300: selects it", defaults, 303, 40, 4, defaultTable, "band"},
        // The marker is found at the press's own column; only the key a
        // press inserts is moved onto 301.
        {"at 303 over a key at 305: selects it", {{0, 0, 0, 0}, {305, 9, 9, 9}}, 303, 40, 2,
         "(0 0 0 0) (305 9 9 9)", "band"},
        {"at 303, 5 past a key at 298: a new key at 301", {{0, 0, 0, 0}, {298, 9, 9, 9}}, 303, 40,
         3, "(0 0 0 0) (298 9 9 9) (301 9 9 9)", "all"},
        {"on the strip: nothing", defaults, 99, 29, 0, defaultTable, "none"},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        Table().count = 0;
        for (const GradientKey& k : c.keys)
            Table().slots[++Table().count] = k;
        Table().KeysChanged();
        Table().selected = 0;
        Settle();

        const std::string before = Keys(Table());
        Down(c.x, c.y);
        EXPECT_EQ(Table().selected, c.selected);
        EXPECT_EQ(Keys(Table()), c.table);
        EXPECT_EQ(Invalid(), c.invalid);
        EXPECT_EQ(Notified(), 1);
        // A marker found is the one the right button finds at that place.
        if (c.selected != 0 && c.table == before) {
            Up(c.x, c.y);
            RightClick(c.x, c.y, script::Answer::NoChoice());
            EXPECT_EQ(Table().menuKey, c.selected);
        }
    }
}

// Inserting and dragging have different right-hand limits: a press may leave a key at 301, but the
// first drag step past the end brings it back to 300.
TEST_F(EditorMouseTest, AKeyInsertedAt301IsDraggedTo300AtMost)
{
    // The default table's last marker covers 297-303.
    SetKeys(map.get(), {{0, 0, 0, 0}, {250, 9, 9, 9}});
    Down(301, 40);
    ASSERT_EQ(Table().selected, 3);
    ASSERT_EQ(Table().slots[3].pos, 301);
    Move(320, 40, MK_LBUTTON);
    EXPECT_EQ(Table().slots[3].pos, 300);
    EXPECT_EQ(Table().selected, 3);
}

// The key state must be exactly MK_LBUTTON; a further modifier or button leaves the key at 95.
TEST_F(EditorMouseTest, OnlyTheLeftButtonAloneDragsAndADragStepDoesNotNotify)
{
    const struct {
        const char* name;
        WPARAM keyState;
        int pos;
    } cases[] = {
        {"left button", MK_LBUTTON, 120},
        {"with Shift", MK_LBUTTON | MK_SHIFT, 95},
        {"with Ctrl", MK_LBUTTON | MK_CONTROL, 95},
        {"with the right button too", MK_LBUTTON | MK_RBUTTON, 95},
        {"no button", 0, 95},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Table().ResetKeys();
        Down(95, 40);
        ASSERT_EQ(Table().selected, 2);
        // Discards the press's own band repaint and notification, so what is checked below comes
        // from the move alone.
        Settle();

        Move(120, 40, c.keyState);
        EXPECT_EQ(Table().slots[2].pos, c.pos);
        EXPECT_EQ(Invalid(), c.pos == 120 ? "all" : "none");
        EXPECT_EQ(Notified(), 0);
        // Ends the selection before the next case, since ResetKeys restores the keys but leaves
        // the selection as it was.
        Up(120, 40);
    }
}

TEST_F(EditorMouseTest, WithNothingSelectedAMoveChangesNothing)
{
    // No press came first, so nothing is selected, even though the pointer is over key 2's marker
    // with the button held.
    Move(95, 40, MK_LBUTTON);
    EXPECT_EQ(Table().slots[2].pos, 95);
    EXPECT_EQ(Invalid(), "none");
}

TEST_F(EditorMouseTest, TheReleaseClearsTheSelectionRepaintsTheBandAndNotifies)
{
    Down(95, 40);
    Move(130, 40, MK_LBUTTON);
    Settle();

    Up(10, 5); // wherever the pointer is
    EXPECT_EQ(Table().selected, 0);
    EXPECT_EQ(Table().slots[2].pos, 130);
    // The band is enough here: the release moves no key, it only takes the selected outline off
    // the marker.
    EXPECT_EQ(Invalid(), "band");
    EXPECT_EQ(Notified(), 1);

    // The material editor's sample follows: the new position is rendered.
    Pump();
    EXPECT_EQ(editor->SampleRenders(), 1);
}

} // namespace
} // namespace ui_test
