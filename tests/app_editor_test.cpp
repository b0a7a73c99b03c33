// sombril editor: a person's events on the Setup page and its gradient
// editor, played through the tool's real command line, and what --print,
// --save and --snapshot make of the result; scripts that are wrong fail
// with exit 2 naming the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/editor.h"
#include "app/paths.h"
#include "app/run.h"

namespace sombril_test {
namespace {

const std::string DEFAULT_FILE =
    Words({4, 0, 0, 0, 200, 95, 180, 0, 210, 200, 230, 0, 0, 300, 255, 255, 0});

std::vector<std::string> UndoSteps(const Result& r)
{
    std::vector<std::string> steps;
    for (const std::string& line : Lines(r.out))
        if (line.compare(0, 5, "undo ") == 0)
            steps.push_back(line.substr(5));
    return steps;
}

std::string Rgb(const Png& png, uint32_t x, uint32_t y)
{
    return "(" + std::to_string(png.At(x, y, 0)) + ", " + std::to_string(png.At(x, y, 1)) + ", " +
           std::to_string(png.At(x, y, 2)) + ")";
}

// Strip column x, the same from row 1 to row 29.
std::string Column(const Png& png, uint32_t x)
{
    const std::string c = Rgb(png, x, 1);
    for (uint32_t y = 2; y <= 29; ++y)
        if (Rgb(png, x, y) != c)
            return "column " + std::to_string(x) + " not uniform at row " + std::to_string(y);
    return c;
}

TEST(AppEditor, PrintShowsTheOpenedMapInItsFixedOrder)
{
    TempDir dir;
    const Result r = Sombril({"editor", "--print"}, dir.Path());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, std::string(DEFAULT_KEYS) + "selected 0\n"
                                                 "menukey 0\n"
                                                 "clipboard empty\n"
                                                 "grey 0\n"
                                                 "function horizontal\n"
                                                 "flags horizontal\n"
                                                 "intensity 1\n"
                                                 "notified 0\n");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(dir.Names().empty());

    // A copied key, an undo step, a map option; the key lines are those of
    // gradient show.
    const Result edited = Edit(dir,
                               "rclick 95 40 choose 40009\n"
                               "spin 2.25\n",
                               {"--function", "encase", "--save", "g.TG"});
    ASSERT_EQ(edited.code, 0) << edited.err;
    EXPECT_EQ(edited.out, std::string(DEFAULT_KEYS) + "selected 0\n"
                                                      "menukey 2\n"
                                                      "clipboard 95 180 0 210\n"
                                                      "grey 0\n"
                                                      "function encase\n"
                                                      "flags encase\n"
                                                      "intensity 2.25\n"
                                                      "notified 1\n"
                                                      "undo Parameter Change\n");
    EXPECT_EQ(Keys(edited), Sombril({"gradient", "show", "g.TG"}, dir.Path()).out);
}

// With several flags set (a scene can hold any), --print names the one that
// decides, the function the map renders with, and lists them all.
TEST(AppEditor, PrintNamesTheFunctionThatDecidesAndEveryFlagSet)
{
    TempDir dir;
    ASSERT_EQ(Sombril({"eval", "--function", "horizontal", "--save-scene", "h.scene"}, dir.Path())
                  .code,
              0);
    ASSERT_EQ(Sombril({"eval", "--function", "diagonal", "--save-scene", "d.scene"}, dir.Path())
                  .code,
              0);
    // The two scenes differ only in the two flags' values, 1 in one and 0 in
    // the other; taking the 1 of each gives a map with both set.
    std::string both = ReadFile(dir / "h.scene");
    const std::string d = ReadFile(dir / "d.scene");
    ASSERT_EQ(both.size(), d.size());
    int differing = 0;
    for (size_t i = 0; i < both.size(); ++i) {
        if (both[i] != d[i]) {
            ++differing;
            both[i] = static_cast<char>(both[i] | d[i]);
        }
    }
    ASSERT_EQ(differing, 2);
    WriteFile(dir / "both.scene", both);

    const Result r = Sombril({"editor", "--scene", "both.scene", "--print"}, dir.Path());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Printed(r, "function"), "diagonal");
    EXPECT_EQ(Printed(r, "flags"), "horizontal diagonal");
    // Diagonal is what the map renders with: at (0.3, 0.9) horizontal would
    // give the colour at 0.3, diagonal the one at 0.6.
    const Result rendered = Sombril({"eval", "--scene", "both.scene", "0.3", "0.9"}, dir.Path());
    const Result diagonal = Sombril({"eval", "--function", "diagonal", "0.3", "0.9"}, dir.Path());
    const Result horizontal = Sombril({"eval", "0.3", "0.9"}, dir.Path());
    ASSERT_EQ(rendered.code, 0) << rendered.err;
    EXPECT_EQ(rendered.out, diagonal.out);
    EXPECT_NE(rendered.out, horizontal.out);
}

