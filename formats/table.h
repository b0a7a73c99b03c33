#pragma once
// What the writers of the other formats need of a key table.
#include <string>
#include <vector>

#include "gradient/keytable.h"

namespace sombril::formats {

// Throws FormatError naming the first key out of order (a position below
// the key's before it), else the first key whose position is outside 0-300
// or whose channels are outside 0-255: the stops of those formats lie in
// 0-1 in order. An empty table is refused too.
void CheckExportable(const std::vector<GradientKey>& keys, const std::string& file);

// The ends of the segments of a format that covers 0-300 (.ggr, .cpt): the
// keys, and a flat segment from 0 and to 300 that the reader of --exact
// drops again. It is there where the first key lies above 0 (the last below
// 300), and also where the table's own first (last) segment is flat or the
// table has one key, so that a flat segment at an end is always one to drop.
struct PaddedEnd {
    int32_t pos;
    const GradientKey* key;
};
std::vector<PaddedEnd> PaddedEnds(const std::vector<GradientKey>& keys);

// Keys 1..count of a table.
std::vector<GradientKey> KeysOf(const KeyTable& table);

// printf into a string.
std::string Printed(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

} // namespace sombril::formats
