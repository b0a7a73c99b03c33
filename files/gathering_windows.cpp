// On Windows the bytes gather in a file of the folder for temporary files,
// removed by the system when it is closed, even when the tool is ended.
#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <io.h>

#include "files/detail.h"
#include "files/gathering.h"
#include "files/windows.h"

namespace sombril {
namespace files {

Gathering::~Gathering()
{
    if (stream)
        std::fclose(stream);
}

bool Gathering::Open(Problem& problem)
{
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    // With 0 as its number GetTempFileNameW creates the empty file itself, which keeps the name
    // taken until CreateFileW opens it again.
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"sbr", 0, name) == 0)
        return detail::Fail(problem, detail::Errno(GetLastError()));
    const HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        // The empty file exists without delete-on-close, so it is removed by hand, after its error
        // was saved from being overwritten.
        DeleteFileW(name);
        return detail::Fail(problem, detail::Errno(err));
    }
    // Ownership moves from h to fd and then to stream. Each failure closes only the latest owner,
    // which closes what it holds: _close ends h too.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        return detail::Fail(problem, errno);
    }
    stream = _fdopen(fd, "w+b");
    if (!stream) {
        const int err = errno;
        _close(fd);
        return detail::Fail(problem, err);
    }
    return true;
}

bool Gathering::Take(std::vector<unsigned char>& bytes, Problem& problem)
{
    int err = 0;
    if (std::fflush(stream) != 0 || std::ferror(stream))
        err = errno != 0 ? errno : EIO;
    // After sequential writing the position is the length; it is taken before the seek back to the
    // start.
    const long n = err == 0 ? std::ftell(stream) : -1;
    if (err == 0 && (n < 0 || std::fseek(stream, 0, SEEK_SET) != 0))
        err = errno != 0 ? errno : EIO;
    if (err == 0) {
        bytes.resize(static_cast<size_t>(n));
        if (std::fread(bytes.data(), 1, bytes.size(), stream) != bytes.size())
            err = EIO;
    }
    // Closed on failure too, which deletes the file. The result is not needed, as the bytes are
    // already copied or err is set.
    std::fclose(stream);
    stream = nullptr;
    return err == 0 ? true : detail::Fail(problem, err);
}

} // namespace files
} // namespace sombril
