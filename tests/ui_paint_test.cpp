// How the gradient editor paints the key table: the strip column by column,
// its ends, the frame, the markers and bars, in colour and grey display, with
// no GDI object left behind and only the invalid part repainted.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "host/win32.h"
#include "texmap/wiremap.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using sombril_test::SetKeys;

const GradientKey DEFAULT_KEYS[] = {{0, 0, 0, 200}, {95, 180, 0, 210}, {200, 230, 0, 0}, {300, 255, 255, 0}};

// The colour of strip column x, the same from row 1 to row 29.
std::string Column(const probe::Surface& s, int x)
{
    const std::string c = Rgb(s.At(x, 1));
    for (int y = 2; y <= 29; ++y)
        if (Rgb(s.At(x, y)) != c)
            return "column " + std::to_string(x) + " not uniform at row " + std::to_string(y);
    return c;
}

class EditorPaintTest : public EditorTest {};

struct StripCase {
    const char* name;
    std::vector<GradientKey> keys;
    int grey;
    std::vector<std::pair<int, std::string>> columns;
};

TEST_F(EditorPaintTest, StripColumnsFollowTheKeysWithSingleSlopesAndTruncation)
{
    const std::vector<StripCase> cases = {
        // The first segment runs from column 1, so its slopes are taken over
        // 94 columns; column 300 is the truncated end of the last segment,
        // column 301 the last key's own colour.
        {"default",
         {DEFAULT_KEYS, DEFAULT_KEYS + 4},
         0,
         {{1, "(0, 0, 200)"},
          {50, "(93, 0, 205)"},
          {95, "(180, 0, 210)"},
          {150, "(206, 0, 100)"},
          {200, "(230, 0, 0)"},
          {300, "(255, 254, 0)"},
          {301, "(255, 255, 0)"}}},
        // Channels summed before the one truncation by 0.33333334; the last
        // key's strip colour uses the integer mean.
        {"default grey",
         {DEFAULT_KEYS, DEFAULT_KEYS + 4},
         1,
         {{1, "(66, 66, 66)"}, {150, "(102, 102, 102)"}, {300, "(170, 170, 170)"}, {301, "(170, 170, 170)"}}},
        // Keys inside the strip: its ends take the outer keys' colours; key 2's
        // own column is the segment's truncated end, 199 and not 200.
        {"ends",
         {{20, 10, 20, 31}, {280, 200, 100, 50}},
         0,
         {{1, "(10, 20, 31)"},
          {20, "(10, 20, 31)"},
          {150, "(104, 60, 40)"},
          {280, "(199, 100, 50)"},
          {281, "(200, 100, 50)"},
          {301, "(200, 100, 50)"}}},
        {"ends grey",
         {{20, 10, 20, 31}, {280, 200, 100, 50}},
         1,
         {{1, "(20, 20, 20)"}, {150, "(68, 68, 68)"}, {301, "(116, 116, 116)"}}},
        // A segment running backwards is skipped; one whose keys share a
        // position paints its column in its left key's colour, last.
        {"out of order and shared position",
         {{0, 0, 0, 0}, {200, 200, 0, 0}, {150, 0, 200, 0}, {150, 0, 0, 200}},
         0,
         {{149, "(148, 0, 0)"}, {150, "(0, 200, 0)"}, {180, "(179, 0, 0)"}, {250, "(0, 0, 200)"}, {301, "(0, 0, 200)"}}},
    };
    for (const StripCase& c : cases) {
        SCOPED_TRACE(c.name);
        Table().count = 0;
        for (const GradientKey& k : c.keys)
            Table().slots[++Table().count] = k;
        Table().KeysChanged();
        Table().greyDisplay = c.grey;
        Repaint();
        const probe::Surface s = Pixels();
        for (const auto& [x, colour] : c.columns)
            EXPECT_EQ(Column(s, x), colour) << "column " << x;
    }
}

