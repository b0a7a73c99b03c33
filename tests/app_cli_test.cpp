// The tool's command line as scripts see it: help, version, exit codes and
// where usage errors are told.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/paths.h"
#include "app/run.h"

namespace sombril_test {
namespace {

TEST(AppCli, HelpAndVersionGoToStandardOutputWithExitZero)
{
    TempDir dir;
    const Result help = Sombril({"--help"}, dir.Path());
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("Usage: sombril"), std::string::npos);
    for (const char* command : {"eval", "render", "gradient"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    EXPECT_EQ(help.err, "");

    for (const char* command : {"eval", "render", "gradient"}) {
        const Result r = Sombril({command, "--help"}, dir.Path());
        EXPECT_EQ(r.code, 0) << command;
        EXPECT_NE(r.out.find(std::string("Usage: sombril ") + command), std::string::npos)
            << r.out;
    }
    const Result map = Sombril({"render", "--help"}, dir.Path());
    for (const char* option : {"--gradient", "--function", "--intensity", "--time",
                               "--particle-age", "--particle-life", "--particle-size", "--scene",
                               "--save-scene", "--plugin", "--size", "--mono", "--viewport",
                               "--shape", "-o"})
        EXPECT_NE(map.out.find(option), std::string::npos) << option;

    const Result version = Sombril({"--version"}, dir.Path());
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("sombril ", 0), 0u) << version.out;
    EXPECT_EQ(Lines(version.out).size(), 1u);
}

// Every usage error exits 2, says on stderr which argument is wrong, prints
// nothing on stdout and writes nothing.
TEST(AppCli, UsageErrorsExitTwoNamingTheArgument)
{
    struct Case {
        std::vector<std::string> args;
        const char* named; // a text the message must hold
    };
    const Case cases[] = {
        {{}, "a command is required"},
        {{"paint"}, "unknown command 'paint'"},
        {{"eval", "--colour", "0", "0"}, "--colour"},
        {{"eval", "0.5"}, "pairs"},
        {{"eval", "0.5", "x"}, "argument 2: 'x'"},
        {{"eval", "0.5", "0.5f"}, "'0.5f'"},
        {{"eval", "--intensity", "one", "0", "0"}, "--intensity: 'one'"},
        {{"eval", "--intensity"}, "--intensity"},
        {{"eval", "--time", "1.5", "0", "0"}, "--time: '1.5'"},
        {{"eval", "--time", "4294967296", "0", "0"}, "--time: '4294967296'"},
        {{"eval", "--particle-age", "x", "0", "0"}, "--particle-age: 'x'"},
        {{"eval", "--particle-size", "", "0", "0"}, "--particle-size"},
        {{"eval", "--function", "spiral", "0", "0"}, "spiral"},
        {{"eval", "--mono", "--bump", "0", "0"}, "--bump"},
        {{"render", "--size", "0"}, "--size: 0"},
        {{"render", "--size", "big"}, "--size: 'big'"},
        {{"render", "--mono", "--viewport"}, "--viewport"},
        {{"render", "--shape", "cube"}, "cube"},
        {{"render", "--viewport", "--shape", "sphere"}, "--shape sphere"},
        {{"gradient"}, "gradient: a command is required"},
        {{"gradient", "show"}, "file"},
        {{"gradient", "new"}, "--output"},
        {{"gradient", "new", "-o", "g.TG", "--key", "0", "0", "0"}, "--key"},
        {{"gradient", "new", "-o", "g.TG", "--key", "0", "0", "0", "x"}, "'x'"},
        {{"eval", "--plugin", "missing.dlt", "0", "0"}, "missing.dlt"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const Result r = Sombril(c.args, dir.Path());
        std::string line;
        for (const std::string& a : c.args)
            line += " " + a;
        EXPECT_EQ(r.code, 2) << line << "\n" << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << line << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("sombril: ", 0), 0u) << line << "\n" << r.err;
        EXPECT_EQ(r.out, "") << line;
        EXPECT_TRUE(dir.Names().empty()) << line;
    }
}

// Negative numbers are values, wherever they stand.
TEST(AppCli, NegativeNumbersAreValues)
{
    TempDir dir;
    const Result r = Sombril({"eval", "--intensity", "-1", "-0.5", "0.25", "-.5", "-1e-1"},
                             dir.Path());
    ASSERT_EQ(r.code, 0) << r.err;
    // Both points lie below the first key: its colour, times -1.
    EXPECT_EQ(r.out, "-0 -0 -0.784313798 -1\n-0 -0 -0.784313798 -1\n");

    const Result key = Sombril(
        {"gradient", "new", "-o", "g.TG", "--key", "-5", "0", "-1", "0"}, dir.Path());
    ASSERT_EQ(key.code, 0) << key.err;
    EXPECT_EQ(Sombril({"gradient", "show", "g.TG"}, dir.Path()).out, "count 1\nkey 1 -5 0 -1 0\n");
}

// The library is looked for next to the tool; --plugin names another. A
// tool without its library cannot work (exit 1), and says where it looked.
TEST(AppCli, PluginNextToTheToolOrNamed)
{
    TempDir dir;
    const std::string tool = dir / "sombril";
    std::filesystem::copy_file(SombrilPath(), tool);
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
#ifdef _WIN32
    // There the tool is its program and the stand-in host's DLL, which the
    // system looks for beside the program.
    std::filesystem::copy_file(std::filesystem::path(SombrilPath()).parent_path() / "sombril_host.dll",
                               dir / "sombril_host.dll");
#endif
    const std::string library =
        (std::filesystem::path(SombrilPath()).parent_path() / "tov_sombril.dlt").string();

    const Result alone = RunProgram(tool, {"eval", "0.5", "0.5"}, dir.Path(), "");
    EXPECT_EQ(alone.code, 1);
    EXPECT_NE(alone.err.find(dir / "tov_sombril.dlt"), std::string::npos) << alone.err;
    EXPECT_EQ(alone.out, "");

    const Result named =
        RunProgram(tool, {"eval", "--plugin", library, "0.5", "0.5"}, dir.Path(), "");
    EXPECT_EQ(named.code, 0) << named.err;
    EXPECT_EQ(named.out, "0.807843208 0 0.392156899 1\n");

    // Something that is no plug-in library.
    WriteFile(dir / "fake.dlt", "not a library");
    const Result fake =
        RunProgram(tool, {"eval", "--plugin", "fake.dlt", "0.5", "0.5"}, dir.Path(), "");
    EXPECT_EQ(fake.code, 2);
    EXPECT_NE(fake.err.find("fake.dlt"), std::string::npos) << fake.err;

    std::filesystem::copy_file(library, dir / "tov_sombril.dlt");
    const Result beside = RunProgram(tool, {"eval", "0.5", "0.5"}, dir.Path(), "");
    EXPECT_EQ(beside.code, 0) << beside.err;
    EXPECT_EQ(beside.out, named.out);
}

// Every word that names a file, an option's value or an argument, takes a
// path in each form the system takes, and reads or writes the file it
// names: "/x" is a path, not an option, on Windows too.
TEST(AppCli, PathsInEveryForm)
{
    const std::vector<std::vector<std::string>> commands = {
        {"gradient", "new", "-o", "@g.TG", "--key", "0", "10", "20", "30", "--key", "300", "200",
         "100", "0"},
        {"gradient", "show", "@g.TG"},
        {"gradient", "check", "@g.TG"},
        {"eval", "--plugin", "@lib.dlt", "--gradient", "@g.TG", "--function", "radial",
         "--save-scene", "@s.scene", "0.25", "0.75"},
        {"eval", "--scene", "@s.scene", "0.25", "0.75"},
        {"render", "--size", "8", "--scene", "@s.scene", "-o", "@r.png"},
    };
    const std::string library =
        (std::filesystem::path(SombrilPath()).parent_path() / "tov_sombril.dlt").string();
    const std::vector<FormRun> runs =
        RunInEveryPathForm(commands, [&library](const TempDir& dir, const PathOf&) {
            std::filesystem::copy_file(library, dir / "lib.dlt");
        });
    ASSERT_EQ(runs[0].results.size(), commands.size());
    EXPECT_EQ(runs[0].results[1].out, "count 2\nkey 1 0 10 20 30\nkey 2 300 200 100 0\n");
    EXPECT_EQ(runs[0].results[3].out, runs[0].results[4].out);
    EXPECT_EQ(runs[0].files.size(), 4u); // g.TG, lib.dlt, r.png, s.scene
    ExpectEveryFormAsTheFirst(runs, commands);
}

} // namespace
} // namespace sombril_test
