#pragma once
// What the suites of sombril editor share: a run with the script on standard
// input and --print, and the reading of what --print shows.
#include <string>
#include <vector>

#include "app/run.h"

namespace sombril_test {

// The default gradient's keys as --print shows them.
extern const char* const DEFAULT_KEYS;

// The editor with the script on standard input and --print, in dir.
Result Edit(const TempDir& dir, const std::string& script,
            std::vector<std::string> extra = std::vector<std::string>());

// The keys of printed text: "count N" and the key lines.
std::string Keys(const std::string& printed);
inline std::string Keys(const Result& r) { return Keys(r.out); }

// What follows "WORD " on the printed line that starts with it; "missing"
// when there is none.
std::string Printed(const std::string& printed, const std::string& word);
inline std::string Printed(const Result& r, const std::string& word) { return Printed(r.out, word); }

} // namespace sombril_test