// A press in the editor's last two columns puts the key at 301, so the
// saved file is one that gradient check accepts.
TEST(AppEditor, APressAt303SavesAFileThatTheCheckAccepts)
{
    TempDir dir;
    WriteFile(dir / "two.TG", Words({2, 0, 1, 2, 3, 250, 4, 5, 6}));
    const Result r = Edit(dir, "down 303 40\nup 303 40\n",
                          {"--gradient", "two.TG", "--save", "saved.TG"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Keys(r), "count 3\nkey 1 0 1 2 3\nkey 2 250 4 5 6\nkey 3 301 4 5 6\n");
    const Result check = Sombril({"gradient", "check", "saved.TG"}, dir.Path());
    EXPECT_EQ(check.code, 0) << check.out << check.err;
}

TEST(AppEditor, SnapshotIsTheEditorAsPaintedInColourAndInGrey)
{
    TempDir dir;
    const Result colour = Sombril({"editor", "--print", "--snapshot", "colour.png"}, dir.Path());
    ASSERT_EQ(colour.code, 0) << colour.err;
    EXPECT_EQ(Printed(colour, "grey"), "0");
    // The bump channel renders the sample through EvalMono, whose samples
    // turn the editor grey.
    const Result grey =
        Sombril({"editor", "--channel", "bump", "--print", "--snapshot", "grey.png"}, dir.Path());
    ASSERT_EQ(grey.code, 0) << grey.err;
    EXPECT_EQ(Printed(grey, "grey"), "1");

    const Png c = ReadPng(dir / "colour.png");
    ASSERT_EQ(c.width, 304u);
    ASSERT_EQ(c.height, 50u);
    EXPECT_EQ(c.bitDepth, 8);
    EXPECT_EQ(c.colorType, 2); // RGB
    ASSERT_EQ(c.channels, 3);
    const std::pair<uint32_t, const char*> columns[] = {
        {1, "(0, 0, 200)"},     {50, "(93, 0, 205)"},  {95, "(180, 0, 210)"},
        {150, "(206, 0, 100)"}, {200, "(230, 0, 0)"},  {300, "(255, 254, 0)"},
    };
    for (const auto& col : columns)
        EXPECT_EQ(Column(c, col.first), col.second) << "column " << col.first;
    // The frame, key 2's marker with its grey border and the bar after it.
    EXPECT_EQ(Rgb(c, 150, 0), "(0, 0, 0)");
    EXPECT_EQ(Rgb(c, 150, 30), "(0, 0, 0)");
    EXPECT_EQ(Rgb(c, 92, 40), "(210, 210, 210)");
    EXPECT_EQ(Rgb(c, 95, 40), "(180, 0, 210)");
    EXPECT_EQ(Rgb(c, 150, 40), "(170, 170, 170)");

    const Png g = ReadPng(dir / "grey.png");
    ASSERT_EQ(g.width, 304u);
    ASSERT_EQ(g.channels, 3);
    EXPECT_EQ(Column(g, 150), "(102, 102, 102)");
    // The markers keep their true colours.
    EXPECT_EQ(Rgb(g, 95, 40), "(180, 0, 210)");
}

TEST(AppEditor, TheLeftButtonSelectsInsertsAndDragsAsTheEditorDoes)
{
    const struct {
        const char* name;
        const char* script;
        const char* keys;
        const char* selected;
        const char* notified;
    } cases[] = {
        {"a click between markers inserts a key", "down 150 40\nup 150 40\n",
         "count 5\nkey 1 0 0 0 200\nkey 2 95 180 0 210\nkey 3 150 206 0 100\n"
         "key 4 200 230 0 0\nkey 5 300 255 255 0\n",
         "0", "2"},
        {"the same press drags the new key", "down 150 40\nmove 160 40 left\n",
         "count 5\nkey 1 0 0 0 200\nkey 2 95 180 0 210\nkey 3 160 206 0 100\n"
         "key 4 200 230 0 0\nkey 5 300 255 255 0\n",
         "3", "1"},
        {"a drag moves the marker", "down 95 40\nmove 120 40 left\nup 120 40\n",
         "count 4\nkey 1 0 0 0 200\nkey 2 120 180 0 210\nkey 3 200 230 0 0\n"
         "key 4 300 255 255 0\n",
         "0", "2"},
        {"not with Shift, Ctrl or the right button too",
         "down 95 40 shift\nmove 120 40 left shift\nmove 121 40 left ctrl\n"
         "move 122 40 left right\nmove 123 40\n",
         DEFAULT_KEYS, "2", "1"},
        {"dragged to 300 at most", "down 300 40\nmove 320 40 left\n", DEFAULT_KEYS, "4", "1"},
        {"a click on the strip changes nothing but still notifies", "down 150 10\n",
         DEFAULT_KEYS, "0", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Result r = Edit(dir, c.script);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Keys(r), c.keys);
        EXPECT_EQ(Printed(r, "selected"), c.selected);
        EXPECT_EQ(Printed(r, "notified"), c.notified);
        EXPECT_TRUE(UndoSteps(r).empty());
    }
}

TEST(AppEditor, TheKeyMenuCopiesPastesDeletesAndRecolours)
{
    const struct {
        const char* name;
        const char* script;
        const char* keys;
        const char* menukey;
        const char* selected;
        const char* clipboard;
        const char* notified;
    } cases[] = {
        // A paste is told to the host at once.
        {"copy key 1 onto key 4", "rclick 1 40 choose 40009\nrclick 299 45 choose 40010\n",
         "count 4\nkey 1 0 0 0 200\nkey 2 95 180 0 210\nkey 3 200 230 0 0\nkey 4 300 0 0 200\n",
         "4", "0", "0 0 0 200", "1"},
        {"delete key 2", "rclick 95 40 choose 40002\n",
         "count 3\nkey 1 0 0 0 200\nkey 2 200 230 0 0\nkey 3 300 255 255 0\n", "2", "0",
         "empty", "1"},
        {"the menu dismissed", "rclick 95 40 choose none\n", DEFAULT_KEYS, "2", "0", "empty",
         "0"},
        // Each change in the colour dialog is written and told at once; the
        // last is what the dialog leaves, written and told once more when
        // it closes.
        {"edit a key's colour live", "rclick 95 40 choose 40005 colours 0x0000FF80 16744448\n",
         "count 4\nkey 1 0 0 0 200\nkey 2 95 0 128 255\nkey 3 200 230 0 0\nkey 4 300 255 255 0\n",
         "2", "2", "empty", "3"},
        {"the colour dialog closed without a change", "rclick 200 40 choose 40005 colours\n",
         DEFAULT_KEYS, "3", "3", "empty", "1"},
        // Commands by their menu text, in any case, as by their numbers.
        {"copy and paste by name", "rclick 1 40 choose copy\nrclick 299 45 choose PASTE\n",
         "count 4\nkey 1 0 0 0 200\nkey 2 95 180 0 210\nkey 3 200 230 0 0\nkey 4 300 0 0 200\n",
         "4", "0", "0 0 0 200", "1"},
        {"delete by name", "rclick 95 40 choose Delete\n",
         "count 3\nkey 1 0 0 0 200\nkey 2 200 230 0 0\nkey 3 300 255 255 0\n", "2", "0",
         "empty", "1"},
        // Colours as people write them; the last one stays. A word "#..."
        // in the list is a colour, "# ..." starts the comment.
        {"colours as people write them",
         "rclick 95 40 choose edit settings colours #ff8800 orange 10,20,30 # a comment\n",
         "count 4\nkey 1 0 0 0 200\nkey 2 95 10 20 30\nkey 3 200 230 0 0\nkey 4 300 255 255 0\n",
         "2", "2", "empty", "4"},
        // The Windows word keeps its order, blue in the high byte.
        {"the Windows word", "rclick 95 40 choose \"Edit Settings...\" colours 0x00FF8800\n",
         "count 4\nkey 1 0 0 0 200\nkey 2 95 0 136 255\nkey 3 200 230 0 0\nkey 4 300 255 255 0\n",
         "2", "2", "empty", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Result r = Edit(dir, c.script, {"--snapshot", "e.png"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Keys(r), c.keys);
        EXPECT_EQ(Printed(r, "menukey"), c.menukey);
        EXPECT_EQ(Printed(r, "selected"), c.selected);
        EXPECT_EQ(Printed(r, "clipboard"), c.clipboard);
        EXPECT_EQ(Printed(r, "notified"), c.notified);
        EXPECT_EQ(r.err, "");
    }

    // The pasted colour is painted in the last marker.
    TempDir dir;
    ASSERT_EQ(Edit(dir, cases[0].script, {"--snapshot", "p.png"}).code, 0);
    EXPECT_EQ(Rgb(ReadPng(dir / "p.png"), 299, 40), "(0, 0, 200)");
}

TEST(AppEditor, DeleteIsRefusedWithTwoKeys)
{
    TempDir dir;
    WriteFile(dir / "two.TG", Words({2, 0, 1, 2, 3, 300, 4, 5, 6}));
    // The item is greyed: a person cannot choose it.
    const Result r = Edit(dir, "# two keys\nrclick 300 40 choose 40002\n",
                          {"--gradient", "two.TG", "--save", "out.TG"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("<stdin>:2: command 40002 is greyed in a popup menu"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("\"Delete Key #2\""), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(dir / "out.TG"));

    const Result shown = Edit(dir, "rclick 300 40 choose none\n", {"--gradient", "two.TG"});
    ASSERT_EQ(shown.code, 0) << shown.err;
    EXPECT_EQ(Keys(shown), "count 2\nkey 1 0 1 2 3\nkey 2 300 4 5 6\n");
}

TEST(AppEditor, TheGradientMenuLoadsSavesAndResets)
{
    TempDir dir;
    WriteFile(dir / "mine.TG", Words({3, 0, 9, 9, 9, 250, 1, 2, 3, 100, 4, 5, 6}));

    // Loaded in file order, unsorted; told to the host.
    const Result loaded = Edit(dir, "rclick 150 10 choose 40006 file mine.TG\n");
    ASSERT_EQ(loaded.code, 0) << loaded.err;
    EXPECT_EQ(Keys(loaded), "count 3\nkey 1 0 9 9 9\nkey 2 250 1 2 3\nkey 3 100 4 5 6\n");
    EXPECT_EQ(Printed(loaded, "notified"), "1");

    const Result cancelled = Edit(dir, "rclick 150 10 choose 40006 file cancel\n"
                                       "rclick 150 10 choose 40007 file cancel\n");
    ASSERT_EQ(cancelled.code, 0) << cancelled.err;
    EXPECT_EQ(Keys(cancelled), DEFAULT_KEYS);
    EXPECT_EQ(Printed(cancelled, "notified"), "0");

    // A name typed without an extension gets the dialog's "BLT"; the bytes
    // are those of --save and of gradient new.
    const Result saved = Edit(dir, "rclick 150 10 choose 40007 file default\n",
                              {"--save", "option.TG"});
    ASSERT_EQ(saved.code, 0) << saved.err;
    EXPECT_EQ(Printed(saved, "notified"), "0");
    EXPECT_EQ(ReadFile(dir / "default.BLT"), DEFAULT_FILE);
    EXPECT_EQ(ReadFile(dir / "option.TG"), DEFAULT_FILE);

    // Reset brings back the default gradient after other edits.
    const Result reset = Edit(dir, "rclick 150 10 choose 40006 file mine.TG\n"
                                   "down 50 40\n"
                                   "rclick 150 10 choose 40008\n");
    ASSERT_EQ(reset.code, 0) << reset.err;
    EXPECT_EQ(Keys(reset), DEFAULT_KEYS);
    EXPECT_EQ(Printed(reset, "notified"), "3");
}

// A file the reader refuses is told in a message box; the tool acknowledges
// it with OK and passes its text on. A save that cannot be put in place
// fails the run at its line, and the run's other outputs are not written.
TEST(AppEditor, MessageBoxesAreAcknowledgedAndTheirTextGoesToStandardError)
{
    TempDir dir;
    WriteFile(dir / "short.TG", Words({2, 0, 1, 2, 3}));
    const Result r =
        Edit(dir, "rclick 150 10 choose 40006 file short.TG\n", {"--save", "after.TG"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Keys(r), DEFAULT_KEYS);
    EXPECT_EQ(Printed(r, "notified"), "0");
    const std::vector<std::string> lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_EQ(lines[0].find("sombril: editor: <stdin>:1: message box \"Load Gradient\": "), 0u) << r.err;
    EXPECT_NE(lines[0].find("short.TG"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(dir / "after.TG"), DEFAULT_FILE);
}

TEST(AppEditor, AMenuSaveThatCannotBeWrittenFailsTheRun)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "taken.TG");
    const Result r = Sombril({"editor", "--events", "-", "--save", "after.TG"}, dir.Path(),
                             "paint\nrclick 150 10 choose 40007 file taken.TG\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "sombril: editor: <stdin>:2: cannot write taken.TG: Is a directory\n");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.TG"));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"taken.TG"});

#ifndef _WIN32
    // The map's own write fails (a full disk: its message box says so, and
    // the captured streams are cut by the same limit).
    TempDir full;
    RunOptions run;
    run.input = "rclick 150 10 choose 40007 file k.TG\n";
    run.fileSizeLimit = 16;
    const Result failed = Sombril({"editor", "--events", "-"}, full.Path(), run);
    EXPECT_EQ(failed.code, 1) << failed.err;
    EXPECT_EQ(full.Names(), std::vector<std::string>{});
#endif
}

TEST(AppEditor, TheRadioButtonsAndTheIntensityFieldAndSpinner)
{
    const struct {
        const char* name;
        const char* script;
        const char* function;
        const char* intensity;
        std::vector<std::string> undo;
        const char* notified;
    } cases[] = {
        {"a radio button records no undo step", "function vertical\nfunction diagonal\n",
         "diagonal", "1", {}, "2"},
        {"a typed value", "intensity 2.5\n", "horizontal", "2.5", {"Parameter Change"}, "1"},
        {"kept within the spinner's limits", "intensity 12\n", "horizontal", "10",
         {"Parameter Change"}, "1"},
        {"a spinner drag", "spin 2 3.75\n", "horizontal", "3.75", {"Parameter Change"}, "1"},
        {"a cancelled drag", "spin 2 3.75 cancel\n", "horizontal", "1", {}, "1"},
        {"two steps, the newest undone", "intensity 2.5\nspin 4\nundo\n", "horizontal", "2.5",
         {"Parameter Change"}, "2"},
        {"the radio buttons are not undone", "function cubic\nspin 0.5\nundo\n", "cubic", "1",
         {}, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Result r = Edit(dir, c.script);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Printed(r, "function"), c.function);
        EXPECT_EQ(Printed(r, "intensity"), c.intensity);
        EXPECT_EQ(UndoSteps(r), c.undo);
        EXPECT_EQ(Printed(r, "notified"), c.notified);
        EXPECT_EQ(Keys(r), DEFAULT_KEYS);
    }
}

TEST(AppEditor, ScriptsComeFromAFileWithCommentsAndCrLfLines)
{
    TempDir dir;
    WriteFile(dir / "edit.events", "# a key at 150, then its colour\r\n"
                                   "\r\n"
                                   "down 150 40   # pressed\r\n"
                                   "up 150 40\r\n"
                                   "rclick 150 45 choose 40005 colours 0x00FF00\r\n");
    const Result r = Sombril({"editor", "--events", "edit.events", "--print"}, dir.Path());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Printed(r, "key 3"), "150 0 255 0");
    EXPECT_EQ(Printed(r, "notified"), "4");

    WriteFile(dir / "edit.events", "down 150 40\n\nup 150\n");
    const Result wrong = Sombril({"editor", "--events", "edit.events"}, dir.Path());
    EXPECT_EQ(wrong.code, 2);
    EXPECT_EQ(wrong.err, "sombril: editor: edit.events:3: up needs X and Y\n");

    const Result missing = Sombril({"editor", "--events", "none.events"}, dir.Path());
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.err, "sombril: editor: --events: cannot read none.events: No such file or directory\n");
}

