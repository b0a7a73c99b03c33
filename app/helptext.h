#pragma once
// The tool's help, as `--help` prints it and the manual page is made from:
// the usage line, the command's description, its arguments and options
// under their headings and its commands, each paragraph wrapped to 80
// columns. The top help alone ends with its footer (the exit status), so
// that it is said once.
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

namespace sombril::app {

// The formatter to give the tool before its commands are added (they take
// it over).
std::shared_ptr<CLI::FormatterBase> HelpFormatter();

// A command's or option's summary in a list: its description up to the
// first colon or full stop.
std::string Summary(const std::string& description);

// `text` in lines of at most `width` columns, broken at spaces, the first
// line after `first` columns of the caller's own and every further line
// indented by `indent` spaces; a word longer than a line stands alone.
std::string Wrap(const std::string& text, size_t width, size_t first, size_t indent);

} // namespace sombril::app
