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

    // Gradient files and the sources of an import: each command prints, and
    // writes, what it does for the file named.
    ASSERT_EQ(Sombril({"gradient", "new", "-o", "g.TG", "--key", "0", "navy", "--key", "300",
                       "gold"},
                      dir.Path())
                  .code,
              0);
    WriteFile(dir / "g.css", "linear-gradient(navy, gold)");
    const struct {
        std::vector<std::string> named, dashed; // FILE, then - for it
        std::string input;                      // the bytes given for -
    } readers[] = {
        {{"gradient", "show", "g.TG"}, {"gradient", "show", "-"}, "g.TG"},
        {{"gradient", "check", "g.TG"}, {"gradient", "check", "-"}, "g.TG"},
        {{"gradient", "export", "g.TG", "--format", "css", "-o", "out"},
         {"gradient", "export", "-", "--format", "css", "-o", "out"},
         "g.TG"},
        {{"gradient", "reverse", "g.TG", "-o", "out"}, {"gradient", "reverse", "-", "-o", "out"},
         "g.TG"},
        {{"gradient", "plot", "g.TG", "-o", "out.png"}, {"gradient", "plot", "-", "-o", "out.png"},
         "g.TG"},
        {{"eval", "--gradient", "g.TG", "0.5", "0.5"}, {"eval", "--gradient", "-", "0.5", "0.5"},
         "g.TG"},
        {{"gradient", "import", "g.css", "-o", "out"},
         {"gradient", "import", "-", "--format", "css", "-o", "out"}, "g.css"},
    };
    for (const auto& c : readers) {
        const std::string label = c.named[0] + " " + c.named[1];
        std::vector<std::string> named = c.named, dashed = c.dashed;
        for (auto* args : {&named, &dashed})
            for (std::string& a : *args)
                if (a == "out")
                    a = args == &named ? "named.out" : "dashed.out";
        const Result fromFile = Sombril(named, dir.Path());
        const Result fromStdin = Sombril(dashed, dir.Path(), ReadFile(dir / c.input));
        EXPECT_EQ(fromFile.code, 0) << label << "\n" << fromFile.err;
        EXPECT_EQ(fromStdin.code, 0) << label << "\n" << fromStdin.err;
        EXPECT_EQ(fromStdin.out, fromFile.out) << label;
        EXPECT_EQ(ReadFile(dir / "dashed.out"), ReadFile(dir / "named.out")) << label;
    }
    const Result notKeys = Sombril({"gradient", "show", "-"}, dir.Path(), "xy");
    EXPECT_EQ(notKeys.code, 2);
    EXPECT_EQ(notKeys.err.rfind("sombril: gradient show: <stdin>: ", 0), 0u) << notKeys.err;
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
        {{"eval", "--gradient", "-"},
         "sombril: eval: --gradient: - is standard input, already read by the points"},
        {{"editor", "--gradient", "-", "--events", "-"},
         "sombril: editor: --events: - is standard input, already read by --gradient"},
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
