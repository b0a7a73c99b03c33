#include "gradient/gradientfile.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "files/reader.h"
#include "files/writer.h"

namespace {

bool Fail(char* err, size_t errSize, const char* format, ...)
{
    if (err != nullptr && errSize > 0) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(err, errSize, format, args);
        va_end(args);
    }
    return false;
}

// Little-endian words assembled byte by byte, whatever the host's order.
int32_t GetWord(const unsigned char* p)
{
    const uint32_t u = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                       static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    // Two's complement without relying on an out-of-range conversion.
    return u <= 0x7FFFFFFFu ? static_cast<int32_t>(u)
                            : static_cast<int32_t>(u - 0x80000000u) - 0x7FFFFFFF - 1;
}

void PutWord(unsigned char* p, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<unsigned char>(u & 0xFFu);
    p[1] = static_cast<unsigned char>((u >> 8) & 0xFFu);
    p[2] = static_cast<unsigned char>((u >> 16) & 0xFFu);
    p[3] = static_cast<unsigned char>((u >> 24) & 0xFFu);
}

bool CountFits(int32_t count)
{
    return count >= 0 && count <= GRADIENT_MAX_KEYS;
}

}  // namespace

bool ParseGradientBytes(const unsigned char* data, size_t size, KeyTable& keys,
                        const char* name, char* err, size_t errSize)
{
    if (size == 0)
        return Fail(err, errSize, "%s: file is empty; it has no key count", name);
    if (size < 4)
        return Fail(err, errSize, "%s: file ends after %lu bytes, inside its key count", name,
                    static_cast<unsigned long>(size));

    const int32_t count = GetWord(data);
    if (!CountFits(count))
        return Fail(err, errSize, "%s: key count %ld is outside 0-%ld", name,
                    static_cast<long>(count), static_cast<long>(GRADIENT_MAX_KEYS));
    const size_t need = GradientFileSize(count);
    if (size < need)
        return Fail(err, errSize, "%s: file ends after %lu bytes but its key count %ld needs %lu",
                    name, static_cast<unsigned long>(size), static_cast<long>(count),
                    static_cast<unsigned long>(need));

    // Checked: from here on nothing can fail, so the table changes only now.
    keys.count = count;
    for (int32_t k = 1; k <= count; ++k) {
        const unsigned char* p = data + GradientFileSize(k - 1);
        keys.slots[k].pos = GetWord(p);
        keys.slots[k].r = GetWord(p + 4);
        keys.slots[k].g = GetWord(p + 8);
        keys.slots[k].b = GetWord(p + 12);
    }
    keys.KeysChanged();
    return true;
}

size_t EncodeGradient(const KeyTable& keys, unsigned char* out, size_t outSize)
{
    if (!CountFits(keys.count))
        return 0;
    const size_t size = GradientFileSize(keys.count);
    if (outSize < size)
        return 0;
    PutWord(out, keys.count);
    for (int32_t k = 1; k <= keys.count; ++k) {
        unsigned char* p = out + GradientFileSize(k - 1);
        PutWord(p, keys.slots[k].pos);
        PutWord(p + 4, keys.slots[k].r);
        PutWord(p + 8, keys.slots[k].g);
        PutWord(p + 12, keys.slots[k].b);
    }
    return size;
}

bool ReadGradientFile(const char* path, KeyTable& keys, char* err, size_t errSize)
{
    // The largest file a table can take; anything after it is ignored anyway.
    unsigned char bytes[GRADIENT_FILE_MAX_SIZE];
    size_t size = 0;
    bool opened = false;
    sombril::files::Problem problem;
    if (!sombril::files::ReadAtMost(path, bytes, sizeof bytes, size, opened, problem))
        return Fail(err, errSize, "%s: cannot %s: %s", path, opened ? "read" : "open",
                    sombril::files::Words(problem));
    return ParseGradientBytes(bytes, size, keys, path, err, errSize);
}

bool WriteGradientFile(const char* path, const KeyTable& keys, char* err, size_t errSize)
{
    if (!CountFits(keys.count))
        return Fail(err, errSize, "cannot write %s: key count %ld is outside 0-%ld", path,
                    static_cast<long>(keys.count), static_cast<long>(GRADIENT_MAX_KEYS));
    unsigned char bytes[GRADIENT_FILE_MAX_SIZE];
    const size_t size = EncodeGradient(keys, bytes, sizeof bytes);
    sombril::files::Problem problem;
    if (!sombril::files::Write(path, bytes, size, problem))
        return Fail(err, errSize, "cannot write %s: %s", path, sombril::files::Words(problem));
    return true;
}
