#include "app/options.h"

#include "app/numbers.h"

namespace sombril::app {

CLI::Option* AddFloatOption(CLI::App& app, const std::string& name, std::optional<float>& target,
                            const std::string& help)
{
    CLI::Option* opt = app.add_option_function<std::string>(
        name,
        [&target, name](const std::string& word) {
            float f;
            if (!ParseFloat32(word, f))
                throw CLI::ValidationError(name, "'" + word + "' is not a number");
            target = f;
        },
        help);
    return opt->type_name("FLOAT");
}

CLI::Option* AddIntOption(CLI::App& app, const std::string& name, std::optional<int32_t>& target,
                          const std::string& help)
{
    CLI::Option* opt = app.add_option_function<std::string>(
        name,
        [&target, name](const std::string& word) {
            int32_t n;
            if (!ParseInt32(word, n))
                throw CLI::ValidationError(name,
                                           "'" + word + "' is not a whole number (32-bit)");
            target = n;
        },
        help);
    return opt->type_name("INT");
}

void AddMapOptions(CLI::App& command, MapOptions& o)
{
    const std::string group = "Map options";
    command.add_option("--plugin", o.plugin,
                       "The plug-in library to open (default: tov_sombril.dlt next to sombril, else in "
                       "the folder an install puts it in)")
        ->type_name("PATH")
        ->group(group);
    command.add_option("--gradient", o.gradient,
                       "Load the map's keys from a gradient file, as the editor's Load Gradient "
                       "does")
        ->type_name("FILE.TG")
        ->group(group);
    command.add_option("--function", o.function,
                       "The gradient function, set as the Setup page's radio buttons do "
                       "(default: the map's own, horizontal for a new map); cubic is Particle "
                       "Age and radial Particle Size on a particle system")
        ->transform(CLI::IsMember(
            {"horizontal", "vertical", "encase", "cubic", "radial", "diagonal"}, CLI::ignore_case))
        ->type_name("FUNCTION")
        ->group(group);
    AddFloatOption(command, "--intensity", o.intensity,
                   "The Additive Intensity, set through the map's setter at time 0")
        ->group(group);
    AddIntOption(command, "--time", o.time,
                 "The time in ticks: the shading contexts' current time and the map's "
                 "update time (default 0)")
        ->group(group);
    AddIntOption(command, "--particle-age", o.particleAge,
                 "Shade a particle system whose particles have this age in ticks (-1 when "
                 "not given)")
        ->group(group);
    AddIntOption(command, "--particle-life", o.particleLife,
                 "... and this life in ticks (-1 when not given)")
        ->group(group);
    AddFloatOption(command, "--particle-size", o.particleSize,
                   "... and this size (0 when not given)")
        ->group(group);
    command.add_option("--scene", o.scene,
                       "Take the first Sombril map of this scene file instead of a new map; the "
                       "other map options apply to it")
        ->type_name("FILE")
        ->group(group);
    command.add_option("--save-scene", o.saveScene,
                       "After the map options are applied (in editor: after the events), save "
                       "the map and everything it references to this scene file, once the "
                       "command's work is done")
        ->type_name("FILE")
        ->group(group);
}

} // namespace sombril::app
