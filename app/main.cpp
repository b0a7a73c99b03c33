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

#include "app/arguments.h"
#include "app/completion.h"
#include "app/editorcmd.h"
#include "app/errors.h"
#include "app/eval.h"
#include "app/gradientcmd.h"
#include "app/helptext.h"
#include "app/numbers.h"
#include "app/render.h"
#include "app/scenecmd.h"
#include "files/writer.h"

#ifndef SOMBRIL_VERSION
#error "SOMBRIL_VERSION comes from the build"
#endif

namespace {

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

// "gradient show: " before a message about that command; nothing at the
// top, where the message stands after "sombril: " already.
std::string Where(const CLI::App* app)
{
    const std::string path = sombril::app::CommandPath(app);
    const size_t space = path.find(' ');
    return space == std::string::npos ? std::string() : path.substr(space + 1) + ": ";
}

// Every message of the tool has one form, "sombril: COMMAND: WHAT: WHY";
// a mistake in the command line is followed by where its help is.
int Usage(const CLI::App* command, const std::string& message)
{
    std::fprintf(stderr, "sombril: %s%s\nRun '%s --help' for more information.\n",
                 Where(command).c_str(), message.c_str(),
                 sombril::app::CommandPath(command).c_str());
    return sombril::app::EXIT_BAD_INPUT;
}

// Answers on standard output that did not all arrive (a full disk, say)
// fail the work like any other output that cannot be written.
int OutputWritten(const CLI::App* command, int code)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return code;
    const int err = errno;
    std::fprintf(stderr, "sombril: %scannot write standard output: %s\n", Where(command).c_str(),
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
    CLI::App tool("sombril opens the Sombril gradient texture map (the plug-in "
                  "tov_sombril.dlt) as its 3D animation host does, and renders it, prints its "
                  "colours and plays a person's edits on its Setup page; it also makes, checks, "
                  "changes and converts the map's gradient files.",
                  "sombril");
    tool.formatter(sombril::app::HelpFormatter());
    tool.set_help_flag("-h,--help", "Print this help and exit");
    tool.set_version_flag("-V,--version", "sombril " SOMBRIL_VERSION,
                          "Print the version and exit");
    tool.footer("Run 'sombril COMMAND --help' for a command's options and 'man sombril' for "
                "the whole manual.\n\n"
                "Exit status: 0 when the work is done; 1 when it failed (an output that cannot "
                "be written, a check that found problems, an import that misses its "
                "tolerance); 2 for a mistake in the command line or in what was read (an "
                "unknown option, a number that does not parse, a gradient file or a scene "
                "that is refused).");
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
    sombril::app::SceneArgs sceneArgs;
    sombril::app::AddSceneCommand(tool, sceneArgs);
    sombril::app::CompletionArgs completionArgs;
    sombril::app::AddCompletionCommand(tool, completionArgs);

    std::vector<std::string> words = NumbersAsValues(argc, argv);
    try {
        sombril::app::CheckArguments(tool, std::vector<std::string>(words.rbegin(), words.rend()));
        tool.parse(words);
    } catch (const sombril::app::UsageProblem& e) {
        return Usage(e.command, e.what());
    } catch (const CLI::Success& e) {
        // --help and --version.
        return tool.exit(e);
    } catch (const CLI::ParseError& e) {
        // What is left to the library: a value its option refused, in our
        // words already ("--size: 'big' is not a whole number").
        return Usage(Deepest(tool), e.what());
    }

    try {
        if (eval->parsed())
            return OutputWritten(Deepest(tool), sombril::app::RunEval(evalArgs, argv[0]));
        if (render->parsed())
            return OutputWritten(Deepest(tool), sombril::app::RunRender(renderArgs, argv[0]));
        if (editor->parsed())
            return OutputWritten(Deepest(tool), sombril::app::RunEditor(editorArgs, argv[0]));
        if (sceneArgs.show->parsed())
            return OutputWritten(Deepest(tool), sombril::app::RunScene(sceneArgs, argv[0]));
        if (completionArgs.command->parsed())
            return OutputWritten(Deepest(tool), sombril::app::RunCompletion(tool, completionArgs));
        return OutputWritten(Deepest(tool), sombril::app::RunGradient(gradientArgs));
    } catch (const sombril::app::ToolError& e) {
        std::fprintf(stderr, "sombril: %s%s\n", Where(Deepest(tool)).c_str(), e.what());
        return e.Code();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sombril: %s%s\n", Where(Deepest(tool)).c_str(), e.what());
        return sombril::app::EXIT_WORK_FAILED;
    }
}
