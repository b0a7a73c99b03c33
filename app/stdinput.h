#pragma once
// "-" for a file the tool reads: standard input, named "<stdin>" in
// messages, read whole with a bound.
#include <cstddef>
#include <string>

namespace sombril::app {

// The name of a file read, for messages: "<stdin>" for "-".
std::string InputName(const std::string& path);

// The whole of standard input, at most `most` bytes. Throws a BadInput error
// naming <stdin> when there is more (`what` says what the input is, e.g.
// "a scene of maps") or when it cannot be read.
std::string ReadStandardInput(size_t most, const std::string& what);

} // namespace sombril::app
