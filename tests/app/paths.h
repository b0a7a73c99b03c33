#pragma once
// The forms in which a path can name a file, for the tool's suites: every
// word of the tool that names a file must take each of them.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/run.h"

namespace sombril_test {

struct PathForm {
    std::string label;
    std::string path;
};

// File `name` of folder `dir` (an absolute path, the folder the tool runs
// in) in each form the system takes, the name alone first: relative and
// absolute, with "/" and, on Windows, "\" (both separators there), mixed,
// from the root of the current drive, relative to a drive's current folder,
// and in the extended-length form "\\?\".
std::vector<PathForm> PathForms(const std::string& dir, const std::string& name);

// The path of a file in the form being run.
using PathOf = std::function<std::string(const std::string& name)>;

// What one form's run gave: each command's result, and every file of its
// folder afterwards with its bytes.
struct FormRun {
    std::string label;
    std::vector<Result> results;
    std::map<std::string, std::string> files;
};

// Runs the commands one after another in a fresh folder, once for each
// form, each word "@NAME" given as NAME's path in that form; `prepare`
// first fills the folder, and may name paths in that form too.
std::vector<FormRun> RunInEveryPathForm(
    const std::vector<std::vector<std::string>>& commands,
    const std::function<void(const TempDir&, const PathOf&)>& prepare);

// Each form's run against the first (the names alone): every command exits
// 0 with nothing on standard error, prints the same and leaves the same
// files with the same bytes.
void ExpectEveryFormAsTheFirst(const std::vector<FormRun>& runs,
                               const std::vector<std::vector<std::string>>& commands);

} // namespace sombril_test
