// sombril gradient show|check|new. Gradient files refused wherever the tool
// reads them are in app_badinput_test.cpp.
#include <gtest/gtest.h>

#include "app/run.h"

namespace sombril_test {
namespace {

// Runs the gradient new, show and check commands in a temporary folder and compares exit codes,
// printed text and file bytes. A table is a count word followed by four words a key: position,
// red, green, blue. What new writes is read back through show, which numbers the keys from 1,
// while check also gets tables written by hand. Exit 1 stands for problems found or a failed
// write, exit 2 for bad arguments.
const char* const DEFAULT_SHOWN = "count 4\n"
                                  "key 1 0 0 0 200\n"
                                  "key 2 95 180 0 210\n"
                                  "key 3 200 230 0 0\n"
                                  "key 4 300 255 255 0\n";

TEST(AppGradient, NewWritesTheDefaultGradientAndShowReadsIt)
{
    TempDir dir;
    const Result made = Sombril({"gradient", "new", "-o", "default.TG"}, dir.Path());
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_EQ(made.out, "");
    EXPECT_EQ(ReadFile(dir / "default.TG"),
              Words({4, 0, 0, 0, 200, 95, 180, 0, 210, 200, 230, 0, 0, 300, 255, 255, 0}));
    // Seventeen words of four bytes: the count and four keys of four words.
    EXPECT_EQ(ReadFile(dir / "default.TG").size(), 68u);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"default.TG"});

    const Result shown = Sombril({"gradient", "show", "default.TG"}, dir.Path());
    EXPECT_EQ(shown.code, 0);
    EXPECT_EQ(shown.out, DEFAULT_SHOWN);

    EXPECT_EQ(Sombril({"gradient", "check", "default.TG"}, dir.Path()).code, 0);
}

// A table that `gradient check` refuses is refused by `gradient new` too,
// naming the first problem, and nothing is written; --unchecked writes the
// keys in the order given, unsorted and unchecked. A new file replaces an
// old one whole.
TEST(AppGradient, NewRefusesWhatCheckRefusesUnlessUnchecked)
{
    TempDir dir;
    WriteFile(dir / "g.TG", std::string(1000, 'x'));
    const std::vector<std::string> args{"gradient", "new", "-o", "g.TG", "--key", "200", "1",
                                        "2", "3", "--key", "100", "300", "0", "-7"};
    const Result refused = Sombril(args, dir.Path());
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(refused.err, "sombril: gradient new: --key 2: position 100 is before key 1's "
                           "position 200; 'gradient check' refuses such a table (--unchecked "
                           "writes it all the same)\n");
    EXPECT_EQ(ReadFile(dir / "g.TG"), std::string(1000, 'x'));

    std::vector<std::string> unchecked = args;
    unchecked.push_back("--unchecked");
    const Result made = Sombril(unchecked, dir.Path());
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_EQ(ReadFile(dir / "g.TG"), Words({2, 200, 1, 2, 3, 100, 300, 0, -7}));
    EXPECT_EQ(Sombril({"gradient", "show", "g.TG"}, dir.Path()).out,
              "count 2\nkey 1 200 1 2 3\nkey 2 100 300 0 -7\n");
    EXPECT_EQ(Sombril({"gradient", "check", "g.TG"}, dir.Path()).code, 1);
}

// A key's colour in each form a person writes one, or as three channels.
TEST(AppGradient, NewTakesColoursAsPeopleWriteThem)
{
    const struct {
        const char* colour;
        const char* shown; // R G B
    } forms[] = {
        {"#ff8800", "255 136 0"},  // #rrggbb: red first, unlike the Windows word
        {"#F80", "255 136 0"},     // #rgb: each digit doubled; hex in any case
        {"10,20,30", "10 20 30"},  // r,g,b in 0-255
        {"0,0,255", "0 0 255"},    // the ends of the range
        {"orange", "255 165 0"},   // a CSS name
        {"RebeccaPurple", "102 51 153"}, // in any case
    };
    TempDir dir;
    for (const auto& f : forms) {
        const Result r = Sombril({"gradient", "new", "-o", "g.TG", "--key", "0", f.colour,
                                  "--key", "300", "0", "0", "0"},
                                 dir.Path());
        ASSERT_EQ(r.code, 0) << f.colour << "\n" << r.err;
        EXPECT_EQ(Lines(Sombril({"gradient", "show", "g.TG"}, dir.Path()).out)[1],
                  std::string("key 1 0 ") + f.shown)
            << f.colour;
    }

    const struct {
        const char* colour;
        const char* why;
    } bad[] = {
        {"#ff880", "'#ff880' is not a colour (#rrggbb, #rgb, r,g,b (0-255) or a CSS colour name)"},
        {"0x0088ff", "'0x0088ff' is not a colour (#rrggbb, #rgb, r,g,b (0-255) or a CSS colour name)"},
        {"1,2,300", "'1,2,300': 300 is outside 0-255"},
        {"1,2", "'1,2' is not a colour (#rrggbb, #rgb, r,g,b (0-255) or a CSS colour name)"},
        {"transparent", "'transparent' is not a colour (#rrggbb, #rgb, r,g,b (0-255) or a CSS colour name)"},
        {"bluish", "'bluish' is not a colour (#rrggbb, #rgb, r,g,b (0-255) or a CSS colour name)"},
    };
    for (const auto& b : bad) {
        TempDir empty;
        const Result r = Sombril({"gradient", "new", "-o", "g.TG", "--key", "0", b.colour}, empty.Path());
        EXPECT_EQ(r.code, 2) << b.colour;
        EXPECT_EQ(r.err, std::string("sombril: gradient new: --key 1: ") + b.why + "\n");
        EXPECT_TRUE(empty.Names().empty()) << b.colour;
    }
}

