// sombril: the stand-in host with a command line. It opens the plug-in
// library as the host does and drives the map it makes (eval, render, and
// editor, which plays a person's events on its Setup page), and reads and
// writes gradient files (gradient).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "app/editorcmd.h"
#include "app/errors.h"
#include "app/eval.h"
#include "app/gradientcmd.h"
#include "app/numbers.h"
#include "app/render.h"
#include "files/writer.h"

#ifndef SOMBRIL_VERSION
#error "SOMBRIL_VERSION comes from the build"
#endif

namespace {

int Usage(const std::string& message, const std::string& command)
{
    std::fprintf(stderr, "sombril: %s\nRun '%s --help' for more information.\n",
                 message.c_str(), command.c_str());
    return sombril::app::EXIT_BAD_INPUT;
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
        if (w.size() > 2 && w[0] == '-' && w[1] == '.' && sombril::app::ParseFloat32(w, f))
            w.insert(1, "0");
        words.push_back(w);
    }
    return words; // in reverse, as the parser takes them
}

// The deepest command given, e.g. "gradient" in "sombril gradient show".
const CLI::App* Deepest(const CLI::App& tool)
{
    const CLI::App* app = &tool;
    for (;;) {
        const std::vector<const CLI::App*> subs =
            app->get_subcommands([](const CLI::App* s) { return s->parsed(); });
        if (subs.empty())
            return app;
        app = subs.front();
    }
}

// "sombril gradient" for the gradient command, for the hint after an error.
std::string CommandPath(const CLI::App* app)
{
    std::string path = app->get_name();
    for (const CLI::App* p = app->get_parent(); p; p = p->get_parent())
        path = p->get_name() + " " + path;
    return path;
}

// "gradient: " before a message about the gradient command; nothing at the
// top, where the message stands after "sombril: " already.
std::string Where(const CLI::App* app)
{
    if (!app->get_parent())
        return std::string();
    std::string path = app->get_name();
    for (const CLI::App* p = app->get_parent(); p->get_parent(); p = p->get_parent())
        path = p->get_name() + " " + path;
    return path + ": ";
}

// The message for a command that needs a further command word and did not
// get a known one; the parser itself only says that one is required.
std::string MissingCommand(const CLI::App* app)
{
    std::string names;
    const std::vector<const CLI::App*> subs =
        app->get_subcommands([](const CLI::App*) { return true; });
    for (size_t i = 0; i < subs.size(); ++i)
        names += (i == 0 ? "" : (i + 1 == subs.size() ? " and " : ", ")) + subs[i]->get_name();
    const std::vector<std::string> extra = app->remaining();
    if (!extra.empty())
        return Where(app) + "unknown command '" + extra.front() + "'; the commands are " + names;
    return Where(app) + "a command is required; the commands are " + names;
}

// Answers on standard output that did not all arrive (a full disk, say)
// fail the work like any other output that cannot be written.
int OutputWritten(int code)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return code;
    const int err = errno;
    std::fprintf(stderr, "sombril: cannot write standard output: %s\n",
                 err != 0 ? std::strerror(err) : "write error");
    return code == 0 ? sombril::app::EXIT_WORK_FAILED : code;
}

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    // Lines end in "\n" alone there too: what the tool prints is read by
    // scripts, and both builds print the same bytes.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    // An interruption leaves no new file half made, and a file size limit
    // fails a write instead of ending the tool.
    sombril::files::TakeOverSignals();
    CLI::App tool("Sombril, a gradient texture map, in a stand-in host: render it, "
                  "evaluate it, edit it in its Setup page and handle its gradient files.",
                  "sombril");
    tool.set_version_flag("--version", "sombril " SOMBRIL_VERSION);
    tool.footer("Run 'sombril COMMAND --help' for a command's options.\n"
                "Exit codes: 0 success; 1 the work failed (e.g. an output that cannot be "
                "written); 2 bad usage or bad input (an unknown option, a number that does "
                "not parse, a gradient file or scene that is refused).");
    tool.require_subcommand(1);
    // Options start with "-" alone: a word that starts with "/" is a path on
    // every system ("/tmp/g.TG" under Wine, the root of the drive on
    // Windows), not a Windows-style option. Set before the commands are
    // added, which take it over.
    tool.allow_windows_style_options(false);

    sombril::app::EvalArgs evalArgs;
    CLI::App* eval = sombril::app::AddEvalCommand(tool, evalArgs);
    sombril::app::RenderArgs renderArgs;
    CLI::App* render = sombril::app::AddRenderCommand(tool, renderArgs);
    sombril::app::EditorArgs editorArgs;
    CLI::App* editor = sombril::app::AddEditorCommand(tool, editorArgs);
    sombril::app::GradientArgs gradientArgs;
    sombril::app::AddGradientCommand(tool, gradientArgs);

    try {
        tool.parse(NumbersAsValues(argc, argv));
    } catch (const CLI::Success& e) {
        // --help and --version.
        return tool.exit(e);
    } catch (const CLI::ParseError& e) {
        const CLI::App* deepest = Deepest(tool);
        const bool noCommand = deepest->get_require_subcommand_min() > 0 &&
                               deepest->get_subcommands().empty();
        return Usage(noCommand ? MissingCommand(deepest) : Where(deepest) + e.what(),
                     CommandPath(deepest));
    }

    try {
        if (eval->parsed())
            return OutputWritten(sombril::app::RunEval(evalArgs, argv[0]));
        if (render->parsed())
            return OutputWritten(sombril::app::RunRender(renderArgs, argv[0]));
        if (editor->parsed())
            return OutputWritten(sombril::app::RunEditor(editorArgs, argv[0]));
        return OutputWritten(sombril::app::RunGradient(gradientArgs));
    } catch (const sombril::app::ToolError& e) {
        std::fprintf(stderr, "sombril: %s\n", e.what());
        return e.Code();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sombril: %s\n", e.what());
        return sombril::app::EXIT_WORK_FAILED;
    }
}
