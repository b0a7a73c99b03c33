// The output rules on POSIX systems.
#include "app/outfile_os.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/errors.h"
#include "app/tempnames.h"

namespace sombril::app {
namespace outfile_os {

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& problem)
{
    throw WorkFailed("cannot write " + path + ": " + problem);
}

[[noreturn]] void FailErrno(const std::string& path, int err)
{
    Fail(path, std::strerror(err != 0 ? err : EIO));
}

std::string Folder(const std::string& p)
{
    const size_t slash = p.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

// The file a chain of symbolic links ends at, each link read relative to
// its own folder. Refused when the chain is longer than the system follows.
std::string Resolve(const std::string& path, const std::string& shown)
{
    std::string p = path;
    for (int hops = 0;; ++hops) {
        struct stat ls;
        if (lstat(p.c_str(), &ls) != 0 || !S_ISLNK(ls.st_mode))
            return p;
        if (hops == 40)
            FailErrno(shown, ELOOP);
        std::vector<char> link(static_cast<size_t>(ls.st_size > 0 ? ls.st_size : 255) + 2);
        const ssize_t n = readlink(p.c_str(), link.data(), link.size() - 1);
        if (n < 0)
            FailErrno(shown, errno);
        const std::string to(link.data(), static_cast<size_t>(n));
        p = to[0] == '/' ? to : Folder(p) + "/" + to;
    }
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// All of bytes to fd, through short writes and interruptions.
int WriteAll(int fd, const std::vector<unsigned char>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

} // namespace

Choice Choose(const std::string& path)
{
    Choice c;
    c.target = path;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        const int err = errno;
        struct stat ls;
        if (err == ENOENT && lstat(path.c_str(), &ls) == 0 && S_ISLNK(ls.st_mode))
            Fail(path, "it is a symbolic link to a missing file");
        if (err != ENOENT)
            FailErrno(path, err);
        // A new file: its folder must be there and take it.
        const std::string folder = Folder(path);
        struct stat fs;
        if (stat(folder.c_str(), &fs) != 0)
            FailErrno(path, errno);
        if (!S_ISDIR(fs.st_mode))
            FailErrno(path, ENOTDIR);
        if (access(folder.c_str(), W_OK | X_OK) != 0)
            FailErrno(path, errno);
        return c;
    }
    c.exists = true;
    struct stat out;
    if (fstat(STDOUT_FILENO, &out) == 0 && SameFile(st, out)) {
        c.rule = STANDARD_OUTPUT;
        return c;
    }
    if (S_ISDIR(st.st_mode))
        FailErrno(path, EISDIR);
    if (!S_ISREG(st.st_mode)) {
        c.rule = DIRECT;
        return c;
    }
    c.target = Resolve(path, path);
    // No write bit at all is a file meant to stay, even for root, whom
    // access() would let write it.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        Fail(path, "the file is read-only");
    if (access(c.target.c_str(), W_OK) != 0)
        FailErrno(path, errno);
    c.rule = st.st_nlink > 1 ? IN_PLACE : REPLACE;
    return c;
}

Gathering::Gathering(const std::string& p) : path(p)
{
    stream = open_memstream(&memory, &size);
    if (!stream)
        FailErrno(path, errno);
}

Gathering::~Gathering()
{
    if (stream)
        std::fclose(stream);
    std::free(memory);
}

void Gathering::Take(std::vector<unsigned char>& bytes)
{
    int err = 0;
    if (std::ferror(stream))
        err = errno != 0 ? errno : EIO;
    if (std::fclose(stream) != 0 && err == 0)
        err = errno;
    stream = nullptr;
    if (err != 0)
        FailErrno(path, err);
    bytes.assign(memory, memory + size);
}

std::string WriteTemporary(const Choice& c, const std::vector<unsigned char>& bytes,
                           const std::string& path, std::unique_ptr<ListedTemporary>& listed)
{
    struct stat old;
    const bool replacing = c.exists && stat(c.target.c_str(), &old) == 0;
    // In the target's own folder, so the rename stays on one file system
    // and is atomic.
    std::string pattern = c.target + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        const int err = errno;
        if (replacing && (err == EACCES || err == EPERM || err == EROFS))
            return std::string();
        FailErrno(path, err);
    }
    const std::string temp = name.data();
    listed = std::make_unique<ListedTemporary>(temp);
    if (replacing) {
        // Owner and group first: a change of owner clears the set-id bits.
        // Where the owner may not be given (not root), the group may.
        if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1),
                                                              old.st_gid) != 0) {
            // The new file stays ours.
        }
        fchmod(fd, old.st_mode & 07777);
    } else {
        // mkstemp makes the file private; a new output gets the permissions
        // a newly created file normally has.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    int err = WriteAll(fd, bytes);
    if (close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0) {
        unlink(temp.c_str());
        listed.reset();
        FailErrno(path, err);
    }
    return temp;
}

void Rename(const std::string& temp, const Choice& c, const std::string& path)
{
    if (std::rename(temp.c_str(), c.target.c_str()) != 0) {
        const int err = errno;
        unlink(temp.c_str());
        FailErrno(path, err);
    }
}

void WriteDirectly(const Choice& c, const std::vector<unsigned char>& bytes,
                   const std::string& path)
{
    const int flags = O_WRONLY | O_NOCTTY | (c.rule == IN_PLACE ? O_TRUNC : 0);
    int fd;
    do
        fd = open(c.target.c_str(), flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        FailErrno(path, errno);
    int err = WriteAll(fd, bytes);
    if (close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        FailErrno(path, err);
}

void Remove(const std::string& temp)
{
    unlink(temp.c_str());
}

} // namespace outfile_os
} // namespace sombril::app
