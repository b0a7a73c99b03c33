#pragma once
// What the writer's and the reader's files share inside files/.
#include "files/writer.h"

namespace sombril {
namespace files {
namespace detail {

// Sets problem to the system's error number err (EIO when it is 0) and
// answers false.
bool Fail(Problem& problem, int err);

// Sets problem to err with words of the writer's own, printf-style.
bool Say(Problem& problem, int err, const char* format, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// The folder of a path into folder (PATH_ROOM): "." for a bare name.
void FolderOf(const char* path, char* folder);

// Copies text into a buffer of PATH_ROOM; false when it does not fit.
bool CopyPath(char* to, const char* text);

// The named new files of this copy of the writer, removed on SIGINT and
// SIGTERM once TakeOverSignals was called.
void List(Output& out);
void Unlist(Output& out);

} // namespace detail
} // namespace files
} // namespace sombril
