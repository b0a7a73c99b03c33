// The tool's command line as scripts see it: help, version, exit codes and
// where usage errors are told.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/paths.h"
#include "app/run.h"

namespace sombril_test {
namespace {

// The commands a help lists under "Commands:".
std::vector<std::string> CommandsListed(const std::string& help)
{
    std::vector<std::string> names;
    bool in = false;
    for (const std::string& line : Lines(help)) {
        if (line == "Commands:")
            in = true;
        else if (line.empty())
            in = false;
        else if (in && line.compare(0, 2, "  ") == 0 && line[2] != ' ')
            names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return names;
}

// Every command's help, found from the top as a person would: lines of at
// most 80 columns, and the exit status told once, at the top.
TEST(AppCli, EveryHelpFitsEightyColumnsAndTellsTheExitStatusOnce)
{
    TempDir dir;
    std::vector<std::vector<std::string>> paths{{}};
    int exitStatus = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        std::vector<std::string> args = paths[i];
        args.push_back("--help");
        const Result r = Sombril(args, dir.Path());
        ASSERT_EQ(r.code, 0) << r.err;
        for (const std::string& line : Lines(r.out))
            EXPECT_LE(line.size(), 80u) << line;
        if (r.out.find("Exit status:") != std::string::npos)
            ++exitStatus;
        for (const std::string& c : CommandsListed(r.out)) {
            std::vector<std::string> sub = paths[i];
            sub.push_back(c);
            paths.push_back(sub);
        }
    }
    EXPECT_GE(paths.size(), 10u); // the tool, its commands and gradient's
    EXPECT_EQ(exitStatus, 1);
}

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

