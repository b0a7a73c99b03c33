// The gradient file reader over arbitrary bytes. Whatever the bytes:
// - a refused file leaves the table byte for byte as it was and says why,
//   naming the file, in a terminated message that fits the caller's buffer;
// - a file is taken exactly when it holds a count within 0-499 and at least
//   the 4 + 16 * count bytes that count needs;
// - a taken file sets count and keys 1..count to the file's words, in file
//   order, and changes nothing else: not slot 0, not the slots above count,
//   not the selection, the clipboard, the menu key or the grey flag (the
//   lookups' index is rebuilt for the new keys);
// - writing the taken table out again gives back the file's first bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "gradient/gradientfile.h"

namespace {

int32_t Word(const uint8_t* p)
{
    const uint32_t u = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                       static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    int32_t w;
    std::memcpy(&w, &u, sizeof w);
    return w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char kName[] = "fuzz.TG";
    // The table the file is read into: every word distinct, and a count that
    // varies with the input so that shrinking and growing tables both occur.
    KeyTable keys = sombril::fuzz::PatternTable(static_cast<uint32_t>(size));
    keys.count = static_cast<int32_t>(size % (GRADIENT_MAX_KEYS + 1));
    const KeyTable before = keys;

    // A message buffer of varying size on the heap, so that a message that
    // does not fit is caught as it overflows.
    const size_t errSize = size % 97;
    std::unique_ptr<char[]> err(errSize > 0 ? new char[errSize] : nullptr);
    if (errSize > 0)
        std::memset(err.get(), 'x', errSize);

    const bool taken = ParseGradientBytes(data, size, keys, kName, err.get(), errSize);

    const int32_t count = size >= 4 ? Word(data) : -1;
    const bool fits = size >= 4 && count >= 0 && count <= GRADIENT_MAX_KEYS &&
                      size >= GradientFileSize(count);
    FUZZ_CHECK(taken == fits);

    if (!taken) {
        FUZZ_CHECK(sombril::fuzz::SameTable(keys, before));
        if (errSize > 0) {
            FUZZ_CHECK(std::memchr(err.get(), '\0', errSize) != nullptr);
            // The file's name first, as far as it fits.
            const size_t shown = std::min(errSize - 1, sizeof kName - 1);
            FUZZ_CHECK(std::strncmp(err.get(), kName, shown) == 0);
        }
        return 0;
    }

    KeyTable expected = before;
    expected.count = count;
    for (int32_t k = 1; k <= count; ++k) {
        const uint8_t* p = data + GradientFileSize(k - 1);
        expected.slots[k] = GradientKey{Word(p), Word(p + 4), Word(p + 8), Word(p + 12)};
    }
    // and the lookups' index of the new keys.
    expected.KeysChanged();
    FUZZ_CHECK(sombril::fuzz::SameTable(keys, expected));

    unsigned char out[GRADIENT_FILE_MAX_SIZE];
    const size_t written = EncodeGradient(keys, out, sizeof out);
    FUZZ_CHECK(written == GradientFileSize(count));
    FUZZ_CHECK(std::memcmp(out, data, written) == 0);
    return 0;
}
