/*
 * What the format writers share: checking a key list, laying out its segment ends, taking the keys
 * out of a table and printing formatted text. CheckExportable belongs before PaddedEnds, which
 * reads the first and last key and so needs a list that is not empty.
 */
#include "formats/table.h"

#include <cstdarg>
#include <cstdio>

#include "formats/source.h"

namespace sombril::formats {

void CheckExportable(const std::vector<GradientKey>& keys, const std::string& file)
{
    if (keys.empty())
        throw FormatError(file + ": the gradient has no keys");
    // Equal positions pass, as two keys at one place make a jump. Messages number keys from 1.
    for (size_t i = 1; i < keys.size(); ++i)
        if (keys[i].pos < keys[i - 1].pos)
            throw FormatError(file + ": key " + std::to_string(i + 1) + " at position " +
                              std::to_string(keys[i].pos) + " lies before key " +
                              std::to_string(i) + " at " + std::to_string(keys[i - 1].pos) +
                              "; only the text form keeps keys out of order");
    for (size_t i = 0; i < keys.size(); ++i) {
        const GradientKey& k = keys[i];
        const std::string key = file + ": key " + std::to_string(i + 1) + ": ";
        if (k.pos < 0 || k.pos > 300)
            throw FormatError(key + "position " + std::to_string(k.pos) +
                              " is outside 0-300; only the text form keeps it");
        for (int32_t c : {k.r, k.g, k.b})
            if (c < 0 || c > 255)
                throw FormatError(key + "channel " + std::to_string(c) +
                                  " is outside 0-255; only the text form keeps it");
    }
}

namespace {

bool SameColour(const GradientKey& a, const GradientKey& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

// The ends point into keys, which must outlive the result unchanged. A single key at 120 gives
// ends at 0, 120 and 300; two keys of different colours at 0 and 300 get no padding.
std::vector<PaddedEnd> PaddedEnds(const std::vector<GradientKey>& keys)
{
    const size_t n = keys.size();
    std::vector<PaddedEnd> ends;
    if (keys.front().pos > 0 || n == 1 || SameColour(keys[0], keys[1]))
        ends.push_back(PaddedEnd{0, &keys.front()});
    for (const GradientKey& k : keys)
        ends.push_back(PaddedEnd{k.pos, &k});
    if (keys.back().pos < 300 || n == 1 || SameColour(keys[n - 2], keys[n - 1]))
        ends.push_back(PaddedEnd{300, &keys.back()});
    return ends;
}

std::vector<GradientKey> KeysOf(const KeyTable& table)
{
    // Slot 0 is skipped: the keys start at slot 1.
    return std::vector<GradientKey>(table.slots + 1, table.slots + 1 + table.count);
}

std::string Printed(const char* format, ...)
{
    // Room for 255 characters and the terminator; vsnprintf cuts off what is longer.
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

} // namespace sombril::formats
