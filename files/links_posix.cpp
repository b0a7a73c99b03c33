// Symbolic links followed by hand, so that the rule for sticky folders
// holds on every machine.
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "files/detail.h"
#include "files/posix.h"

namespace sombril {
namespace files {
namespace detail {

namespace {

// The most links one path may pass through, as the system's own limit.
const int MOST_HOPS = 40;

// folder + "/" + name (len bytes) into out; false when it does not fit.
bool Join(char* out, const char* folder, const char* name, size_t len)
{
    const size_t n = std::strlen(folder);
    const bool slash = n > 0 && folder[n - 1] != '/';
    if (n + (slash ? 1 : 0) + len >= PATH_ROOM)
        return false;
    char* p = out;
    if (p != folder)
        std::memmove(p, folder, n);
    p += n;
    if (slash)
        *p++ = '/';
    std::memcpy(p, name, len);
    p[len] = '\0';
    return true;
}

// Whether the link at `link` (its lstat in ls) in folder `folder` may be
// followed: not when the folder is sticky and world-writable and the link
// belongs neither to us nor to the folder's owner.
bool MayFollow(const char* folder, const struct stat& ls)
{
    struct stat fs;
    if (stat(folder[0] != '\0' ? folder : ".", &fs) != 0)
        return true; // the link itself was there: its folder is then too
    const bool sticky = (fs.st_mode & S_ISVTX) != 0 && (fs.st_mode & S_IWOTH) != 0;
    return !sticky || ls.st_uid == geteuid() || ls.st_uid == fs.st_uid;
}

} // namespace

bool Resolve(const char* path, char* target, bool& linked, Problem& problem)
{
    char rest[PATH_ROOM]; // what is left to walk
    if (!CopyPath(rest, path))
        return Fail(problem, ENAMETOOLONG);
    target[0] = '\0';
    if (rest[0] == '/')
        std::strcpy(target, "/");
    linked = false;
    int hops = 0;
    size_t at = 0;
    for (;;) {
        while (rest[at] == '/')
            ++at;
        if (rest[at] == '\0')
            break;
        const char* name = rest + at;
        const size_t len = std::strcspn(name, "/");
        const size_t next = at + len;
        const bool last = rest[next + std::strspn(rest + next, "/")] == '\0';
        if (len == 1 && name[0] == '.') {
            at = next;
            continue;
        }
        char here[PATH_ROOM];
        if (!Join(here, target, name, len))
            return Fail(problem, ENAMETOOLONG);
        struct stat ls;
        if (lstat(here, &ls) != 0) {
            // Missing (or unreachable): the rest as written.
            if (!Join(target, target, name, std::strlen(name)))
                return Fail(problem, ENAMETOOLONG);
            break;
        }
        if (!S_ISLNK(ls.st_mode)) {
            std::strcpy(target, here);
            at = next;
            continue;
        }
        if (++hops > MOST_HOPS)
            return Fail(problem, ELOOP);
        if (!MayFollow(target, ls))
            return Say(problem, EACCES,
                       "%s is another user's symbolic link in a sticky folder; it is not "
                       "followed",
                       here);
        char to[PATH_ROOM];
        const ssize_t n = readlink(here, to, sizeof to);
        if (n < 0)
            return Fail(problem, errno);
        if (n == 0 || static_cast<size_t>(n) >= sizeof to)
            return Fail(problem, n == 0 ? ENOENT : ENAMETOOLONG);
        // The link's text takes its place in what is left to walk.
        const size_t tail = std::strlen(rest + next);
        if (static_cast<size_t>(n) + tail >= PATH_ROOM)
            return Fail(problem, ENAMETOOLONG);
        std::memmove(rest + n, rest + next, tail + 1);
        std::memcpy(rest, to, static_cast<size_t>(n));
        at = 0;
        if (to[0] == '/')
            std::strcpy(target, "/");
        if (last)
            linked = true;
    }
    if (target[0] == '\0')
        std::strcpy(target, ".");
    return true;
}

} // namespace detail
} // namespace files
} // namespace sombril
