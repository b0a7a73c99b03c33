// The .ggr reader over any bytes; the checks are those of formats_check.h.
#include <cstddef>
#include <cstdint>

#include "formats/ggr.h"
#include "fuzz/formats_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace fm = sombril::formats;
    sombril::fuzz::CheckSource(
        std::string(reinterpret_cast<const char*>(data), size), "fuzz.ggr",
        [](const std::string& t) { return fm::ReadGgr(t, "fuzz.ggr"); },
        [](const std::vector<GradientKey>& k) { return fm::WriteGgr(k, "fuzz"); });
    return 0;
}