TEST_F(EditorPaintTest, FrameMarkersAndBarsOfTheDefaultTable)
{
    Down(95, 40); // selects key 2
    Pump();
    const probe::Surface s = Pixels();
    // The dialog manager takes the template's border away from a dialog
    // that acts as a control: the client area is the whole window.
    ASSERT_EQ(s.width, 304);
    ASSERT_EQ(s.height, 50);

    const std::vector<std::pair<std::pair<int, int>, std::string>> pixels = {
        // Frame: rows 0 and 30, columns 0 and 302.
        {{0, 0}, "(0, 0, 0)"},
        {{150, 0}, "(0, 0, 0)"},
        {{301, 0}, "(0, 0, 0)"},
        {{150, 30}, "(0, 0, 0)"},
        {{0, 15}, "(0, 0, 0)"},
        {{302, 15}, "(0, 0, 0)"},
        // Key 2 at 95, selected: white outline from 92 to 97, its colour inside.
        {{92, 40}, "(255, 255, 255)"},
        {{97, 40}, "(255, 255, 255)"},
        {{95, 31}, "(255, 255, 255)"},
        {{95, 40}, "(180, 0, 210)"},
        {{93, 47}, "(180, 0, 210)"},
        // Key 3 at 200, not selected.
        {{197, 40}, "(210, 210, 210)"},
        {{200, 40}, "(230, 0, 0)"},
        // Key 1 at 0 and key 4 at 300 reach past the band's ends.
        {{1, 40}, "(0, 0, 200)"},
        {{2, 40}, "(210, 210, 210)"},
        {{298, 40}, "(255, 255, 0)"},
        {{297, 40}, "(210, 210, 210)"},
        // Bars between the markers.
        {{3, 40}, "(170, 170, 170)"},
        {{50, 31}, "(170, 170, 170)"},
        {{91, 47}, "(170, 170, 170)"},
        {{150, 40}, "(170, 170, 170)"},
        {{250, 40}, "(170, 170, 170)"},
    };
    for (const auto& [at, colour] : pixels)
        EXPECT_EQ(Rgb(s.At(at.first, at.second)), colour) << at.first << "," << at.second;
}

TEST_F(EditorPaintTest, MarkersKeepTheirTrueColoursInGreyDisplay)
{
    Table().greyDisplay = 1;
    Repaint();
    const probe::Surface s = Pixels();
    EXPECT_EQ(Rgb(s.At(95, 15)), "(130, 130, 130)");
    EXPECT_EQ(Rgb(s.At(95, 40)), "(180, 0, 210)");
    EXPECT_EQ(Rgb(s.At(200, 40)), "(230, 0, 0)");
}

TEST_F(EditorPaintTest, BandEndsAreFilledInTheActiveBorderColourLeftAndRightOfTheKeys)
{
    // First a table whose bar covers the band, so that the fills show.
    SetKeys(map.get(), {{3, 1, 1, 1}, {297, 2, 2, 2}});
    Repaint();
    ASSERT_EQ(Rgb(Pixels().At(10, 40)), "(170, 170, 170)");

    SetKeys(map.get(), {{20, 10, 20, 31}, {280, 200, 100, 50}});
    Repaint();
    const probe::Surface s = Pixels();
    const std::string border = Rgb(GetSysColor(COLOR_ACTIVEBORDER));
    EXPECT_EQ(Rgb(s.At(0, 40)), border);
    EXPECT_EQ(Rgb(s.At(16, 40)), border); // the fill ends at pos - 3
    EXPECT_EQ(Rgb(s.At(17, 40)), "(210, 210, 210)");
    EXPECT_EQ(Rgb(s.At(283, 40)), border);
    EXPECT_EQ(Rgb(s.At(301, 40)), border);
    EXPECT_EQ(Rgb(s.At(282, 40)), "(210, 210, 210)");
}

TEST_F(EditorPaintTest, AFullPaintLeavesNoGdiObjectOrDeviceContext)
{
    const int before = probe::LiveGdiObjects();
    SetKeys(map.get(), {{20, 10, 20, 31}, {100, 1, 2, 3}, {100, 4, 5, 6}, {280, 200, 100, 50}});
    for (int grey = 0; grey <= 1; ++grey) {
        Table().greyDisplay = grey;
        Repaint();
        EXPECT_EQ(probe::LiveGdiObjects(), before);
        EXPECT_EQ(probe::LiveDeviceContexts(), 0);
    }
}

TEST_F(EditorPaintTest, ALeftReleaseRepaintsOnlyTheMarkerBand)
{
    // A colour changed behind the editor's back shows only where it repaints.
    Table().slots[2].r = 1;
    Table().slots[2].g = 2;
    Table().slots[2].b = 3;
    Table().KeysChanged();
    Up(10, 10);
    const probe::UpdateRegion u = EditorUpdate();
    EXPECT_FALSE(u.erase);
    EXPECT_EQ(u.bounds.left, 0);
    EXPECT_EQ(u.bounds.top, 31);
    EXPECT_EQ(u.bounds.right, 300);
    EXPECT_EQ(u.bounds.bottom, 50);

    // Painted at once, before the host's sample render updates the map
    // (which repaints the whole editor).
    UpdateWindow(Editor());
    const probe::Surface s = Pixels();
    EXPECT_EQ(Rgb(s.At(95, 15)), "(180, 0, 210)");
    EXPECT_EQ(Rgb(s.At(95, 40)), "(1, 2, 3)");
}

} // namespace
} // namespace ui_test
