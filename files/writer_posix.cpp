// The writer on POSIX systems.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/detail.h"
#include "files/posix.h"

namespace sombril {
namespace files {

using detail::Fail;
using detail::Say;

namespace {

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int Open(const char* path, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// An exclusive advisory lock on the open file, held until it is closed.
// Where the file system has no locks the write goes on without one.
void LockFile(int fd)
{
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// The new file's own short name beside the target: ".sombril-" and six
// letters, tried until one is free.
struct TempName {
    char name[PATH_ROOM];
    bool Make(const char* folder, unsigned attempt)
    {
        static const char letters[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        static unsigned serial = 0;
        unsigned long x = static_cast<unsigned long>(getpid()) * 2654435761u ^
                          static_cast<unsigned long>(std::time(nullptr)) ^
                          (static_cast<unsigned long>(++serial) << 16) ^ attempt;
        char tail[7];
        for (int i = 0; i < 6; ++i) {
            x = x * 1103515245u + 12345u;
            tail[i] = letters[(x >> 16) % 62];
        }
        tail[6] = '\0';
        const int n = std::snprintf(name, sizeof name, "%s/.sombril-%s", folder, tail);
        return n > 0 && static_cast<size_t>(n) < sizeof name;
    }
};

// The new file, made with no name where the system offers that (so that
// nothing is left whatever ends the program), else named and listed.
int OpenNewFile(Output& out, const char* folder, mode_t mode)
{
#ifdef O_TMPFILE
    const int unnamed = Open(folder, O_TMPFILE | O_WRONLY, mode);
    if (unnamed >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return unnamed;
#endif
    TempName t;
    if (!t.Make(folder, 0)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::strcpy(out.temp, t.name);
    std::memcpy(out.temp + std::strlen(out.temp) - 6, "XXXXXX", 6);
    detail::List(out);
    const int fd = mkostemp(out.temp, O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        detail::Unlist(out);
        out.temp[0] = '\0';
        errno = err;
        return -1;
    }
    // mkostemp makes the file private; the mode asked for is what the
    // umask leaves of it, as for any new file.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, mode & ~mask);
    return fd;
}

// Gives the unnamed new file a name: the target's when it is new, else a
// short one beside it that is then renamed over the target. The name lives
// only inside this call, with the ending signals held back.
int LinkUnnamed(int fd, const Output& out)
{
    detail::HoldSignals hold;
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    auto link = [&](const char* to) {
        if (linkat(AT_FDCWD, self, AT_FDCWD, to, AT_SYMLINK_FOLLOW) == 0)
            return 0;
        // Without /proc, root may link the file itself.
        if (errno == ENOENT && linkat(fd, "", AT_FDCWD, to, AT_EMPTY_PATH) == 0)
            return 0;
        return errno;
    };
    if (out.rule == Rule::NEW) {
        const int err = link(out.target);
        if (err != EEXIST)
            return err; // done, or failed; made meanwhile: replaced below
    }
    char folder[PATH_ROOM];
    detail::FolderOf(out.target, folder);
    TempName t;
    int err = EEXIST;
    for (unsigned attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        if (!t.Make(folder, attempt))
            return ENAMETOOLONG;
        err = link(t.name);
    }
    if (err != 0)
        return err;
    if (rename(t.name, out.target) != 0) {
        err = errno;
        unlink(t.name);
        return err;
    }
    return 0;
}

// Sets aside the room that a write in place of size bytes needs beyond the
// file's end, without changing the file (its length stays): a full disk or
// a file size limit is found now, before any output of the run is placed.
// Where the file system cannot set room aside, Place finds it instead.
int Reserve(const char* target, size_t size)
{
    const int fd = Open(target, O_WRONLY | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0)
        return errno;
    struct stat st;
    int err = fstat(fd, &st) != 0 ? errno : 0;
    const size_t old = err == 0 ? static_cast<size_t>(st.st_size) : 0;
    if (err == 0 && size > old) {
        struct rlimit limit;
        if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
            size > limit.rlim_cur)
            err = EFBIG;
        else if (fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(old),
                           static_cast<off_t>(size - old)) != 0 &&
                 (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
            err = errno;
    }
    close(fd);
    return err;
}

// Writes in place: what goes past the old end is written first (a full
// disk is found before an old byte changes, and the file keeps its old
// length then), the old bytes are overwritten without emptying the file,
// and the file is cut to its new length at the end.
int WriteInPlace(int fd, const unsigned char* bytes, size_t size)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return errno;
    const size_t old = static_cast<size_t>(st.st_size);
    size_t head = size;
    if (size > old) {
        const int err = detail::WriteAll(fd, bytes + old, size - old, static_cast<long long>(old));
        if (err != 0) {
            while (ftruncate(fd, static_cast<off_t>(old)) != 0 && errno == EINTR) {
            }
            return err;
        }
        head = old;
    }
    int err = detail::WriteAll(fd, bytes, head, 0);
    if (err == 0 && size < old && ftruncate(fd, static_cast<off_t>(size)) != 0)
        err = errno;
    return err;
}

bool StageInPlace(Output& out, Problem& problem)
{
    const int err = Reserve(out.target, out.size);
    return err == 0 ? true : Fail(problem, err);
}

int CloseKeeping(int fd, int err)
{
    if (close(fd) != 0 && err == 0 && errno != EINTR)
        return errno;
    return err;
}

} // namespace

bool Plan(Output& out, const char* path, Problem& problem)
{
    if (path[0] == '\0')
        return Fail(problem, ENOENT);
    // A name ending in "/" names a folder.
    if (path[std::strlen(path) - 1] == '/')
        return Fail(problem, EISDIR);
    bool linked = false;
    if (!detail::Resolve(path, out.target, linked, problem))
        return false;
    struct stat st;
    if (stat(out.target, &st) != 0) {
        const int err = errno;
        if (err == ENOENT && linked)
            return Say(problem, ENOENT, "it is a symbolic link to a missing file");
        if (err != ENOENT)
            return Fail(problem, err);
        // A new file: its folder must be there and take it.
        char folder[PATH_ROOM];
        detail::FolderOf(out.target, folder);
        struct stat fs;
        if (stat(folder, &fs) != 0)
            return Fail(problem, errno);
        if (!S_ISDIR(fs.st_mode))
            return Fail(problem, ENOTDIR);
        if (access(folder, W_OK | X_OK) != 0)
            return Fail(problem, errno);
        out.rule = Rule::NEW;
        return true;
    }
    struct stat stdoutStat;
    if (fstat(STDOUT_FILENO, &stdoutStat) == 0 && SameFile(st, stdoutStat)) {
        out.rule = Rule::STANDARD_OUTPUT;
        return true;
    }
    if (S_ISDIR(st.st_mode))
        return Fail(problem, EISDIR);
    if (S_ISBLK(st.st_mode))
        return Say(problem, EPERM, "it is a block device, which is never written");
    if (!S_ISREG(st.st_mode)) {
        out.rule = Rule::DIRECT;
        return true;
    }
    // No write bit at all is a file meant to stay, even for root, whom
    // access() would let write it.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return Say(problem, EACCES, "the file is read-only");
    if (access(out.target, W_OK) != 0)
        return Fail(problem, errno);
    out.rule = st.st_nlink > 1 ? Rule::IN_PLACE : Rule::REPLACE;
    return true;
}

bool Stage(Output& out, const char* path, const void* bytes, size_t size, Problem& problem)
{
    Abandon(out);
    if (!Plan(out, path, problem))
        return false;
    out.bytes = static_cast<const unsigned char*>(bytes);
    out.size = size;
    if (out.rule == Rule::IN_PLACE)
        return StageInPlace(out, problem);
    if (out.rule != Rule::NEW && out.rule != Rule::REPLACE)
        return true;
    struct stat old;
    const bool replacing = out.rule == Rule::REPLACE && stat(out.target, &old) == 0;
    // In the target's own folder, so that the rename stays on one file
    // system and is atomic.
    char folder[PATH_ROOM];
    detail::FolderOf(out.target, folder);
    const int fd = OpenNewFile(out, folder, replacing ? 0600 : 0666);
    if (fd < 0) {
        const int err = errno;
        if (replacing && (err == EACCES || err == EPERM || err == EROFS)) {
            out.rule = Rule::IN_PLACE; // the folder takes no new file
            return StageInPlace(out, problem);
        }
        return Fail(problem, err);
    }
    out.handle = fd;
    if (replacing) {
        // Owner and group first: a change of owner clears the set-id bits.
        // Where the owner may not be given (not root), the group may.
        if (fchown(fd, old.st_uid, old.st_gid) != 0 &&
            fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // The new file stays ours.
        }
        fchmod(fd, old.st_mode & 07777);
    }
    const int err = detail::WriteAll(fd, bytes, size, -1);
    if (err != 0) {
        Abandon(out);
        return Fail(problem, err);
    }
    return true;
}

bool Place(Output& out, Problem& problem)
{
    int err = 0;
    switch (out.rule) {
    case Rule::NEW:
    case Rule::REPLACE: {
        const int fd = static_cast<int>(out.handle);
        // The old file locked while it is replaced, so that it is not
        // replaced in the middle of another writer's write in place.
        const int old = out.rule == Rule::REPLACE ? Open(out.target, O_RDONLY | O_NOFOLLOW | O_NONBLOCK)
                                                   : -1;
        if (old >= 0)
            LockFile(old);
        if (out.temp[0] == '\0') {
            err = LinkUnnamed(fd, out);
        } else if (rename(out.temp, out.target) != 0) {
            err = errno;
        } else {
            detail::Unlist(out);
            out.temp[0] = '\0';
        }
        if (old >= 0)
            close(old);
        break;
    }
    case Rule::IN_PLACE: {
        const int fd = Open(out.target, O_WRONLY | O_NOCTTY | O_NOFOLLOW);
        if (fd < 0)
            return Fail(problem, errno);
        LockFile(fd);
        err = CloseKeeping(fd, WriteInPlace(fd, out.bytes, out.size));
        break;
    }
    case Rule::DIRECT: {
        const int fd = Open(out.target, O_WRONLY | O_NOCTTY);
        if (fd < 0)
            return Fail(problem, errno);
        err = CloseKeeping(fd, detail::WriteAll(fd, out.bytes, out.size, -1));
        break;
    }
    case Rule::STANDARD_OUTPUT:
        // Through the stream, so that it stays in order with what was printed.
        errno = 0;
        if (std::fwrite(out.bytes, 1, out.size, stdout) != out.size || std::fflush(stdout) != 0)
            err = errno != 0 ? errno : EIO;
        break;
    }
    Abandon(out);
    return err == 0 ? true : Fail(problem, err);
}

void Abandon(Output& out)
{
    if (out.temp[0] != '\0') {
        unlink(out.temp);
        detail::Unlist(out);
        out.temp[0] = '\0';
    }
    if (out.handle >= 0) {
        close(static_cast<int>(out.handle));
        out.handle = -1;
    }
}

namespace detail {

int WriteAll(int fd, const void* bytes, size_t size, long long offset)
{
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = offset < 0 ? write(fd, p + done, size - done)
                                     : pwrite(fd, p + done, size - done,
                                              static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

} // namespace detail
} // namespace files
} // namespace sombril
