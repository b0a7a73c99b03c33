// The windows build's rename: every module of that build is linked with
// --wrap=rename, so the C library's rename calls end here. POSIX rename
// replaces an existing target in one step, which the saves of gradient
// files, scenes and the tool's outputs rely on; Windows' C library refuses
// an existing target, MoveFileEx replaces it.
#include <cerrno>

#include "host/win32.h"

extern "C" int __wrap_rename(const char* from, const char* to)
{
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING))
        return 0;
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        errno = ENOENT;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        // A folder in the way is told as POSIX tells it.
        errno = (GetFileAttributesA(to) != INVALID_FILE_ATTRIBUTES &&
                 (GetFileAttributesA(to) & FILE_ATTRIBUTE_DIRECTORY))
                    ? EISDIR
                    : EACCES;
        break;
    default:
        errno = EIO;
        break;
    }
    return -1;
}
