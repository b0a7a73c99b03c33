#pragma once
// The command line checked against the commands' definitions before the
// argument library parses it, so that every mistake in it is told in the
// tool's own words, with "did you mean" for a misspelt command or option:
// an unknown command or option, a value missing or one too many, an option
// given twice that is taken once, a required one missing, two that exclude
// each other, and the forms the library would take for something else
// ("-o=x", which it reads as the value "=x").
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace sombril::app {

// A mistake in the command line: `command` is the deepest command reached
// (the tool itself when none was), `what` the message after "COMMAND: ".
class UsageProblem : public std::runtime_error {
public:
    UsageProblem(const CLI::App* where, const std::string& what)
        : std::runtime_error(what), command(where)
    {
    }
    const CLI::App* command;
};

// Throws UsageProblem for the first mistake in `words` (the arguments after
// the program's name, in order). A --help or --version stops the check: the
// library answers those whatever follows.
void CheckArguments(const CLI::App& tool, const std::vector<std::string>& words);

// Whether a word is an option's name (or names one with its value), as the
// argument library tells them from values: "-" alone and negative numbers
// are values.
bool LooksLikeOption(const std::string& word);

// "sombril gradient show" for the gradient command's show.
std::string CommandPath(const CLI::App* app);

// The commands of `app`, "eval, render and gradient".
std::string CommandList(const CLI::App* app);

} // namespace sombril::app
