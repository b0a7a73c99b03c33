// sombril gradient show|check|new, and gradient files refused wherever the
// tool reads them.
#include <gtest/gtest.h>

#include <filesystem>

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

// Keys are written in the order given, unsorted and unchecked; a new file
// replaces an old one whole.
TEST(AppGradient, NewKeepsTheGivenKeysInOrder)
{
    TempDir dir;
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

// Each bad file gives exit 2 and a message naming the file and the problem,
// from every command that reads gradient files; nothing is written.
TEST(AppGradient, BadFilesAreRefusedEverywhere)
{
    struct Bad {
        const char* name;
        std::string bytes; // written as a file unless the name is a folder or missing
        const char* problem;
    };
    const std::string key = Words({0, 1, 2, 3});
    const Bad cases[] = {
        {"truncated.TG", Words({2}) + key + "\x01\x02", "ends after 22 bytes"},
        {"count500.TG", Words({500}) + key, "key count 500 is outside 0-499"},
        {"count-1.TG", Words({-1}), "key count -1 is outside 0-499"},
        {"folder.TG", "", OnPlatform("Is a directory", "Permission denied")},
        {"missing.TG", "", "No such file or directory"},
        {"empty.TG", "", "empty"},
    };
    for (const Bad& b : cases) {
        TempDir dir;
        const std::string name = b.name;
        if (name == "folder.TG")
            std::filesystem::create_directory(dir / name);
        else if (name != "missing.TG")
            WriteFile(dir / name, b.bytes);
        const std::vector<std::string> before = dir.Names();
        const std::vector<std::vector<std::string>> commands = {
            {"gradient", "show", name},
            {"gradient", "check", name},
            {"eval", "--gradient", name, "0.5", "0.5"},
            {"render", "--gradient", name, "-o", "x.png"},
            {"eval", "--gradient", name, "--save-scene", "s.scene", "0.5", "0.5"},
        };
        for (const auto& args : commands) {
            const Result r = Sombril(args, dir.Path());
            EXPECT_EQ(r.code, 2) << name << " " << args[0] << " " << args[1];
            EXPECT_NE(r.err.find(name + ": "), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(b.problem), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "") << name << " " << args[0];
            EXPECT_EQ(dir.Names(), before) << name << " " << args[0];
        }
    }
}

// Bytes after the last key are ignored, as the reader takes files.
TEST(AppGradient, TrailingBytesAreIgnored)
{
    TempDir dir;
    WriteFile(dir / "long.TG", Words({1, 10, 20, 30, 40}) + "junk");
    const Result r = Sombril({"gradient", "show", "long.TG"}, dir.Path());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "count 1\nkey 1 10 20 30 40\n");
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
