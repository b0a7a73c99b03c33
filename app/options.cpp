/*
 * Declares command-line options on a CLI11 command and stores their converted words in variables
 * of the caller. The number and choice helpers register callbacks that run during parsing and hold
 * their target by reference, so the target must stay alive and in place until parsing is over. A
 * refused word throws a ValidationError from the callback and leaves the target untouched. Choice
 * options are also entered in a table shared by the whole program, from which their words can be
 * looked up later.
 */
#include "app/options.h"

#include <cctype>
#include <map>
#include <vector>

#include "app/nearest.h"
#include "app/numbers.h"
#include "texmap/functions.h"

namespace sombril::app {

namespace {

// "a, b or c".
std::string ChoiceList(const std::vector<std::string>& choices)
{
    std::string list;
    // The first item is tested before the last, so a single choice comes out bare, without " or ".
    for (size_t i = 0; i < choices.size(); ++i)
        list += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
    return list;
}

// The tool's names of the gradient functions, in the order it lists them.
std::vector<std::string> FunctionNames()
{
    std::vector<std::string> names;
    for (const GradientFunction* f : GRADIENT_FUNCTIONS_BY_PRIORITY.rows)
        names.push_back(f->name);
    return names;
}

} // namespace

CLI::Option* AddFloatOption(CLI::App& app, const std::string& name, std::optional<float>& target,
                            const std::string& help)
{
    // The callback refers to target but copies name, since the caller's string may be a temporary
    // that is gone when parsing starts.
    CLI::Option* opt = app.add_option_function<std::string>(
        name,
        [&target, name](const std::string& word) {
            float f;
            if (!ParseFloat32(word, f))
                throw CLI::ValidationError(name, "'" + word + "' is not a number");
            target = f;
        },
        help);
    // The option takes a string as far as CLI11 knows, so without this its help would show TEXT.
    return opt->type_name("FLOAT");
}

CLI::Option* AddIntOption(CLI::App& app, const std::string& name, std::optional<int32_t>& target,
                          const std::string& help)
{
    CLI::Option* opt = app.add_option_function<std::string>(
        name,
        [&target, name](const std::string& word) {
            int32_t n;
            // "1.5", "1e3" and 2147483648 all fail here, the first two for what follows the digits
            // and the last for its size, hence a message that covers both.
            if (!ParseInt32(word, n))
                throw CLI::ValidationError(name,
                                           "'" + word + "' is not a whole number (32-bit)");
            target = n;
        },
        help);
    return opt->type_name("INT");
}

namespace {

// The table is built at the first call and lasts until the program ends. Its keys are option
// addresses, so an entry means something only while the command that owns the option exists.
std::map<const CLI::Option*, std::vector<std::string>>& Choices()
{
    static std::map<const CLI::Option*, std::vector<std::string>> choices;
    return choices;
}

} // namespace

const std::vector<std::string>* ChoicesOf(const CLI::Option* option)
{
    // find, unlike operator[], adds no empty entry when asked about an option of another kind.
    const auto found = Choices().find(option);
    // A std::map does not move its elements when others are added, so the pointer given out stays
    // good as more options are registered.
    return found == Choices().end() ? nullptr : &found->second;
}

CLI::Option* AddChoiceOption(CLI::App& app, const std::string& name, std::string& target,
                             const std::vector<std::string>& choices, const std::string& help)
{
    // choices is copied into the callback because callers pass temporaries, as AddMapOptions does
    // with FunctionNames().
    CLI::Option* opt = app.add_option_function<std::string>(
        name,
        [&target, name, choices](const std::string& word) {
            std::string lower = word;
            // tolower is undefined for negative values other than EOF, which a plain char can hold
            // for a byte above 127, hence the unsigned char.
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Only the typed word is lowered, so the choices themselves must be in lower case:
            // "Radial" finds "radial", but a choice spelt "Radial" could never be matched.
            for (const std::string& c : choices)
                if (lower == c) {
                    target = c;
                    return;
                }
            // For "cubik" the message ends in "; did you mean cubic?": one edit among 5 letters is
            // near enough.
            throw CLI::ValidationError(name, "'" + Shown(word) + "' is not " +
                                                 ChoiceList(choices) + DidYouMean(word, choices));
        },
        help);
    // Stored under the pointer that CLI11 returned, the same one ChoicesOf is later asked about.
    Choices()[opt] = choices;
    return opt;
}

// o is bound by reference throughout, so it must be the very object the command reads after
// parsing, not one copied from it beforehand.
void AddMapOptions(CLI::App& command, MapOptions& o)
{
    const std::string group = "Map options";
    command.add_option("--plugin", o.plugin,
                       "The plug-in library to open (default: tov_sombril.dlt next to sombril, "
                       "else in ../lib/sombril/ beside it, where an install puts it)")
        ->type_name("PATH")
        ->group(group);
    command.add_option("--gradient", o.gradient,
                       "Load the map's keys from a gradient file, as the editor's Load Gradient "
                       "does")
        ->type_name("FILE.TG")
        ->group(group);
    // The accepted words and those in the help both come from FunctionNames, so the two cannot
    // drift apart.
    AddChoiceOption(command, "--function", o.function, FunctionNames(),
                    "How the map turns (u, v) into a place on the gradient: " +
                        ChoiceList(FunctionNames()) +
                        ", as the Setup page's buttons set it (default: the map's own, "
                        "horizontal for a new map); on a particle system cubic follows the "
                        "particles' age and radial their size")
        ->type_name("FUNCTION")
        ->group(group);
    AddFloatOption(command, "--intensity", o.intensity,
                   "The map's Additive Intensity, which multiplies its colour and alpha "
                   "(default 1)")
        ->group(group);
    AddIntOption(command, "--time", o.time,
                 "The moment of the scene the map is shaded at, in the host's ticks "
                 "(default 0)")
        ->group(group);
    // Presence alone counts for the particle options: Particles() tests whether the optionals are
    // set, so an age of 0 still selects a particle system.
    AddIntOption(command, "--particle-age", o.particleAge,
                 "Shade a particle system whose particles have this age in ticks, instead "
                 "of a plain object (-1 when only the other particle options are given)")
        ->group(group);
    AddIntOption(command, "--particle-life", o.particleLife,
                 "... and this life in ticks (-1 when not given)")
        ->group(group);
    AddFloatOption(command, "--particle-size", o.particleSize,
                   "... and this size (0 when not given)")
        ->group(group);
    command.add_option("--scene", o.scene,
                       "Take the first Sombril map of this scene file (one --save-scene wrote) "
                       "instead of a new map; the other map options apply to it")
        ->type_name("FILE")
        ->group(group);
    command.add_option("--save-scene", o.saveScene,
                       "Save the map, with everything it uses, to this scene file once the "
                       "work is done: after the other map options, and in editor after the "
                       "events")
        ->type_name("FILE")
        ->group(group);
}

} // namespace sombril::app
