#pragma once
// sombril completion bash|zsh: a completion script for the shell, made from
// the commands' definitions (their commands, options, the choices of an
// option, and which words name files of which kind), so it stays true as
// they change. The package installs both.
#include <string>

#include <CLI/CLI.hpp>

namespace sombril::app {

struct CompletionArgs {
    CLI::App* command = nullptr;
    std::string shell; // bash or zsh
};

CLI::App* AddCompletionCommand(CLI::App& tool, CompletionArgs& args);

// Prints the script for the whole tool; answers the exit code.
int RunCompletion(const CLI::App& tool, const CompletionArgs& args);

} // namespace sombril::app
