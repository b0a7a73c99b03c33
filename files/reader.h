#pragma once
// Reading a file that the writer of files/writer.h may be writing at the
// same moment: under a shared advisory lock, which waits while a writer
// holds its own, so that a file written in place is never seen half old,
// half new. Plain data and the C library only.
#include <cstddef>
#include <cstdio>

#include "files/writer.h"

namespace sombril {
namespace files {

// Reads at most room bytes of the file at path into buffer; got tells how
// many. A file that cannot be opened, or read (a folder, an I/O error), is
// told in problem, with opened saying which of the two failed.
bool ReadAtMost(const char* path, void* buffer, size_t room, size_t& got, bool& opened,
                Problem& problem);

// fopen(path, "rb") with the shared lock taken, held until the stream is
// closed; null with errno set when the file cannot be opened.
FILE* OpenForReading(const char* path);

} // namespace files
} // namespace sombril
