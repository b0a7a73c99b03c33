// sombril: the stand-in host with a command line. It opens the plug-in
// library as the host does and drives the map it makes (eval, render), and
// reads and writes gradient files (gradient).
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/errors.h"
#include "app/eval.h"
#include "app/gradientcmd.h"
#include "app/numbers.h"
#include "app/render.h"

#ifndef SOMBRIL_VERSION
#error "SOMBRIL_VERSION comes from the build"
#endif

namespace {

int Usage(const std::string& message, const std::string& command)
{
    std::fprintf(stderr, "sombril: %s\nRun '%s --help' for more information.\n",
                 message.c_str(), command.c_str());
    return sombril::EXIT_BAD_INPUT;
}

// The parser takes a word that starts with "-" and a digit for a value, but
// "-.5" for an option; such a word gets its leading zero ("-0.5"), which
// strtof reads as the same number.
std::vector<std::string> NumbersAsValues(int argc, char** argv)
{
    std::vector<std::string> words;
    for (int i = argc - 1; i > 0; --i) {
        std::string w = argv[i];
        float f;
        if (w.size() > 2 && w[0] == '-' && w[1] == '.' && sombril::ParseFloat32(w, f))
            w.insert(1, "0");
        words.push_back(w);
    }
    return words; // in reverse, as the parser takes them
}

// The words of the commands given, e.g. "sombril gradient show", for the
// hint after a usage error.
std::string CommandPath(const CLI::App& tool)
{
    std::string path = tool.get_name();
    const CLI::App* app = &tool;
    for (;;) {
        const std::vector<const CLI::App*> subs = app->get_subcommands(
            [](const CLI::App* s) { return s->parsed(); });
        if (subs.empty())
            return path;
        app = subs.front();
        path += " " + app->get_name();
    }
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App tool("Sombril, a gradient texture map, in a stand-in host: render it, "
                  "evaluate it and handle its gradient files.",
                  "sombril");
    tool.set_version_flag("--version", "sombril " SOMBRIL_VERSION);
    tool.footer("Run 'sombril COMMAND --help' for a command's options.\n"
                "Exit codes: 0 success; 1 the work failed (e.g. an output that cannot be "
                "written); 2 bad usage or bad input (an unknown option, a number that does "
                "not parse, a gradient file or scene that is refused).");
    tool.require_subcommand(1);

    sombril::EvalArgs evalArgs;
    CLI::App* eval = sombril::AddEvalCommand(tool, evalArgs);
    sombril::RenderArgs renderArgs;
    CLI::App* render = sombril::AddRenderCommand(tool, renderArgs);
    sombril::GradientArgs gradientArgs;
    sombril::AddGradientCommand(tool, gradientArgs);

    try {
        tool.parse(NumbersAsValues(argc, argv));
    } catch (const CLI::Success& e) {
        // --help and --version.
        return tool.exit(e);
    } catch (const CLI::ParseError& e) {
        return Usage(e.what(), CommandPath(tool));
    }

    try {
        if (eval->parsed())
            return sombril::RunEval(evalArgs, argv[0]);
        if (render->parsed())
            return sombril::RunRender(renderArgs, argv[0]);
        return sombril::RunGradient(gradientArgs);
    } catch (const sombril::ToolError& e) {
        std::fprintf(stderr, "sombril: %s\n", e.what());
        return e.Code();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sombril: %s\n", e.what());
        return sombril::EXIT_WORK_FAILED;
    }
}
