#pragma once
// A run's outputs checked against its inputs before anything is written: an
// output that would overwrite a file the run reads, or that another output
// writes too, is a mistake in the command line (the picture written over
// the gradient it was made from, say).
#include <string>
#include <utility>
#include <vector>

namespace sombril::app {

// A file of the run, by the option that names it ("--gradient") and its
// path as given; an empty path is no file.
struct RunFile {
    std::string option;
    std::string path;
};

// Whether two paths name one file: the same file when both exist (links
// followed, hard links too), else the same path once made absolute and
// plain. Folders, devices, the standard streams ("-") and the like are not
// files here.
bool SameFile(const std::string& a, const std::string& b);

// Throws a BadInput error naming both options and the file when an output
// is one of the inputs or another output, or when two inputs are "-"
// (standard input) or two outputs are (standard output); a command that
// prints on standard output, or reads standard input itself, lists that as
// an output or input "-" of its own ({"the answers", "-"}). A pair (input option, output
// option) in `allowed` may name one file: that is a file saved on purpose
// over the one it came from (--scene s --save-scene s).
void CheckOutputs(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs,
                  const std::vector<std::pair<std::string, std::string>>& allowed);

} // namespace sombril::app
