// The reader on Windows: a shared LockFileEx, as the writer in place takes
// an exclusive one.
#include <cerrno>

#include <io.h>

#include "files/detail.h"
#include "files/reader.h"
#include "files/windows.h"

namespace sombril {
namespace files {

bool ReadAtMost(const char* path, void* buffer, size_t room, size_t& got, bool& opened,
                Problem& problem)
{
    got = 0;
    opened = false;
    wchar_t wide[PATH_ROOM];
    if (!detail::Wide(path, wide))
        return detail::Fail(problem, ENAMETOOLONG);
    // Declared before h and so destroyed after it: on every return the file is closed, and its
    // lock gone, before the turn passes on.
    detail::Turn turn(path);
    detail::Handle h(CreateFileW(wide, GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.Valid())
        return detail::Fail(problem, detail::Errno(GetLastError()));
    opened = true;
    // The result is ignored: without a lock the read still goes on.
    detail::LockWhole(h.Get(), false);
    unsigned char* p = static_cast<unsigned char*>(buffer);
    while (got < room) {
        const size_t rest = room - got;
        DWORD n = 0;
        // ReadFile counts in a DWORD, which a size_t may exceed, so one call asks for at most 256
        // MiB: a room of 600 MiB takes at least three calls.
        if (!ReadFile(h.Get(), p + got, rest > 0x10000000u ? 0x10000000u : static_cast<DWORD>(rest),
                      &n, nullptr)) {
            const DWORD err = GetLastError();
            // A pipe whose writing end has closed reports an error; here it is the end of the
            // input, and got keeps what came before.
            if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF)
                break;
            return detail::Fail(problem, detail::Errno(err));
        }
        if (n == 0)
            break;
        got += n;
    }
    return true;
}

FILE* OpenForReading(const char* path)
{
    // Covers only the opening and locking; afterwards the lock stays with the open stream.
    const detail::Turn turn(path);
    FILE* f = std::fopen(path, "rb");
    if (f) {
        const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
        // Pipes and devices are handed back unlocked.
        if (h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_DISK)
            detail::LockWhole(h, false);
    }
    return f;
}

} // namespace files
} // namespace sombril
