#pragma once
// Gradient files (".TG"): headerless little-endian 32-bit words, the key
// count and then pos, r, g, b of each key in table order. A file of n keys is
// 4 + 16 * n bytes long.
//
// Failures come back as false with a message naming the file and the
// problem in err (always terminated when errSize > 0; err may be null). No
// exceptions, no heap.

#include <cstddef>
#include <cstdint>

#include "gradient/keytable.h"

// Bytes of a file of count keys (count in 0..GRADIENT_MAX_KEYS).
constexpr size_t GradientFileSize(int32_t count)
{
    return 4 + 16 * static_cast<size_t>(count);
}
constexpr size_t GRADIENT_FILE_MAX_SIZE = GradientFileSize(GRADIENT_MAX_KEYS);

// Takes a file's keys from its bytes. The whole file is checked first: a key
// count outside 0..GRADIENT_MAX_KEYS, or fewer bytes than the count needs,
// is refused and leaves keys exactly as it was. On success only count,
// keys 1..count and their index change; positions and colours are taken
// unchecked and in file order, and bytes after the last key are ignored.
// name is the file name used in messages.
bool ParseGradientBytes(const unsigned char* data, size_t size, KeyTable& keys,
                        const char* name, char* err, size_t errSize);

// Writes the file form of keys 1..count to out and returns its length, or 0
// when count is outside 0..GRADIENT_MAX_KEYS or outSize is smaller than
// GradientFileSize(count).
size_t EncodeGradient(const KeyTable& keys, unsigned char* out, size_t outSize);

// Reads the file at path into keys as ParseGradientBytes does, waiting
// while a writer of files/ writes it in place. A file that cannot be opened
// or read (missing, a directory, a read error) is refused the same way,
// with keys unchanged.
bool ReadGradientFile(const char* path, KeyTable& keys, char* err, size_t errSize);

// Saves keys 1..count to path through the one writer (files/writer.h): the
// file is written in full or not at all and stays the kind of file it was
// (its mode, owner, links; on Windows its attributes and security). A
// failure is told as "cannot write PATH: PROBLEM". A table whose count is
// outside 0..GRADIENT_MAX_KEYS is refused.
bool WriteGradientFile(const char* path, const KeyTable& keys, char* err, size_t errSize);
