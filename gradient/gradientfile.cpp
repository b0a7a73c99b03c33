#include "gradient/gradientfile.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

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

// The C library need not set errno for every stdio failure.
const char* Reason(int e)
{
    return e != 0 ? std::strerror(e) : "unknown error";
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
    errno = 0;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr)
        return Fail(err, errSize, "%s: cannot open: %s", path, Reason(errno));

    // The largest file a table can take; anything after it is ignored anyway.
    unsigned char bytes[GRADIENT_FILE_MAX_SIZE];
    errno = 0;
    const size_t size = std::fread(bytes, 1, sizeof bytes, f);
    const bool failed = std::ferror(f) != 0;
    const int e = errno;
    std::fclose(f);
    if (failed)
        return Fail(err, errSize, "%s: cannot read: %s", path, Reason(e));

    return ParseGradientBytes(bytes, size, keys, path, err, errSize);
}

bool WriteGradientFile(const char* path, const KeyTable& keys, char* err, size_t errSize)
{
    if (!CountFits(keys.count))
        return Fail(err, errSize, "%s: key count %ld is outside 0-%ld", path,
                    static_cast<long>(keys.count), static_cast<long>(GRADIENT_MAX_KEYS));
    unsigned char bytes[GRADIENT_FILE_MAX_SIZE];
    const size_t size = EncodeGradient(keys, bytes, sizeof bytes);

    // The temporary file sits next to the target so that the rename stays on
    // one file system. Its name only has to differ from other saves running
    // at the same time: a per-process address, the time and a counter.
    static unsigned serial = 0;
    const unsigned long stamp = static_cast<unsigned long>(std::time(nullptr)) ^
                                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&serial));
    char temp[4096];
    const int len = std::snprintf(temp, sizeof temp, "%s.%lx-%u.tmp", path, stamp, ++serial);
    if (len < 0 || static_cast<size_t>(len) >= sizeof temp)
        return Fail(err, errSize, "%s: cannot save: the path is too long", path);

    errno = 0;
    std::FILE* f = std::fopen(temp, "wb");
    if (f == nullptr)
        return Fail(err, errSize, "%s: cannot save: %s", path, Reason(errno));
    errno = 0;
    bool written = std::fwrite(bytes, 1, size, f) == size;
    int e = errno;
    errno = 0;
    if (std::fclose(f) != 0 && written) {
        written = false;
        e = errno;
    }
    if (!written) {
        std::remove(temp);
        return Fail(err, errSize, "%s: cannot save: %s", path, Reason(e));
    }

    // POSIX rename replaces an existing target in one step. Windows' rename
    // refuses an existing target; the windows build maps this call onto the
    // platform's replacing move.
    errno = 0;
    if (std::rename(temp, path) != 0) {
        e = errno;
        std::remove(temp);
        return Fail(err, errSize, "%s: cannot save: %s", path, Reason(e));
    }
    return true;
}
