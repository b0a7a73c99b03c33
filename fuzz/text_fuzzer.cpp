// The text form's reader over any bytes: a refused text names the file in a
// short message; an accepted one holds at most 499 keys, and written and
// read again gives the same keys.
#include <cstddef>
#include <cstdint>

#include "formats/source.h"
#include "formats/textform.h"
#include "fuzz/formats_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace fm = sombril::formats;
    std::vector<GradientKey> keys;
    try {
        keys = fm::ReadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    } catch (const fm::FormatError& e) {
        sombril::fuzz::CheckRefusal(e, "fuzz.txt");
        return 0;
    }
    FUZZ_CHECK(keys.size() <= 499);
    FUZZ_CHECK(sombril::fuzz::SameKeys(fm::ReadText(fm::WriteText(keys), "fuzz.txt"), keys));
    return 0;
}
