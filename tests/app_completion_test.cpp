// sombril completion bash|zsh: the scripts made from the commands'
// definitions, run by the shells themselves on the words a person has typed.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/run.h"

namespace sombril_test {
namespace {

#ifndef _WIN32
// The shells run the scripts here; the windows build has none to run them.
struct Case {
    const char* words; // what is typed, the word being completed last (maybe empty)
    const char* offered;
};

// Typed words and what is offered. The folder holds a.png, b.TG, c.txt and
// the folder sub, so the files offered show each word's kind of file.
const Case CASES[] = {
    {"sombril ''", "eval render editor gradient scene completion"},
    {"sombril re", "render"},                               // a prefix
    {"sombril gradient ''", "show check new plot reverse simplify resample import export"}, // a command's commands
    {"sombril gradient show ''", "b.TG sub"},                // a gradient file, or a folder to go in
    {"sombril render -o ''", "a.png sub"},                   // a picture
    {"sombril render --function r", "radial"},               // an option's choices
    {"sombril eval --format ''", "float 255 hex"},
    {"sombril render --size ''", ""},                        // a number: nothing to offer
    {"sombril render --size 4 --gr", "--gradient"},          // past an option's value
    // --key's words are passed over, whichever form; the command stays new.
    {"sombril gradient new --key 0 red --key 1 2 3 4 --un", "--unchecked"},
    {"sombril completion ''", "bash zsh"},                   // an argument's choices
    {"sombril --v", "--version"},
};

std::string Script(const TempDir& dir, const std::string& shell)
{
    const Result r = Sombril({"completion", shell}, dir.Path());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r.out;
}

void Prepare(const TempDir& dir)
{
    for (const char* f : {"a.png", "b.TG", "c.txt"})
        WriteFile(dir / f, "");
    std::filesystem::create_directory(dir / "sub");
}

TEST(AppCompletion, BashOffersWhatEachWordMayBe)
{
    TempDir dir;
    Prepare(dir);
    WriteFile(dir / "completion.bash", Script(dir, "bash"));
    // Each line of the run: the words, then what was offered, sorted.
    std::string run = "source ./completion.bash\n"
                      "try() { COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1));\n"
                      "  _sombril; printf '%s\\n' \"${COMPREPLY[*]}\"; }\n";
    for (const Case& c : CASES)
        run += std::string("try ") + c.words + "\n";
    WriteFile(dir / "run.bash", run);
    const Result r = RunProgram("/bin/bash", {"--norc", "run.bash"}, dir.Path(), "");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), std::size(CASES)) << r.out;
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], CASES[i].offered) << CASES[i].words;
}

// zsh's completion functions stand in as what they were given, so the
// script's own choices are seen; compinit takes the script as the
// function of sombril.
TEST(AppCompletion, ZshOffersTheSameAndIsFoundByCompinit)
{
    if (!std::filesystem::exists("/usr/bin/zsh"))
        GTEST_SKIP() << "zsh is not installed (scripts/setup.sh installs it)";
    TempDir dir;
    Prepare(dir);
    std::filesystem::create_directory(dir / "functions");
    WriteFile(dir / "functions/_sombril", Script(dir, "zsh"));
    // Each stand-in keeps what matches the word typed so far, as zsh does.
    std::string run =
        "setopt extendedglob\n"
        "offer() { local w; for w in \"$@\"; do [[ $w == ${words[CURRENT]}* ]] && offered+=($w); done; }\n"
        "compadd() { [[ $1 == -- ]] && shift; offer \"$@\"; }\n"
        "_describe() { offer ${(P)2%%:*}; }\n"
        "_files() { if [[ $1 == -g ]]; then offer ${~2} sub; else offer *; fi; }\n"
        "compdef() { print -r -- \"compdef $*\"; }\n"
        "source functions/_sombril\n"
        "try() { local -a offered; words=(\"$@\"); CURRENT=${#words}; _sombril; print -r -- \"$offered\"; }\n";
    for (const Case& c : CASES)
        run += std::string("try ") + c.words + "\n";
    WriteFile(dir / "run.zsh", run);
    const Result r = RunProgram("/usr/bin/zsh", {"-f", "run.zsh"}, dir.Path(), "");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), std::size(CASES) + 1) << r.out;
    EXPECT_EQ(lines[0], "compdef _sombril sombril"); // sourced, it registers itself
    for (size_t i = 0; i < std::size(CASES); ++i)
        EXPECT_EQ(lines[i + 1], CASES[i].offered) << CASES[i].words;

    const Result found = RunProgram(
        "/usr/bin/zsh",
        {"-fc", "fpath=(functions $fpath); autoload -U compinit; compinit -u -D; "
                "print -r -- ${_comps[sombril]}"},
        dir.Path(), "");
    EXPECT_EQ(found.out, "_sombril\n") << found.err;
}
#endif

TEST(AppCompletion, AnUnknownShellIsAUsageError)
{
    TempDir dir;
    const Result r = Sombril({"completion", "fish"}, dir.Path());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(Lines(r.err)[0], "sombril: completion: shell: 'fish' is not bash or zsh");
}

} // namespace
} // namespace sombril_test