// Every wrong script stops the tool with exit 2 and the line and problem on
// standard error; nothing is printed, saved or drawn.
TEST(AppEditor, WrongScriptsFailNamingTheLine)
{
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        // What the reader refuses.
        {"paint\nfrob 1 2\n", "<stdin>:2: unknown event 'frob'"},
        {"down 1\n", "<stdin>:1: down needs X and Y"},
        {"down 1 x\n", "<stdin>:1: Y 'x' is not a whole number"},
        {"move 40000 1\n", "<stdin>:1: X 40000 is outside -32768-32767"},
        {"down 1 2 left\n", "<stdin>:1: unexpected 'left' after down X Y"},
        {"move 1 2 shift shift\n", "<stdin>:1: 'shift' is given twice"},
        {"up 1 2 3\n", "<stdin>:1: unexpected '3' after up"},
        {"rclick 1 2 choose 0\n", "<stdin>:1: choose: 0 is outside the command numbers 1-65535"},
        {"rclick 1 2 choose frob\n", "<stdin>:1: choose: 'frob' is no menu item; the names are "
                                     "edit settings, copy, paste, delete, load, save and reset"},
        {"rclick 1 2 choose edit\n", "<stdin>:1: choose: 'edit' is no menu item"},
        {"rclick 1 2 file\n", "<stdin>:1: rclick needs a file name or cancel after file"},
        {"rclick 1 2 colours reddish\n",
         "<stdin>:1: colours: 'reddish' is not a colour (#rrggbb, #rgb, r,g,b (0-255) or a CSS "
         "colour name, or the Windows word 0x00BBGGRR)"},
        // In a colour list a word "#..." is a colour, not a comment.
        {"rclick 1 2 colours #ff880\n", "<stdin>:1: colours: '#ff880' is not a colour"},
        {"rclick 1 2 colours 1,2,256\n", "<stdin>:1: colours: '1,2,256': 256 is outside 0-255"},
        {"rclick 1 2 colours 0x100000000\n", "<stdin>:1: colours: '0x100000000' is not a colour"},
        {"rclick 1 2 choose none choose none\n", "<stdin>:1: 'choose' is given twice"},
        {"rclick 1 2 file \"a b\n", "<stdin>:1: a quoted word has no closing quote"},
        {"function Vertical\n", "<stdin>:1: function: 'Vertical' is none of"},
        {"intensity 1 2\n", "<stdin>:1: unexpected '2' after intensity"},
        {"intensity nan\n", "<stdin>:1: intensity: 'nan' is not a finite number"},
        {"spin cancel\n", "<stdin>:1: spin needs at least one value"},
        {"undo now\n", "<stdin>:1: unexpected 'now' after undo"},
        {"page\n", "<stdin>:1: page needs a page number"},
        {"page 0\n", "<stdin>:1: page: '0' is not a page number (1-8)"},
        {"close 9\n", "<stdin>:1: close: '9' is not a page number (1-8)"},
        {"page two\n", "<stdin>:1: page: 'two' is not a page number (1-8)"},
        {"page 2 3\n", "<stdin>:1: unexpected '3' after page"},
        {"rclick 95 40 choose 40005 colours 0xFF cancel 0x1\n",
         "<stdin>:1: unexpected '0x1' after rclick X Y"},
        // Pages that cannot be used.
        {"close 2\n", "<stdin>:1: page 2 is not open"},
        {"page 2\nclose 2\nclose 2\n", "<stdin>:3: page 2 is closed"},
        {"page 2\nclose 2\npage 2\n", "<stdin>:3: page 2 is closed"},
        {"page 2\nclose 2\npaint\n", "<stdin>:3: page 2 is closed"},
        {"close 1\ndown 150 40\n", "<stdin>:2: page 1 is closed"},
        {"page 2\nclose 2\n", "--snapshot: page 2 is closed"},
        // Asked but not answered.
        {"down 1 40\nrclick 150 10\n",
         "<stdin>:2: a popup menu (\"Load Gradient\" 40006, \"Save Gradient\" 40007, separator, "
         "\"Reset\" 40008) was shown but no answer was given for it"},
        {"rclick 150 10 choose 40006\n",
         "<stdin>:1: an open file dialog \"Load Gradient File..\" was shown but no answer was "
         "given for it"},
        {"rclick 95 40 choose 40005\n",
         "<stdin>:1: colour dialog \"Choose Key Color\" was shown but no answer was given"},
        // Answered but not asked.
        {"rclick 150 40 choose 40009\n",
         "<stdin>:1: 'choose 40009' was given but no popup menu was shown"},
        {"rclick 150 10 choose 40008 file x.TG\n",
         "<stdin>:1: 'file x.TG' was given but no file dialog was shown"},
        {"rclick 95 40 choose 40009 colours 0xFF\n",
         "<stdin>:1: 'colours 0x000000FF' was given but no colour dialog was shown"},
        // Answers the call cannot take.
        {"rclick 150 10 choose 40010\n", "<stdin>:1: command 40010 is not an item of a popup menu"},
        {"rclick 150 10 choose 40006 file none.TG\n",
         "<stdin>:1: an open file dialog \"Load Gradient File..\" refuses"},
        {"undo\n", "<stdin>:1: there is nothing to undo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        TempDir dir;
        const Result r = Edit(dir, c.script, {"--save", "s.TG", "--snapshot", "s.png"});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.find(std::string("sombril: editor: ") + c.error), 0u) << r.err;
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(dir.Names().empty());
    }
}