    for (const char* flag : {"--version", "-V"}) {
        const Result version = Sombril({flag}, dir.Path());
        EXPECT_EQ(version.code, 0) << flag;
        EXPECT_EQ(version.out.rfind("sombril ", 0), 0u) << version.out;
        EXPECT_EQ(Lines(version.out).size(), 1u);
    }
}

// Every usage error exits 2 with one message, "sombril: COMMAND: WHAT: WHY",
// then where the help is; it prints nothing on stdout and writes nothing.
// The argument library's own texts never show: each mistake it would tell
// is told first in the tool's words.
TEST(AppCli, UsageErrorsExitTwoInOneStyle)
{
    struct Case {
        std::vector<std::string> args;
        const char* message; // the first line of standard error
    };
    const Case cases[] = {
        {{}, "sombril: a command is required; the commands are eval, render, editor, gradient, "
             "scene and completion"},
        // A misspelt command or option gets the nearest name.
        {{"rendr"}, "sombril: rendr: unknown command; did you mean render? (the commands are "
                    "eval, render, editor, gradient, scene and completion)"},
        {{"paint"}, "sombril: paint: unknown command; the commands are eval, render, editor, "
                    "gradient, scene and completion"},
        {{"gradient", "shwo", "g.TG"},
         "sombril: gradient: shwo: unknown command; did you mean show? (the commands are show, "
         "check, new, plot, reverse, simplify, resample, import and export)"},
        {{"render", "--sise", "3"}, "sombril: render: --sise: unknown option; did you mean --size?"},
        {{"eval", "--colour", "0", "0"}, "sombril: eval: --colour: unknown option"},
        {{"render", "--function", "horizontl"},
         "sombril: render: --function: 'horizontl' is not horizontal, vertical, encase, cubic, "
         "radial or diagonal; did you mean horizontal?"},
        // What the library took wrongly or told in its own words.
        {{"render", "-o=x.png"}, "sombril: render: -o=x.png: give the value after a space (-o x.png)"},
        {{"render", "--size", "1", "--size", "2"},
         "sombril: render: --size: given twice; it is taken once"},
        {{"render", "--mono=1"}, "sombril: render: --mono: takes no value ('--mono=1')"},
        {{"render", "--size="}, "sombril: render: --size: needs N|WxH; '--size=' gives none"},
        {{"eval", "--intensity"}, "sombril: eval: --intensity: needs FLOAT"},
        {{"eval", "--mono", "--bump", "0", "0"}, "sombril: eval: --mono, --bump: give one or the other"},
        {{"gradient", "show"}, "sombril: gradient show: FILE.TG: required"},
        {{"gradient", "show", "a.TG", "b.TG"},
         "sombril: gradient show: b.TG: unexpected argument; the command takes one FILE.TG"},
        {{"gradient", "new"}, "sombril: gradient new: --output: required (FILE.TG)"},
        {{"gradient", "new", "-o", "g.TG", "--key", "0"},
         "sombril: gradient new: --key: needs POS COLOUR (2 words), got 1"},
        {{"gradient", "new", "-o", "g.TG", "--key", "0", "0", "0"},
         "sombril: gradient new: --key 1: 3 words; a key is POS COLOUR or POS R G B"},
        {{"gradient", "new", "-o", "g.TG", "--key", "0", "0", "0", "x"},
         "sombril: gradient new: --key 1: 'x' is not a whole number (32-bit)"},
        {{"gradient", "new", "-o", "g.TG", "--key", "0", "0", "0", "0", "5"},
         "sombril: gradient new: 5: unexpected argument; the command takes options only"},
        // The commands' own checks, in the same form.
        {{"eval", "0.5"}, "sombril: eval: U V: points come in pairs: 1 numbers given"},
        {{"eval", "0.5", "x"}, "sombril: eval: argument 2: 'x' is not a number"},
        {{"eval", "0.5", "0.5f"}, "sombril: eval: argument 2: '0.5f' is not a number"},
        {{"eval", "--intensity", "one", "0", "0"}, "sombril: eval: --intensity: 'one' is not a number"},
        {{"eval", "--time", "1.5", "0", "0"},
         "sombril: eval: --time: '1.5' is not a whole number (32-bit)"},
        {{"eval", "--time", "4294967296", "0", "0"},
         "sombril: eval: --time: '4294967296' is not a whole number (32-bit)"},
        {{"eval", "--particle-age", "x", "0", "0"},
         "sombril: eval: --particle-age: 'x' is not a whole number (32-bit)"},
        {{"eval", "--particle-size", "", "0", "0"}, "sombril: eval: --particle-size: '' is not a number"},
        {{"eval", "--function", "spiral", "0", "0"},
         "sombril: eval: --function: 'spiral' is not horizontal, vertical, encase, cubic, radial or "
         "diagonal"},
        {{"render", "--size", "0"}, "sombril: render: --size: 0 is outside 1-8192"},
        {{"render", "--size", "big"}, "sombril: render: --size: 'big' is not N or WxH (whole numbers)"},
        {{"render", "--mono", "--viewport"}, "sombril: render: --mono, --viewport: give one or the other"},
        {{"render", "--shape", "cube"}, "sombril: render: --shape: 'cube' is not plane or sphere"},
        {{"render", "--viewport", "--shape", "sphere"},
         "sombril: render: --viewport, --shape sphere: the viewport bitmap has no shape; leave out "
         "--shape sphere"},
        // Every picture is a PNG, and named so.
        {{"editor", "--snapshot", "e.jpg"},
         "sombril: editor: --snapshot: e.jpg: the picture is a PNG; give a name ending in .png "
         "(or - for standard output)"},
        {{"gradient", "import", "a.ggr", "-o", "a.TG", "--compare", "a.gif"},
         "sombril: gradient import: --compare: a.gif: the picture is a PNG; give a name ending "
         "in .png (or - for standard output)"},
        // An editor run that would play, print and write nothing.
        {{"editor"}, "sombril: editor: nothing to do: give --events, --print, --save, --snapshot or "
                     "--save-scene"},
        {{"gradient"}, "sombril: gradient: a command is required; the commands are show, check, "
                       "new, plot, reverse, simplify, resample, import and export"},
        {{"eval", "--plugin", "missing.dlt", "0", "0"}, nullptr},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const Result r = Sombril(c.args, dir.Path());
        std::string line = "sombril";
        for (const std::string& a : c.args)
            line += " " + a;
        EXPECT_EQ(r.code, 2) << line << "\n" << r.err;
        const std::vector<std::string> err = Lines(r.err);
        ASSERT_FALSE(err.empty()) << line;
        if (c.message)
            EXPECT_EQ(err[0], c.message) << line;
        else
            EXPECT_NE(err[0].find("missing.dlt"), std::string::npos) << line << "\n" << r.err;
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
        {"gradient", "new", "-o", "g.TG", "--key", "-5", "0", "-1", "0", "--unchecked"}, dir.Path());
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
