#pragma once
// Reading what the tool is given as a gradient: gradient files (*.TG), and
// for --gradient also the gradients of other formats, fitted to keys. A
// file of another kind is told by its first bytes and named, with the
// command that reads it.
#include <string>
#include <vector>

#include "formats/format.h"
#include "formats/source.h"
#include "gradient/keytable.h"

namespace sombril::app {

// The whole of a gradient of another format, at most 64 MiB (bad input
// otherwise, naming the file); "-" is standard input.
std::string ReadSource(const std::string& path);

// What a file that a gradient file's reader refused holds, told by its
// first bytes with what reads it ("a ggr gradient (segments as GIMP keeps
// them), not a gradient file; sombril gradient import reads it", a PNG
// picture, a scene file); empty when it looks like nothing the tool knows.
std::string KindOfFile(const std::string& path);

// The same told by a file's first bytes.
std::string KindOfBytes(const std::string& head);

// --gradient: a gradient file, or a gradient of a format that import reads
// (by its extension, else by its first bytes; "-" is standard input, told
// by its first bytes alone), fitted at the default
// tolerance; its notes and its summary go to standard error as notes of
// the command.
void LoadGradientOption(const std::string& path, KeyTable& keys, const std::string& command);

// Called in a catch (...) around reading or fitting the gradient `name`:
// throws the tool's failure for the formats' own (a format error is bad
// input, a format this build cannot read is work failed, no memory names
// the input) and rethrows anything else unchanged.
[[noreturn]] void RethrowAsToolFailure(const std::string& name);

// The notes of a source, to standard error: "sombril: COMMAND: FILE: note: ...".
void PrintNotes(const std::string& command, const std::string& file,
                const std::vector<std::string>& notes);

} // namespace sombril::app
