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

// Keys are written in the order given, unsorted and unchecked; a new file
// replaces an old one whole.
TEST(AppGradient, NewKeepsTheGivenKeysInOrder)
{
    TempDir dir;
    // The old file is longer than the 36 bytes that replace it, so writing over it without
    // truncating would leave a tail of x and fail the comparison.
    WriteFile(dir / "g.TG", std::string(1000, 'x'));
    const Result made = Sombril({"gradient", "new", "-o", "g.TG", "--key", "200", "1", "2", "3",
                                 "--key", "100", "300", "0", "-7"},
                                dir.Path());
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_EQ(ReadFile(dir / "g.TG"), Words({2, 200, 1, 2, 3, 100, 300, 0, -7}));
    EXPECT_EQ(Sombril({"gradient", "show", "g.TG"}, dir.Path()).out,
              "count 2\nkey 1 200 1 2 3\nkey 2 100 300 0 -7\n");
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
