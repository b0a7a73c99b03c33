/*
 * Moves a key table to and from its stored bytes, with the byte work kept apart from the disk
 * work. Reading fills a stack buffer and hands it to ParseGradientBytes; saving has EncodeGradient
 * fill one that goes to the writer. In both directions CountFits bounds the count before a size is
 * computed from it or a slot is touched.
 */
#include "gradient/gradientfile.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "files/reader.h"
#include "gradient/keycodec.h"
#include "files/writer.h"

namespace {

// Returns false whether or not a message is written, so a caller can report and refuse in one
// return; a message longer than errSize - 1 characters is cut.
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

// The lower bound guards GradientFileSize, where a count of -1 would wrap to a huge size_t.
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

    const int32_t count = DecodeWord(data);
    if (!CountFits(count))
        return Fail(err, errSize, "%s: key count %ld is outside 0-%ld", name,
                    static_cast<long>(count), static_cast<long>(GRADIENT_MAX_KEYS));
    const size_t need = GradientFileSize(count);
    // A count of 2 needs 36 bytes: 35 are refused, while 40 pass with the last four unread.
    if (size < need)
        return Fail(err, errSize, "%s: file ends after %lu bytes but its key count %ld needs %lu",
                    name, static_cast<unsigned long>(size), static_cast<long>(count),
                    static_cast<unsigned long>(need));

    // Checked: from here on nothing can fail, so the table changes only now.
    keys.count = count;
    // Key k starts where a file of k - 1 keys would end: key 1 at byte 4, key 3 at byte 36.
    for (int32_t k = 1; k <= count; ++k)
        keys.slots[k] = DecodeKey(data + GradientFileSize(k - 1));
    keys.KeysChanged();
    return true;
}

size_t EncodeGradient(const KeyTable& keys, unsigned char* out, size_t outSize)
{
    // 0 can only mean refusal, since even an empty table encodes to four bytes.
    if (!CountFits(keys.count))
        return 0;
    const size_t size = GradientFileSize(keys.count);
    if (outSize < size)
        return 0;
    EncodeWord(out, keys.count);
    for (int32_t k = 1; k <= keys.count; ++k)
        EncodeKey(out + GradientFileSize(k - 1), keys.slots[k]);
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
    // Cannot come back 0: the count was checked above and the buffer holds the largest table.
    const size_t size = EncodeGradient(keys, bytes, sizeof bytes);
    sombril::files::Problem problem;
    if (!sombril::files::Write(path, bytes, size, problem))
        return Fail(err, errSize, "cannot write %s: %s", path, sombril::files::Words(problem));
    return true;
}
