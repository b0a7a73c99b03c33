// "Load Gradient" and "Save Gradient" from the editor's gradient menu: the
// dialogs as a person sees them, the bytes written, keys read back in file
// order, and what cancelling, a refused file or a failed save leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "gradient/gradientfile.h"
#include "host/win32.h"
#include "res/resource.h"
#include "support/tempdir.h"
#include "texmap/wiremap.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

namespace fs = std::filesystem;
using sombril_test::SetKeys;

// A position and then red, green and blue for each key, in the form Keys() prints, for the table a
// new map starts with.
const char* const DEFAULT_TABLE = "(0 0 0 200) (95 180 0 210) (200 230 0 0) (300 255 255 0)";

// A file that is missing or can't be opened gives an empty vector, so a comparison with expected
// bytes fails instead of crashing.
std::vector<unsigned char> Bytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The stream closes on return, so the bytes are on disk before the editor is asked to load them.
void Write(const fs::path& p, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class EditorFilesTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
    }

    // The gradient menu's command, answered by the file dialog.
    void FileCommand(UINT command, const script::Answer& file)
    {
        // The menu takes the first answer and the file dialog the second, so both are queued, in
        // this order, before the click.
        script::Give(script::Answer::Choose(command));
        script::Give(file);
        SendMessageA(Editor(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(150, 12));
        // The chosen command waits in the editor's message queue; the file dialog opens only once
        // it is dispatched here.
        Commands();
    }
    void Load(const fs::path& p) { FileCommand(ID_GRADIENT_LOAD, script::Answer::FileName(p.string())); }
    void Save(const fs::path& p) { FileCommand(ID_GRADIENT_SAVE, script::Answer::FileName(p.string())); }

    // Nothing repainted, nobody told, no message box.
    void ExpectQuiet()
    {
        // SetUp ends with Settle, so whatever shows up in these checks came from the test's own
        // actions.
        EXPECT_TRUE(EditorUpdate().Empty());
        EXPECT_EQ(Notified(), 0);
        EXPECT_TRUE(script::MessageBoxes().empty());
    }

    // Must stay declared before dir, which is initialised from it; members are built in
    // declaration order.
    const sombril_test::TempDir scratch;
    const fs::path dir = scratch.Path();
};

TEST_F(EditorFilesTest, SaveShowsTheSaveDialogAndWritesTheTable)
{
    Save(dir / "default"); // typed without an extension
    ASSERT_EQ(script::FileDialogs().size(), 1u);
    const script::FileDialogShown& d = script::FileDialogs()[0];
    EXPECT_TRUE(d.save);
    EXPECT_EQ(d.owner, Editor());
    EXPECT_EQ(d.instance, sombril_test::Library()->Instance());
    EXPECT_EQ(d.title, "Save Gradient File..");
    EXPECT_EQ(d.filter, (std::vector<std::pair<std::string, std::string>>{{"Tovaly Gradient Files *.TG", "*.TG"}}));
    EXPECT_EQ(d.filterIndex, 1u);
    EXPECT_FALSE(d.customFilter);
    EXPECT_EQ(d.initialFile, "");
    EXPECT_FALSE(d.hasInitialDir);
    EXPECT_EQ(d.flags, 0u);
    EXPECT_TRUE(d.hasDefaultExtension);
    EXPECT_EQ(d.defaultExtension, "BLT");
    EXPECT_EQ(d.maxFile, 500u);
    EXPECT_FALSE(d.hook);
    EXPECT_FALSE(d.templateName);

    // A little-endian 32-bit count, then four 32-bit values per key: position, red, green, blue.
    // Four keys make 4 + 4 * 16 = 68 bytes. The last position, 0x2C 0x01, is 0x012C = 300.
    const std::vector<unsigned char> expected = {
        0x04, 0, 0, 0,
        0x00, 0, 0, 0, 0x00, 0, 0, 0, 0x00, 0, 0, 0, 0xC8, 0, 0, 0,
        0x5F, 0, 0, 0, 0xB4, 0, 0, 0, 0x00, 0, 0, 0, 0xD2, 0, 0, 0,
        0xC8, 0, 0, 0, 0xE6, 0, 0, 0, 0x00, 0, 0, 0, 0x00, 0, 0, 0,
        0x2C, 1, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0x00, 0, 0, 0,
    };
    // The name was typed without an extension, so the dialog's default one was appended.
    EXPECT_EQ(Bytes(dir / "default.BLT"), expected);
    EXPECT_EQ(Keys(Table()), DEFAULT_TABLE);
    ExpectQuiet();
}