TEST(AppGradient, CheckReportsEachProblemOnItsOwnLine)
{
    TempDir dir;
    // Each key is compared with the one just before it, not with the highest so far: key 4 at 301
    // ties with key 3 and gets no line, though key 2 stands at 302.
    WriteFile(dir / "bad.TG", Words({4, 0, 0, 0, 0,       // fine
                                     302, 0, 256, 0,      // position and green too high
                                     301, -1, 0, 0,       // before key 2; red below 0
                                     301, 255, 255, 255})); // fine: 301 is allowed
    const Result r = Sombril({"gradient", "check", "bad.TG"}, dir.Path());
    EXPECT_EQ(r.code, 1);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(lines[0], "bad.TG: key 2: position 302 is outside 0-301");
    EXPECT_EQ(lines[1], "bad.TG: key 2: green 256 is outside 0-255");
    EXPECT_EQ(lines[2], "bad.TG: key 3: position 301 is before key 2's position 302");
    EXPECT_EQ(lines[3], "bad.TG: key 3: red -1 is outside 0-255");

    WriteFile(dir / "empty-table.TG", Words({0}));
    const Result empty = Sombril({"gradient", "check", "empty-table.TG"}, dir.Path());
    EXPECT_EQ(empty.code, 0);
    EXPECT_EQ(empty.out, "");
}

TEST(AppGradient, NewIntoAMissingFolderFailsAndLeavesNothing)
{
    TempDir dir;
    const Result r = Sombril({"gradient", "new", "-o", "nowhere/g.TG"}, dir.Path());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("nowhere/g.TG"), std::string::npos) << r.err;
    // Neither the file nor the folder it names may be created.
    EXPECT_TRUE(dir.Names().empty());

    // Too many keys for a table is bad input.
    std::vector<std::string> args{"gradient", "new", "-o", "g.TG"};
    // One key more than the 499 a table can hold; the message must give that limit.
    for (int i = 0; i < 500; ++i)
        args.insert(args.end(), {"--key", "0", "0", "0", "0"});
    const Result many = Sombril(args, dir.Path());
    EXPECT_EQ(many.code, 2);
    EXPECT_NE(many.err.find("499"), std::string::npos) << many.err;
    EXPECT_TRUE(dir.Names().empty());
}

} // namespace
} // namespace sombril_test

