// The .cpt reader over any bytes; the checks are those of formats_check.h.
#include <cstddef>
#include <cstdint>

#include "formats/cpt.h"
#include "fuzz/formats_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace fm = sombril::formats;
    sombril::fuzz::CheckSource(
        std::string(reinterpret_cast<const char*>(data), size), "fuzz.cpt",
        [](const std::string& t) { return fm::ReadCpt(t, "fuzz.cpt"); }, fm::WriteCpt);
    return 0;
}