TEST_F(EditorFilesTest, LoadShowsTheOpenDialogAndTakesTheKeysInFileOrder)
{
    // Keys out of order, as a drag past two neighbours leaves them.
    SetKeys(map.get(), {{0, 1, 2, 3}, {250, 4, 5, 6}, {100, 7, 8, 9}});
    // Writing the file through the editor itself makes this a round trip: what Save wrote is what
    // Load has to read.
    Save(dir / "odd.TG");
    Table().ResetKeys();
    // Values that differ from each other, so that a load touching either field would show below.
    Table().selected = 2;
    Table().menuKey = 3;
    // Clears away the effects of the changes above, so the update region and the notification
    // checked below belong to the load alone.
    Settle();

    Load(dir / "odd.TG");
    // The save's dialog is still recorded at index 0; the load's is at index 1.
    ASSERT_EQ(script::FileDialogs().size(), 2u);
    const script::FileDialogShown& d = script::FileDialogs()[1];
    EXPECT_FALSE(d.save);
    EXPECT_EQ(d.owner, Editor());
    EXPECT_EQ(d.instance, sombril_test::Library()->Instance());
    EXPECT_EQ(d.title, "Load Gradient File..");
    EXPECT_EQ(d.filter, (std::vector<std::pair<std::string, std::string>>{{"Tovaly Gradient Files *.TG", "*.TG"}}));
    EXPECT_EQ(d.filterIndex, 1u);
    EXPECT_EQ(d.initialFile, "");
    // With this flag the dialog itself turns down a name that doesn't exist; the save dialog
    // carries no flags.
    EXPECT_EQ(d.flags, static_cast<DWORD>(OFN_FILEMUSTEXIST));
    EXPECT_EQ(d.defaultExtension, "BLT");
    EXPECT_EQ(d.maxFile, 500u);

    // Nothing is sorted on the way in: 250 stays ahead of 100.
    EXPECT_EQ(Keys(Table()), "(0 1 2 3) (250 4 5 6) (100 7 8 9)");
    // Only the keys change.
    EXPECT_EQ(Table().slots[4].pos, 300);
    // The file holds three keys, so the slot after them kept its position, and the selection is
    // left alone even though the keys under it are new.
    EXPECT_EQ(Table().selected, 2);
    EXPECT_EQ(Table().menuKey, 3);
    const probe::UpdateRegion u = EditorUpdate();
    EXPECT_FALSE(u.erase);
    EXPECT_EQ(u.bounds.right - u.bounds.left, 304);
    EXPECT_EQ(u.bounds.bottom - u.bounds.top, 50);
    // One notification covers the whole load, not one per key.
    EXPECT_EQ(Notified(), 1);
}

TEST_F(EditorFilesTest, CancellingEitherDialogChangesNothing)
{
    FileCommand(ID_GRADIENT_LOAD, script::Answer::Cancel());
    FileCommand(ID_GRADIENT_SAVE, script::Answer::Cancel());
    // Shows that both dialogs really opened, so the unchanged table is the result of cancelling.
    EXPECT_EQ(script::FileDialogs().size(), 2u);
    EXPECT_EQ(Keys(Table()), DEFAULT_TABLE);
    EXPECT_TRUE(fs::is_empty(dir));
    ExpectQuiet();
}

TEST_F(EditorFilesTest, APathLongerThanTheNameBufferCountsAsCancelled)
{
    // 600 characters can't fit the 500-character name buffer, so the dialog returns without a
    // name. No message box is expected either.
    Save(dir / std::string(600, 'a'));
    ASSERT_EQ(script::FileDialogs().size(), 1u);
    EXPECT_TRUE(fs::is_empty(dir));
    ExpectQuiet();
}

TEST_F(EditorFilesTest, ARefusedFileIsToldInAMessageBoxAndLeavesTheTable)
{
    // Each entry breaks one rule of the format. Three bytes can't hold the count; 0xF4 0x01 is
    // 500, one above 499; four 0xFF bytes read as -1; the last announces two keys, which need 36
    // bytes, but has 20, enough for one.
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"empty", {}},
        {"inside the count", {4, 0, 0}},
        {"count above 499", {0xF4, 0x01, 0, 0}},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"shorter than its count", {2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each round with no recorded boxes, so the count of one below is for this case
        // only.
        script::Reset();
        const fs::path p = dir / (std::string(c.name) + ".TG");
        Write(p, c.bytes);
        script::Give(script::Answer::Choose(ID_GRADIENT_LOAD));
        script::Give(script::Answer::FileName(p.string()));
        // The message box opens while Commands runs, so its answer has to be queued beforehand
        // too; FileCommand queues only two.
        script::Give(script::Answer::Button(IDOK));
        SendMessageA(Editor(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(150, 12));
        Commands();

        ASSERT_EQ(script::MessageBoxes().size(), 1u);
        const script::MessageBoxShown& box = script::MessageBoxes()[0];
        EXPECT_EQ(box.owner, Editor());
        // Only the path is required in the text; the rest of the wording is free to change.
        EXPECT_NE(box.text.find(p.string()), std::string::npos) << box.text;
        EXPECT_EQ(Keys(Table()), DEFAULT_TABLE);
        EXPECT_TRUE(EditorUpdate().Empty());
        EXPECT_EQ(Notified(), 0);
        // Checked inside the loop so that a failure is reported under its case name.
        EXPECT_EQ(script::Failures(), std::vector<std::string>{});
    }
}

TEST_F(EditorFilesTest, AFailedSaveIsToldInAMessageBoxAndLeavesTheFileThere)
{
    // A folder where the file should go: the save cannot replace it.
    const fs::path p = dir / "taken.TG";
    fs::create_directory(p);
    // Makes the folder non-empty, so it can't simply be removed to make way for the file, and
    // gives the test something to find afterwards.
    fs::create_directory(p / "inside");
    script::Give(script::Answer::Choose(ID_GRADIENT_SAVE));
    script::Give(script::Answer::FileName(p.string()));
    script::Give(script::Answer::Button(IDOK));
    SendMessageA(Editor(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(150, 12));
    Commands();

    ASSERT_EQ(script::MessageBoxes().size(), 1u);
    EXPECT_EQ(script::MessageBoxes()[0].owner, Editor());
    EXPECT_NE(script::MessageBoxes()[0].text.find(p.string()), std::string::npos);
    EXPECT_TRUE(fs::is_directory(p / "inside"));
    // Only the folder itself is left in dir, so the failed save leaves no partial or temporary
    // file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_TRUE(EditorUpdate().Empty());
    EXPECT_EQ(Notified(), 0);
}

} // namespace
} // namespace ui_test