namespace sombril_test {
namespace {

#ifndef _WIN32
// On a terminal that takes colour, show draws the gradient after its keys:
// two rows of cells in the map's colours (here 11 cells, positions 0, 30,
// ..., 300), then a mark under each key. Anywhere else, or told not to, the
// keys alone. Red to 150 and blue from 151: cells 0-5 red, 6-10 blue.
TEST(AppGradient, ShowDrawsTheGradientOnAColourTerminal)
{
    TempDir dir;
    ASSERT_EQ(Sombril({"gradient", "new", "-o", "d.TG", "--key", "0", "red", "--key", "150",
                       "red", "--key", "151", "blue", "--key", "300", "blue"},
                      dir.Path())
                  .code,
              0);
    const std::string shown = Sombril({"gradient", "show", "d.TG"}, dir.Path()).out;
    std::string row;
    for (int x = 0; x <= 10; ++x)
        row += x <= 5 ? "\033[48;2;255;0;0m " : "\033[48;2;0;0;255m ";
    row += "\033[0m\n";
    // Keys at 0, 150, 151 and 300: cells 0, 5, 5 (5.03 rounded) and 10.
    const std::string strip = row + row + "^    ^    ^\n";

    const struct {
        const char* label;
        bool terminal;
        std::vector<std::string> environment;
        bool drawn;
    } cases[] = {
        {"a terminal", true, {"TERM=xterm-256color", "COLUMNS=11", "NO_COLOR"}, true},
        {"NO_COLOR set", true, {"TERM=xterm-256color", "COLUMNS=11", "NO_COLOR=1"}, false},
        {"NO_COLOR empty counts as unset", true, {"TERM=xterm", "COLUMNS=11", "NO_COLOR="}, true},
        {"a dumb terminal", true, {"TERM=dumb", "COLUMNS=11", "NO_COLOR"}, false},
        {"no TERM", true, {"TERM", "COLUMNS=11", "NO_COLOR"}, false},
        {"a file", false, {"TERM=xterm-256color", "COLUMNS=11", "NO_COLOR"}, false},
    };
    for (const auto& c : cases) {
        RunOptions run;
        run.terminal = c.terminal;
        run.environment = c.environment;
        const Result r = Sombril({"gradient", "show", "d.TG"}, dir.Path(), run);
        EXPECT_EQ(r.code, 0) << c.label;
        EXPECT_EQ(r.out, shown + (c.drawn ? strip : std::string())) << c.label;
    }
}
#endif

// plot: the channels against position over a grid, the keys marked under
// the gradient's own colours. Pixels whose colour the layout fixes.
TEST(AppGradient, PlotDrawsTheChannelsAndMarksTheKeys)
{
    TempDir dir;
    ASSERT_EQ(Sombril({"gradient", "new", "-o", "d.TG"}, dir.Path()).code, 0);
    const Result r = Sombril({"gradient", "plot", "d.TG", "-o", "plot.png"}, dir.Path());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const Png png = ReadPng(dir / "plot.png");
    ASSERT_EQ(png.width, 321u);
    ASSERT_EQ(png.height, 306u);
    ASSERT_EQ(png.channels, 3);
    auto rgb = [&](uint32_t x, uint32_t y) {
        return std::to_string(png.At(x, y, 0)) + " " + std::to_string(png.At(x, y, 1)) + " " +
               std::to_string(png.At(x, y, 2));
    };
    const struct {
        uint32_t x, y;
        const char* colour;
        const char* why;
    } pixels[] = {
        {0, 0, "255 255 255", "the margin"},
        {10, 65, "0 0 220", "position 0: blue 200 is row 265 - 200"},
        {10, 265, "0 160 0", "position 0: red and green 0, green drawn over red"},
        // The map's lookup at 300 truncates to 254 (the compare strip shows it too).
        {310, 11, "0 160 0", "position 300: red and green 254, green drawn over red"},
        {310, 265, "0 0 220", "and blue 0"},
        {60, 15, "224 224 224", "the grid at position 50, value 250, far from every curve"},
        {105, 20, "160 160 160", "key 2's dashed line at 95, value 245"},
        {105, 290, "64 64 64", "key 2's mark"},
        {10, 272, "0 0 200", "the gradient's colour at 0"},
        {310, 287, "254 254 0", "and at 300"},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(rgb(p.x, p.y), p.colour) << p.why;

    // Only PNG names, and no plot written over the file it reads.
    EXPECT_EQ(Sombril({"gradient", "plot", "d.TG", "-o", "plot.jpg"}, dir.Path()).code, 2);
    EXPECT_EQ(Sombril({"gradient", "plot", "d.TG", "-o", "d.TG"}, dir.Path()).code, 2);
}

} // namespace
} // namespace sombril_test

namespace sombril_test {
namespace {

// reverse mirrors the keys (300 - p, in rising order) and twice gives the
// table back; a table it cannot mirror is refused, naming why.
TEST(AppGradient, ReverseMirrorsTheKeys)
{
    TempDir dir;
    ASSERT_EQ(Sombril({"gradient", "new", "-o", "d.TG"}, dir.Path()).code, 0);
    const Result r = Sombril({"gradient", "reverse", "d.TG", "-o", "r.TG"}, dir.Path());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(Sombril({"gradient", "show", "r.TG"}, dir.Path()).out,
              "count 4\nkey 1 0 255 255 0\nkey 2 100 230 0 0\nkey 3 205 180 0 210\n"
              "key 4 300 0 0 200\n");
    ASSERT_EQ(Sombril({"gradient", "reverse", "r.TG", "-o", "rr.TG"}, dir.Path()).code, 0);
    EXPECT_EQ(ReadFile(dir / "rr.TG"), ReadFile(dir / "d.TG"));

    const struct {
        std::vector<int32_t> words;
        const char* why;
    } refused[] = {
        {{2, 200, 0, 0, 0, 100, 0, 0, 0}, "key 2: position 100 is before key 1's position 200"},
        {{1, 301, 0, 0, 0}, "key 1: position 301 is beyond 300"},
        {{1, 0, 0, 256, 0}, "key 1: green 256 is outside 0-255"},
        {{0}, "no keys"},
    };
    for (const auto& c : refused) {
        WriteFile(dir / "bad.TG", Words(c.words));
        const Result bad = Sombril({"gradient", "reverse", "bad.TG", "-o", "out.TG"}, dir.Path());
        EXPECT_EQ(bad.code, 2) << c.why;
        EXPECT_EQ(bad.err, std::string("sombril: gradient reverse: bad.TG: ") + c.why +
                               "; gradient reverse takes a table of keys in order within 0-300 "
                               "and 0-255\n");
        EXPECT_FALSE(Exists(dir / "out.TG")) << c.why;
    }
}

// simplify and resample fit keys to a table's stops (one per key at
// POS/300, as export writes them) as an import fits them; the figures are
// the fit's own, told on standard error. A grey ramp needs two keys (the
// map's truncation puts the first at 2), a hard step two at neighbouring
// positions; the default gradient has none to spare.
TEST(AppGradient, SimplifyAndResampleFitTheTablesOwnStops)
{
    TempDir dir;
    const std::vector<std::vector<std::string>> tables = {
        {"ramp.TG", "0", "0,0,0", "150", "128,128,128", "300", "255,255,255"},
        {"step.TG", "0", "red", "150", "red", "150", "blue", "300", "blue"},
    };
    for (const auto& t : tables) {
        std::vector<std::string> args{"gradient", "new", "-o", t[0]};
        for (size_t i = 1; i < t.size(); i += 2)
            args.insert(args.end(), {"--key", t[i], t[i + 1]});
        ASSERT_EQ(Sombril(args, dir.Path()).code, 0) << t[0];
    }
    ASSERT_EQ(Sombril({"gradient", "new", "-o", "default.TG"}, dir.Path()).code, 0);

    const struct {
        std::vector<std::string> args;
        int code;
        const char* told; // standard error
        std::vector<int32_t> written;
    } cases[] = {
        {{"simplify", "ramp.TG"}, 0, "keys 2, max error 0.55\n",
         {2, 2, 2, 2, 2, 300, 255, 255, 255}},
        {{"simplify", "step.TG"}, 0, "keys 2, max error 0.00\n",
         {2, 149, 255, 0, 0, 150, 0, 0, 255}},
        // No shorter table within 0: the table as it was, and exit 1.
        {{"simplify", "default.TG", "--tolerance", "0"}, 1,
         "keys 4, max error 0.55\nsombril: gradient simplify: default.TG: no table of fewer "
         "keys stays within 0; wrote the table as it was, max error 0.55\n",
         {4, 0, 0, 0, 200, 95, 180, 0, 210, 200, 230, 0, 0, 300, 255, 255, 0}},
        {{"resample", "ramp.TG", "--keys", "1"}, 0, "keys 1, max error 50.03\n",
         {1, 139, 119, 119, 119}},
        {{"resample", "ramp.TG", "--keys", "3"}, 0, "keys 3, max error 0.38\n",
         {3, 1, 1, 1, 1, 85, 73, 73, 73, 300, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"gradient"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-o", "out.TG"});
        const Result r = Sombril(args, dir.Path());
        const std::string label = c.args[0] + " " + c.args[1];
        EXPECT_EQ(r.code, c.code) << label;
        EXPECT_EQ(r.out, "") << label;
        const std::string prefix = "sombril: gradient " + c.args[0] + ": ";
        EXPECT_EQ(r.err, prefix + c.told) << label;
        EXPECT_EQ(ReadFile(dir / "out.TG"), Words(c.written)) << label;
    }

    for (const char* n : {"0", "500"}) {
        const Result r = Sombril({"gradient", "resample", "ramp.TG", "-o", "x.TG", "--keys", n},
                                 dir.Path());
        EXPECT_EQ(r.code, 2) << n;
        EXPECT_EQ(r.err, std::string("sombril: gradient resample: --keys: ") + n +
                             " is outside 1-499\n");
    }
    EXPECT_FALSE(Exists(dir / "x.TG"));
}

} // namespace
} // namespace sombril_test
