#pragma once
// Gradient files of segments (.ggr): a header line, an optional "Name:"
// line, the segment count, and one line per segment.
#include <string>
#include <vector>

#include "formats/source.h"
#include "gradient/keytable.h"

namespace sombril::formats {

// file names the input in messages.
Source ReadGgr(const std::string& text, const std::string& file);

// One linear RGB segment from each key to the next, middles centred, and a
// flat segment from 0 or to 1 where the first key lies above 0 or the last
// below 300; for keys that CheckExportable takes. name is the
// gradient's name in the file.
std::string WriteGgr(const std::vector<GradientKey>& keys, const std::string& name);

} // namespace sombril::formats
