/*
 * Refuses a command line whose files collide, before a run writes anything. CheckOutputs first
 * rejects a second "-" among the inputs or among the outputs, then compares paths through
 * SameFile. That asks the file system when both files exist and compares normalised paths when
 * neither does. The first collision found is thrown as BadInput.
 */
#include "app/samefile.h"

#include <filesystem>

#include "app/errors.h"
#include "app/numbers.h"

namespace sombril::app {

namespace fs = std::filesystem;

namespace {

// Missing, or a regular file (through its links).
bool FileOrNothing(const fs::path& p, bool& exists)
{
    std::error_code ec;
    const fs::file_status s = fs::status(p, ec);
    // Missing and unreadable look alike here: status reports trouble in its type rather than by
    // throwing, and exists is false for a type of none.
    exists = fs::exists(s);
    return !exists || fs::is_regular_file(s);
}

} // namespace

bool SameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty() || a == "-" || b == "-")
        return false;
    bool aExists = false, bExists = false;
    if (!FileOrNothing(a, aExists) || !FileOrNothing(b, bExists))
        return false;
    std::error_code ec;
    // equivalent compares the files themselves, so two hard links to one file match though their
    // paths differ.
    if (aExists && bExists)
        return fs::equivalent(a, b, ec) && !ec;
    if (aExists != bExists)
        return false;
    // Neither file exists yet, so only the paths can tell: links in the part that exists are
    // resolved, and "x.png" and "./x.png" come out equal.
    const fs::path pa = fs::weakly_canonical(fs::absolute(a, ec), ec);
    const fs::path pb = fs::weakly_canonical(fs::absolute(b, ec), ec);
    return !ec && pa.lexically_normal() == pb.lexically_normal();
}

void CheckOutputs(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs,
                  const std::vector<std::pair<std::string, std::string>>& allowed)
{
    // One stream cannot carry two files.
    for (size_t i = 0; i < inputs.size(); ++i)
        for (size_t e = 0; e < i; ++e)
            if (inputs[i].path == "-" && inputs[e].path == "-")
                throw BadInput(inputs[i].option + ": - is standard input, already read by " +
                               inputs[e].option);
    for (size_t o = 0; o < outputs.size(); ++o)
        for (size_t e = 0; e < o; ++e)
            if (outputs[o].path == "-" && outputs[e].path == "-")
                throw BadInput(outputs[o].option + ": - is standard output, already used by " +
                               outputs[e].option);
    for (size_t o = 0; o < outputs.size(); ++o) {
        const RunFile& out = outputs[o];
        for (const RunFile& in : inputs) {
            bool kept = false;
            // The pair is ordered, input option first.
            for (const auto& a : allowed)
                kept = kept || (a.first == in.option && a.second == out.option);
            if (!kept && SameFile(in.path, out.path))
                throw BadInput(out.option + ": " + Shown(out.path) + " is the file read as " +
                               in.option + "; writing it would lose that input");
        }
        // SameFile answers false for "-", so shared streams have to be caught by the loops above.
        for (size_t e = 0; e < o; ++e)
            if (SameFile(outputs[e].path, out.path))
                throw BadInput(out.option + ": " + Shown(out.path) + " is also written as " +
                               outputs[e].option + "; one file cannot take both");
    }
}

} // namespace sombril::app
