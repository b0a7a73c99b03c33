// One gradient format's reader over any bytes, the format named by
// FUZZ_FORMAT (a name of formats/list.h; each has its own target). The
// checks are those of formats_check.h; a format of keys (the text form)
// gives at most 499 of them, which written and read again come back the same.
#include <cstddef>
#include <cstdint>

#include "formats/format.h"
#include "fuzz/formats_check.h"

namespace {

namespace fm = sombril::formats;

const fm::Format& Under()
{
    static const fm::Format* const f = fm::FindFormat(FUZZ_FORMAT);
    FUZZ_CHECK(f != nullptr);
    return *f;
}

// "fuzz.ggr": the name the messages must start with.
const std::string& Name()
{
    static const std::string name = std::string("fuzz.") + Under().extensions[0];
    return name;
}

void Keys(const fm::Format& f, const std::string& text)
{
    std::vector<GradientKey> keys;
    try {
        keys = f.readKeys(text, Name());
    } catch (const fm::FormatError& e) {
        sombril::fuzz::CheckRefusal(e, Name());
        return;
    }
    FUZZ_CHECK(keys.size() <= 499);
    FUZZ_CHECK(sombril::fuzz::SameKeys(f.readKeys(f.write(keys, "fuzz"), Name()), keys));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fm::Format& f = Under();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (f.readKeys) {
        Keys(f, text);
        return 0;
    }
    sombril::fuzz::CheckSource(
        text, Name(), [&](const std::string& t) { return f.read(t, Name(), fm::ReadOptions{}); },
        [&](const std::vector<GradientKey>& k) { return f.write(k, "fuzz"); });
    return 0;
}