// A name the file dialogs refuse is told by what it names, quoted short and
// escaped; a name longer than the dialog takes, which the map would ignore
// without a word, is an error.
TEST(AppEditor, TheFileDialogsTellWhatTheyRefuse)
{
    const std::string load = "rclick 150 10 choose 40006 file ";
    const std::string refuses = "<stdin>:1: an open file dialog \"Load Gradient File..\" refuses ";
    // Folders deep enough for a full path longer than the dialog's buffer.
    const std::string deep = std::string(200, 'a') + "/" + std::string(200, 'b') + "/" +
                             std::string(200, 'c');
    const struct {
        const char* label;
        std::string script;
        std::string error;
    } cases[] = {
        // Named with an extension, which the dialog would add otherwise.
        {"a folder", load + "sub.TG\n", refuses + "\"sub.TG\": it is a folder, not a file"},
#ifndef _WIN32
        {"a device", load + "null.TG\n", refuses + "\"null.TG\": it is a device, not a file"},
#endif
        {"a name of 100,000 characters", load + std::string(100000, 'n') + "\n",
         refuses + "\"" + std::string(40, 'n') + "...\": the file does not exist"},
        {"an escape character", load + "a\x1b[31mb.TG\n",
         refuses + "\"a\\x1B[31mb.TG\": the file does not exist"},
        {"a save name longer than the dialog takes",
         "rclick 150 10 choose 40007 file " + deep + "/x.TG\n",
         "<stdin>:1: 'file " + deep.substr(0, 35) + "...' is "},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::filesystem::create_directory(dir / "sub.TG");
        std::filesystem::create_directories(dir / deep);
#ifndef _WIN32
        std::filesystem::create_symlink("/dev/null", dir / "null.TG");
#endif
        const Result r = Edit(dir, c.script, {"--save", "s.TG"});
        EXPECT_EQ(r.code, 2) << c.label;
        EXPECT_EQ(r.err.find("sombril: editor: " + c.error), 0u) << c.label << "\n" << r.err;
        EXPECT_EQ(Lines(r.err).size(), 1u) << c.label << "\n" << r.err;
        EXPECT_LT(r.err.size(), 300u) << c.label;
        EXPECT_FALSE(Exists(dir / "s.TG")) << c.label;
    }
}

