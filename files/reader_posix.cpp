// The reader on POSIX systems: flock(LOCK_SH), as the writer takes LOCK_EX.
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "files/detail.h"
#include "files/reader.h"

namespace sombril {
namespace files {

namespace {

// Where the file system has no locks (or the file takes none: a FIFO, a
// device) the read goes on without one.
void LockShared(int fd)
{
    while (flock(fd, LOCK_SH) != 0 && errno == EINTR) {
    }
}

} // namespace

bool ReadAtMost(const char* path, void* buffer, size_t room, size_t& got, bool& opened,
                Problem& problem)
{
    got = 0;
    opened = false;
    int fd;
    do
        fd = open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return detail::Fail(problem, errno);
    opened = true;
    LockShared(fd);
    unsigned char* p = static_cast<unsigned char*>(buffer);
    int err = 0;
    while (got < room) {
        const ssize_t n = read(fd, p + got, room - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            err = errno;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    return err == 0 ? true : detail::Fail(problem, err);
}

FILE* OpenForReading(const char* path)
{
    FILE* f = std::fopen(path, "rb");
    if (f)
        LockShared(fileno(f));
    return f;
}

} // namespace files
} // namespace sombril
