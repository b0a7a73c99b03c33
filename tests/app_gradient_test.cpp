// sombril gradient show|check|new. Gradient files refused wherever the tool
// reads them are in app_badinput_test.cpp.
#include <gtest/gtest.h>

#include "app/run.h"

namespace sombril_test {
namespace {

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
    EXPECT_TRUE(dir.Names().empty());

    // Too many keys for a table is bad input.
    std::vector<std::string> args{"gradient", "new", "-o", "g.TG"};
    for (int i = 0; i < 500; ++i)
        args.insert(args.end(), {"--key", "0", "0", "0", "0"});
    const Result many = Sombril(args, dir.Path());
    EXPECT_EQ(many.code, 2);
    EXPECT_NE(many.err.find("499"), std::string::npos) << many.err;
    EXPECT_TRUE(dir.Names().empty());
}

} // namespace
} // namespace sombril_test
