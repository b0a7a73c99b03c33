// sombril editor with several pages: `page N` opens a map of its own in a
// material editor of its own and makes it the target of what follows,
// `close N` closes that material editor, --print shows each page's block,
// --save and --snapshot take the current page; and the colour dialog
// cancelled after its live changes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/editor.h"
#include "app/run.h"

namespace sombril_test {
namespace {

// The default keys with one inserted at 150 (the colour found there).
const char* const INSERTED_KEYS = "count 5\n"
                                  "key 1 0 0 0 200\n"
                                  "key 2 95 180 0 210\n"
                                  "key 3 150 206 0 100\n"
                                  "key 4 200 230 0 0\n"
                                  "key 5 300 255 255 0\n";

// A press and release in the marker band at x 150, between two markers:
// the key is inserted, then dragged to where it is, each told once.
const char* const INSERT = "down 150 40\nup 150 40\n";
const char* const RESET = "rclick 150 10 choose 40008\n";

// --print's output by page: each "page N" line starts the block of page N;
// the undo lines, which are the host's, under 0.
std::map<int, std::string> Blocks(const Result& r)
{
    std::map<int, std::string> blocks;
    int page = 1;
    for (const std::string& line : Lines(r.out)) {
        if (line.compare(0, 5, "page ") == 0)
            page = std::stoi(line.substr(5));
        else if (line.compare(0, 5, "undo ") == 0)
            blocks[0] += line + "\n";
        else
            blocks[page] += line + "\n";
    }
    return blocks;
}

std::vector<std::string> PageLines(const Result& r)
{
    std::vector<std::string> pages;
    for (const std::string& line : Lines(r.out))
        if (line.compare(0, 5, "page ") == 0)
            pages.push_back(line);
    return pages;
}

// A block of --print after "page N" is the same as the block of one page
// alone; the pages come in page order, whatever order they were opened in;
// the undo steps come once, after the last block.
TEST(AppEditorPages, PrintShowsEachPagesBlockInPageOrder)
{
    TempDir dir;
    const Result one = Edit(dir, "spin 1.5\n", {"--function", "vertical"});
    ASSERT_EQ(one.code, 0) << one.err;
    EXPECT_EQ(PageLines(one), std::vector<std::string>());

    const Result r = Edit(dir, "page 3\nspin 1.5\npage 2\npage 2\n", {"--function", "vertical"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(PageLines(r), (std::vector<std::string>{"page 1", "page 2", "page 3"}));
    EXPECT_EQ(Lines(r.out).back(), "undo Parameter Change");
    std::map<int, std::string> blocks = Blocks(r);
    const std::map<int, std::string> alone = Blocks(one);
    // Each new map is made with the same map options.
    EXPECT_EQ(Printed(blocks[1], "function"), "vertical");
    EXPECT_EQ(Printed(blocks[2], "function"), "vertical");
    EXPECT_EQ(blocks[3], alone.at(1));
    EXPECT_EQ(blocks[0], alone.at(0));
    EXPECT_EQ(Printed(blocks[1], "intensity"), "1");
    EXPECT_EQ(Printed(blocks[2], "intensity"), "1");
    EXPECT_EQ(Printed(blocks[1], "notified"), "0");
    EXPECT_EQ(Printed(blocks[2], "notified"), "0");
    EXPECT_EQ(r.err, "");
}

TEST(AppEditorPages, NewPagesTakeTheMapOptionsAndTheGradientFile)
{
    TempDir dir;
    WriteFile(dir / "two.TG", Words({2, 0, 1, 2, 3, 300, 4, 5, 6}));
    const Result r = Edit(dir, "page 2\n", {"--gradient", "two.TG", "--intensity", "2"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::map<int, std::string> blocks = Blocks(r);
    EXPECT_EQ(blocks[1], blocks[2]);
    EXPECT_EQ(Keys(blocks[2]), "count 2\nkey 1 0 1 2 3\nkey 2 300 4 5 6\n");
    EXPECT_EQ(Printed(blocks[2], "intensity"), "2");
}

// Each page's edits act on that page's map and are told to that page's
// material editor, whichever page was opened last.
TEST(AppEditorPages, EachPagesEditsStayWithItsMap)
{
    const struct {
        const char* name;
        std::string script;
        std::map<int, std::string> keys;
        std::map<int, std::string> notified;
    } cases[] = {
        {"a press on page 2", std::string("page 2\n") + INSERT,
         {{1, DEFAULT_KEYS}, {2, INSERTED_KEYS}}, {{1, "0"}, {2, "2"}}},
        {"a press on page 1 after page 2 opened", std::string("page 2\npage 1\n") + INSERT,
         {{1, INSERTED_KEYS}, {2, DEFAULT_KEYS}}, {{1, "2"}, {2, "0"}}},
        {"a Reset on page 2 leaves page 1's keys",
         std::string(INSERT) + "page 2\n" + INSERT + RESET,
         {{1, INSERTED_KEYS}, {2, DEFAULT_KEYS}}, {{1, "2"}, {2, "3"}}},
        {"a Reset on page 2 leaves page 3's keys",
         std::string("page 2\npage 3\n") + INSERT + "page 2\n" + RESET,
         {{1, DEFAULT_KEYS}, {2, DEFAULT_KEYS}, {3, INSERTED_KEYS}},
         {{1, "0"}, {2, "1"}, {3, "2"}}},
        {"a key's colour edited on page 1 after page 2 opened",
         "page 2\npage 1\nrclick 95 40 choose 40005 colours 0x0000FF80\n",
         {{1, "count 4\nkey 1 0 0 0 200\nkey 2 95 128 255 0\nkey 3 200 230 0 0\n"
              "key 4 300 255 255 0\n"},
          {2, DEFAULT_KEYS}},
         {{1, "2"}, {2, "0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Result r = Edit(dir, c.script);
        ASSERT_EQ(r.code, 0) << r.err;
        std::map<int, std::string> blocks = Blocks(r);
        for (const auto& k : c.keys)
            EXPECT_EQ(Keys(blocks[k.first]), k.second) << "page " << k.first;
        for (const auto& n : c.notified)
            EXPECT_EQ(Printed(blocks[n.first], "notified"), n.second) << "page " << n.first;
    }
}

// A closed page's material editor is gone; its map stays and is printed,
// and the other pages go on working.
TEST(AppEditorPages, ClosingPage2ThenAPressOnPage1Works)
{
    TempDir dir;
    const Result r =
        Edit(dir, std::string("page 2\n") + INSERT + "close 2\npage 1\n" + INSERT + "paint\n");
    ASSERT_EQ(r.code, 0) << r.err;
    std::map<int, std::string> blocks = Blocks(r);
    EXPECT_EQ(Keys(blocks[1]), INSERTED_KEYS);
    EXPECT_EQ(Printed(blocks[1], "notified"), "2");
    EXPECT_EQ(Keys(blocks[2]), INSERTED_KEYS);
    EXPECT_EQ(Printed(blocks[2], "notified"), "2");

    // Closing the first page leaves the second working.
    const Result first = Edit(dir, std::string("page 2\nclose 1\n") + INSERT);
    ASSERT_EQ(first.code, 0) << first.err;
    blocks = Blocks(first);
    EXPECT_EQ(Keys(blocks[1]), DEFAULT_KEYS);
    EXPECT_EQ(Keys(blocks[2]), INSERTED_KEYS);
    EXPECT_EQ(Printed(blocks[2], "notified"), "2");
}

// --save and --snapshot take the page that is current at the end.
TEST(AppEditorPages, SaveAndSnapshotTakeTheCurrentPage)
{
    TempDir dir;
    ASSERT_EQ(Edit(dir, "", {"--save", "plain.TG", "--snapshot", "plain.png"}).code, 0);
    ASSERT_EQ(Edit(dir, INSERT, {"--save", "one.TG", "--snapshot", "one.png"}).code, 0);

    const Result two = Edit(dir, std::string("page 2\n") + INSERT,
                            {"--save", "two.TG", "--snapshot", "two.png"});
    ASSERT_EQ(two.code, 0) << two.err;
    EXPECT_EQ(ReadFile(dir / "two.TG"), ReadFile(dir / "one.TG"));
    EXPECT_EQ(ReadFile(dir / "two.png"), ReadFile(dir / "one.png"));

    const Result back = Edit(dir, std::string("page 2\n") + INSERT + "page 1\n",
                             {"--save", "back.TG", "--snapshot", "back.png"});
    ASSERT_EQ(back.code, 0) << back.err;
    EXPECT_EQ(ReadFile(dir / "back.TG"), ReadFile(dir / "plain.TG"));
    EXPECT_EQ(ReadFile(dir / "back.png"), ReadFile(dir / "plain.png"));
    EXPECT_NE(ReadFile(dir / "plain.TG"), ReadFile(dir / "one.TG"));

    // A closed current page still has its map to save, but no editor to draw.
    const Result closedSave = Edit(dir, std::string("page 2\n") + INSERT + "close 2\n",
                                   {"--save", "closed.TG"});
    ASSERT_EQ(closedSave.code, 0) << closedSave.err;
    EXPECT_EQ(ReadFile(dir / "closed.TG"), ReadFile(dir / "one.TG"));
}

// Cancelled after its live changes, the colour dialog puts the starting
// colour back; the key takes it, the editor paints it, and the material
// editor is told once more, so its sample shows it too.
TEST(AppEditorPages, TheColourDialogCancelledPutsTheStartingColourBack)
{
    TempDir dir;
    ASSERT_EQ(Edit(dir, "rclick 95 40 choose 40005 colours\n", {"--snapshot", "none.png"}).code,
              0);
    const Result r = Edit(dir, "rclick 95 40 choose 40005 colours 0x0000FF80 0x00112233 cancel\n",
                          {"--snapshot", "cancel.png"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::map<int, std::string> blocks = Blocks(r);
    EXPECT_EQ(Keys(blocks[1]), DEFAULT_KEYS);
    EXPECT_EQ(Printed(blocks[1], "selected"), "2");
    // Two live changes, then the close.
    EXPECT_EQ(Printed(blocks[1], "notified"), "3");
    EXPECT_EQ(ReadFile(dir / "cancel.png"), ReadFile(dir / "none.png"));
    EXPECT_EQ(r.err, "");
}

} // namespace
} // namespace sombril_test
