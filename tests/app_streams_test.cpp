// "-" for every file argument: standard input for what is read, standard
// output for what is written; and the runs where one stream would carry
// two things, refused before anything is read or written.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/run.h"

namespace sombril_test {
namespace {

// A command that writes one file, "OUT" standing for its path.
struct Writer {
    const char* label;
    std::vector<std::string> command;
};

std::vector<std::string> With(std::vector<std::string> args, const std::string& out)
{
    for (std::string& a : args)
        if (a == "OUT")
            a = out;
    return args;
}

// Each writer's bytes on standard output are those it writes to a file,
// and nothing else is printed there.
TEST(AppStreams, DashWritesEachOutputToStandardOutput)
{
    const Writer writers[] = {
        {"render -o", {"render", "--size", "4", "-o", "OUT"}},
        {"render --viewport -o", {"render", "--viewport", "--size", "4", "-o", "OUT"}},
        {"render --save-scene", {"render", "--size", "2", "--save-scene", "OUT", "-o", "x.png"}},
        {"editor --save", {"editor", "--function", "radial", "--save", "OUT"}},
        {"editor --snapshot", {"editor", "--snapshot", "OUT"}},
        {"editor --save-scene", {"editor", "--intensity", "2", "--save-scene", "OUT"}},
        {"gradient new -o", {"gradient", "new", "-o", "OUT", "--key", "0", "red"}},
        {"gradient export -o", {"gradient", "export", "g.TG", "--format", "css", "-o", "OUT"}},
    };
    for (const Writer& w : writers) {
        TempDir dir;
        ASSERT_EQ(Sombril({"gradient", "new", "-o", "g.TG"}, dir.Path()).code, 0);
        const Result named = Sombril(With(w.command, "named.png"), dir.Path());
        ASSERT_EQ(named.code, 0) << w.label << "\n" << named.err;
        const Result dashed = Sombril(With(w.command, "-"), dir.Path());
        EXPECT_EQ(dashed.code, 0) << w.label << "\n" << dashed.err;
        EXPECT_EQ(dashed.err, "") << w.label;
        EXPECT_TRUE(dashed.out == ReadFile(dir / "named.png")) << w.label;
        EXPECT_FALSE(Exists(dir / "-")) << w.label;
    }
}

// What is read from standard input answers as the same file read by name.
TEST(AppStreams, DashReadsEachInputFromStandardInput)
{
    TempDir dir;
    ASSERT_EQ(Sombril({"eval", "--function", "radial", "--intensity", "1.5", "--save-scene",
                       "s.scene", "0", "0"},
                      dir.Path())
                  .code,
              0);
    const std::string scene = ReadFile(dir / "s.scene");
    const Result named = Sombril({"eval", "--scene", "s.scene", "0.3", "0.3"}, dir.Path());
    const Result dashed = Sombril({"eval", "--scene", "-", "0.3", "0.3"}, dir.Path(), scene);
    EXPECT_EQ(dashed.code, 0) << dashed.err;
    EXPECT_EQ(dashed.out, named.out);
    // A further page's map comes from the same bytes, read once.
    WriteFile(dir / "pages.events", "page 2\npaint\n");
    const Result pages =
        Sombril({"editor", "--scene", "-", "--events", "pages.events", "--print"}, dir.Path(), scene);
    EXPECT_EQ(pages.code, 0) << pages.err;
    const std::vector<std::string> lines = Lines(pages.out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "intensity 1.5"), 2) << pages.out;
    // A refusal names standard input.
    const Result bad = Sombril({"eval", "--scene", "-", "0", "0"}, dir.Path(), "not a scene");
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.err.rfind("sombril: eval: <stdin>: ", 0), 0u) << bad.err;
}

TEST(AppStreams, OneStreamCarriesOneThing)
{
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"eval", "--save-scene", "-", "0", "0"},
         "sombril: eval: --save-scene: - is standard output, already used by the answers"},
        {{"eval", "--scene", "-"},
         "sombril: eval: --scene: - is standard input, already read by the points"},
        {{"editor", "--print", "--save", "-"},
         "sombril: editor: --save: - is standard output, already used by --print"},
        {{"editor", "--scene", "-", "--events", "-"},
         "sombril: editor: --events: - is standard input, already read by --scene"},
        {{"render", "--save-scene", "-", "-o", "-"},
         "sombril: render: -o: - is standard output, already used by --save-scene"},
        // The library is opened as the host opens it, from a file.
        {{"eval", "--plugin", "-", "0", "0"},
         "sombril: eval: --plugin: -: the library is opened from a file as the host opens it, "
         "not read from standard input; give its path"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const Result r = Sombril(c.args, dir.Path());
        EXPECT_EQ(r.code, 2) << c.err;
        EXPECT_EQ(r.out, "") << c.err;
        EXPECT_EQ(Lines(r.err)[0], c.err);
        EXPECT_TRUE(dir.Names().empty()) << c.err;
    }
}

} // namespace
} // namespace sombril_test
