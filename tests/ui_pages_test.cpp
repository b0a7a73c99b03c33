// Several Setup pages open at once, each in a material editor of its own:
// every editor acts on the map of its own page and tells its own material
// editor, and a material editor that goes while its map lives leaves the
// other pages working.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "gradient/gradientfile.h"
#include "host/win32.h"
#include "res/resource.h"
#include "support/tempdir.h"
#include "texmap/wiremap.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using sombril_test::SetKeys;

const char* const DEFAULT_TABLE = "(0 0 0 200) (95 180 0 210) (200 230 0 0) (300 255 255 0)";

// The fixture's page (map, editor) and a second one opened after it, whose
// page is therefore the most recently initialised.
class TwoPagesTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (HasFatalFailure())
            return;
        other = NewMap();
        ASSERT_NE(other, nullptr);
        SetKeys(other.get(), {{0, 1, 1, 1}, {150, 2, 2, 2}, {300, 3, 3, 3}});
        second = std::make_unique<sim::ui::MaterialEditor>();
        ASSERT_TRUE(second->Open(other.get()));
        second->Pump();
        second->ClearRecords();
        Settle();
    }
    void TearDown() override
    {
        second.reset();
        EditorTest::TearDown();
    }

    // The gradient menu's command on the first page.
    void GradientMenu(UINT command)
    {
        script::Give(script::Answer::Choose(command));
        SendMessageA(Editor(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(150, 12));
        Commands();
    }

    std::unique_ptr<sim::ui::MaterialEditor> second;
};

TEST_F(TwoPagesTest, EveryEditOfAnEditorLandsInItsOwnMapAndIsToldToItsOwnMaterialEditor)
{
    const std::string otherKeys = Keys(other->Keys());
    const sombril_test::TempDir dir;
    const std::string file = dir / "load.TG";
    KeyTable loaded{};
    loaded.count = 3;
    loaded.slots[1] = {0, 10, 20, 30};
    loaded.slots[2] = {100, 40, 50, 60};
    loaded.slots[3] = {300, 70, 80, 90};
    char err[256];
    ASSERT_TRUE(WriteGradientFile(file.c_str(), loaded, err, sizeof err)) << err;

    const struct {
        const char* name;
        std::function<void()> act;
        const char* keys; // the first page's map afterwards
        int told;         // MtlChanged calls of the first page's material editor
    } steps[] = {
        {"insert and release", [this] { Down(50, 40); Up(50, 40); },
         "(0 0 0 200) (50 94 0 205) (95 180 0 210) (200 230 0 0) (300 255 255 0)", 2},
        {"drag", [this] { Down(50, 40); Move(60, 40, MK_LBUTTON); Up(60, 40); },
         "(0 0 0 200) (60 94 0 205) (95 180 0 210) (200 230 0 0) (300 255 255 0)", 2},
        {"delete", [this] { RightClickChoose(60, 40, ID_KEY_DELETE); },
         DEFAULT_TABLE, 1},
        {"edit settings, live", [this] {
             script::Give(script::Answer::Choose(ID_KEY_EDIT));
             script::Give(script::Answer::ColourChanges({0x00112233}));
             SendMessageA(Editor(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(95, 40));
             Commands();
         },
         "(0 0 0 200) (95 51 34 17) (200 230 0 0) (300 255 255 0)", 2},
        {"copy and paste", [this] {
             RightClickChoose(0, 40, ID_KEY_COPY);
             RightClickChoose(200, 40, ID_KEY_PASTE);
         },
         "(0 0 0 200) (95 51 34 17) (200 0 0 200) (300 255 255 0)", 1},
        {"reset", [this] { GradientMenu(ID_GRADIENT_RESET); }, DEFAULT_TABLE, 1},
        {"load", [this, &file] {
             script::Give(script::Answer::Choose(ID_GRADIENT_LOAD));
             script::Give(script::Answer::FileName(file));
             SendMessageA(Editor(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(150, 12));
             Commands();
         },
         "(0 10 20 30) (100 40 50 60) (300 70 80 90)", 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(Keys(Table()), s.keys);
        EXPECT_EQ(Notified(), s.told);
        EXPECT_EQ(Keys(other->Keys()), otherKeys);
        EXPECT_EQ(second->MtlChangedCalls(), 0);
        Settle();
    }
}

// Material editor 2 is reset (its page goes) while its map lives; a press in
// the first page's editor then tells the first material editor and nothing
// that is gone.
TEST_F(TwoPagesTest, AMaterialEditorResetWhileItsMapLivesLeavesTheOtherPageWorking)
{
    second.reset();
    Down(150, 40);
    Up(150, 40);
    EXPECT_EQ(Table().count, 5);
    EXPECT_EQ(Notified(), 2);
    GradientMenu(ID_GRADIENT_RESET);
    EXPECT_EQ(Keys(Table()), DEFAULT_TABLE);
    EXPECT_EQ(Notified(), 3);
    EXPECT_EQ(Keys(other->Keys()), "(0 1 1 1) (150 2 2 2) (300 3 3 3)");
}

} // namespace
} // namespace ui_test
