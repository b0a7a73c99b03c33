/*
 * Moves key tables between files, standard streams and memory, and judges whether their keys are
 * well formed. Reading and judging are separate: ReadKeys throws only when the parser refuses the
 * input, so a caller that needs keys in order and in range must ask Problems as well. Keys sit in
 * slots 1 to count.
 */
#include "app/gradientkeys.h"

#include <cstdio>

#include "app/errors.h"
#include "app/outfile.h"
#include "app/stdinput.h"
#include "gradient/gradientfile.h"

namespace sombril::app {

namespace {

// The lowest and highest positions and channel values a well-formed key
// has; 301 lets a key sit one pixel past the editor's right end.
const int32_t CHECK_POS_MAX = 301;
const int32_t CHECK_CHANNEL_MAX = 255;

} // namespace

void ReadKeys(const std::string& path, KeyTable& keys)
{
    char err[512];
    // Standard input is read up to a limit of 16 MiB (16 << 20 bytes) and parsed from memory;
    // "<stdin>" stands in for the path in messages.
    if (path == "-") {
        // The bytes after the last key are ignored, as a file's are.
        const std::string bytes = ReadStandardInput(16u << 20, "a gradient file");
        if (!ParseGradientBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                keys, "<stdin>", err, sizeof err))
            throw BadInput(err);
        return;
    }
    if (!ReadGradientFile(path.c_str(), keys, err, sizeof err))
        throw BadInput(err);
}

// Lists problems in key order, so the first belongs to the lowest key at fault. A key is compared
// only with the one before it: positions 0, 200, 100, 150 report key 3 alone. Equal positions
// pass, and an empty table has no problems.
std::vector<std::string> Problems(const KeyTable& keys)
{
    std::vector<std::string> found;
    auto report = [&](int32_t i, const std::string& what) {
        found.push_back("key " + std::to_string(i) + ": " + what);
    };
    for (int32_t i = 1; i <= keys.count; ++i) {
        const GradientKey& k = keys.slots[i];
        if (k.pos < 0 || k.pos > CHECK_POS_MAX)
            report(i, "position " + std::to_string(k.pos) + " is outside 0-" +
                          std::to_string(CHECK_POS_MAX));
        if (i > 1 && k.pos < keys.slots[i - 1].pos)
            report(i, "position " + std::to_string(k.pos) + " is before key " +
                          std::to_string(i - 1) + "'s position " +
                          std::to_string(keys.slots[i - 1].pos));
        const struct {
            const char* name;
            int32_t value;
        } channels[3] = {{"red", k.r}, {"green", k.g}, {"blue", k.b}};
        for (const auto& c : channels)
            if (c.value < 0 || c.value > CHECK_CHANNEL_MAX)
                report(i, std::string(c.name) + " " + std::to_string(c.value) +
                              " is outside 0-" + std::to_string(CHECK_CHANNEL_MAX));
    }
    return found;
}

void WriteGradient(OutputFile& out, const KeyTable& keys)
{
    unsigned char bytes[GRADIENT_FILE_MAX_SIZE];
    const size_t size = EncodeGradient(keys, bytes, sizeof bytes);
    // A size of 0 is the encoder's refusal; throwing here keeps the caller from reaching Commit.
    if (size == 0)
        throw WorkFailed("cannot write " + out.Path() + ": key count " +
                         std::to_string(keys.count) + " is outside 0-" +
                         std::to_string(GRADIENT_MAX_KEYS));
    std::fwrite(bytes, 1, size, out.Stream());
}

void PrintKeys(const KeyTable& keys)
{
    std::printf("count %d\n", keys.count);
    for (int32_t i = 1; i <= keys.count; ++i) {
        const GradientKey& k = keys.slots[i];
        std::printf("key %d %d %d %d %d\n", i, k.pos, k.r, k.g, k.b);
    }
}

} // namespace sombril::app
