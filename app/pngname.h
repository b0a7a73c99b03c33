#pragma once
// The names a picture may be written to: every picture the tool writes is
// a PNG, so a name that promises another kind ("fire.jpg") would mislead.
#include <string>

namespace sombril::app {

// Throws a BadInput error naming the option unless `path` ends in ".png"
// (any case), is "-" (standard output), or names something that is not a
// regular file and is there already (a device such as /dev/stdout, a FIFO).
void CheckPngName(const std::string& option, const std::string& path);

} // namespace sombril::app