// A coordinate out of range may be written with any number of leading zeros;
// the message shows it shortened, as every word of a script, so that a long
// line still makes one short message (found by fuzzing the reader).
TEST(AppEditor, AnOutOfRangeCoordinateIsShownShortened)
{
    TempDir dir;
    const Result r = Edit(dir, "down 1 " + std::string(600, '0') + "40000\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "sombril: editor: <stdin>:1: Y " + std::string(40, '0') +
                         "... is outside -32768-32767\n");
}

TEST(AppEditor, OutputsThatCannotBeWrittenFailTheWork)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_directory(dir / "folder/inside");
    const Result save = Sombril({"editor", "--save", "folder"}, dir.Path());
    EXPECT_EQ(save.code, 1);
    EXPECT_NE(save.err.find("folder"), std::string::npos) << save.err;
    const Result snapshot = Sombril({"editor", "--snapshot", "none/e.png"}, dir.Path());
    EXPECT_EQ(snapshot.code, 1);
    EXPECT_EQ(snapshot.err, "sombril: editor: cannot write none/e.png: No such file or directory\n");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"folder"});
}

// The editor's files, its options' and those a script answers the file
// dialogs with, take a path in each form the system takes.
TEST(AppEditor, PathsInEveryForm)
{
    const std::vector<std::vector<std::string>> commands = {
        {"editor", "--gradient", "@g.TG", "--events", "@ev.txt", "--print", "--save", "@e.TG",
         "--snapshot", "@e.png", "--save-scene", "@s.scene"},
    };
    std::vector<FormRun> runs =
        RunInEveryPathForm(commands, [](const TempDir& dir, const PathOf& path) {
            WriteFile(dir / "g.TG", Words({2, 0, 1, 2, 3, 300, 4, 5, 6}));
            WriteFile(dir / "loaded.TG", DEFAULT_FILE);
            WriteFile(dir / "ev.txt", "rclick 150 10 choose 40007 file " + path("menu.TG") +
                                          "\nrclick 150 10 choose 40006 file " +
                                          path("loaded.TG") + "\n");
        });
    ASSERT_EQ(runs[0].results.size(), 1u);
    EXPECT_EQ(Keys(runs[0].results[0]), DEFAULT_KEYS);
    EXPECT_EQ(runs[0].files.at("menu.TG"), Words({2, 0, 1, 2, 3, 300, 4, 5, 6}));
    EXPECT_EQ(runs[0].files.at("e.TG"), DEFAULT_FILE);
    // ev.txt names the paths of its form; the rest is the same in all.
    std::vector<FormRun> rest = runs;
    for (FormRun& run : rest)
        run.files.erase("ev.txt");
    ExpectEveryFormAsTheFirst(rest, commands);
}

} // namespace
} // namespace sombril_test
