#pragma once
// Command-line options shared by the commands, and the map options of the
// commands that make a map (eval, render).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace sombril::app {

// Options whose words are converted by our own strict parsers, so that a
// float is read by strtof exactly and a bad word is a usage error naming
// the option.
CLI::Option* AddFloatOption(CLI::App& app, const std::string& name, std::optional<float>& target,
                            const std::string& help);
CLI::Option* AddIntOption(CLI::App& app, const std::string& name, std::optional<int32_t>& target,
                          const std::string& help);

// An option that takes one of `choices`, in any case, kept in lower case;
// another word is a usage error naming the choices (and the nearest).
CLI::Option* AddChoiceOption(CLI::App& app, const std::string& name, std::string& target,
                             const std::vector<std::string>& choices, const std::string& help);

// The choices of an option made by AddChoiceOption, or null for another
// option (for completion).
const std::vector<std::string>* ChoicesOf(const CLI::Option* option);

struct MapOptions {
    std::string plugin;   // empty: DefaultPluginPath (app/pluginpath.h)
    std::string gradient; // a gradient file to load, or empty
    // One of "horizontal", "vertical", "encase", "cubic", "radial",
    // "diagonal" (given in any case, kept in lower case), or empty.
    std::string function;
    std::optional<float> intensity;
    std::optional<int32_t> time;
    std::optional<int32_t> particleAge;
    std::optional<int32_t> particleLife;
    std::optional<float> particleSize;
    std::string scene;     // take the map from this scene file, or empty
    std::string saveScene; // save the map to this scene file, or empty

    bool Particles() const { return particleAge || particleLife || particleSize; }
};

// Adds the map options to a command, under their own heading in its help.
void AddMapOptions(CLI::App& command, MapOptions& options);

} // namespace sombril::app
