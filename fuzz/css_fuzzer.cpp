// The CSS gradient reader over any bytes; the checks are those of
// formats_check.h.
#include <cstddef>
#include <cstdint>

#include "formats/css.h"
#include "fuzz/formats_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace fm = sombril::formats;
    sombril::fuzz::CheckSource(
        std::string(reinterpret_cast<const char*>(data), size), "fuzz.css",
        [](const std::string& t) { return fm::ReadCss(t, "fuzz.css"); }, fm::WriteCss);
    return 0;
}
