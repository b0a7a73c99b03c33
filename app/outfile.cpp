#include "app/outfile.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32
#include "host/win32.h"
#endif

#include "app/errors.h"

namespace sombril {

namespace {

std::string CannotWrite(const std::string& path, int err)
{
    return "cannot write " + path + ": " + std::strerror(err);
}

// Renames `from` over `to`; false with errno set when that fails. Windows'
// rename refuses an existing target, MoveFileEx replaces it.
bool ReplaceWith(const std::string& from, const std::string& to)
{
#ifdef _WIN32
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

} // namespace

OutputFile::OutputFile(const std::string& p) : path(p), stream(nullptr)
{
    // The temporary name lies in the target's own folder, so the rename
    // stays on one file system and is atomic.
    std::string pattern = path + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0)
        throw WorkFailed(CannotWrite(path, errno));
    tempPath = name.data();
#ifndef _WIN32
    // mkstemp makes the file private; the output gets the permissions a
    // newly created file normally has.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
#endif
    stream = fdopen(fd, "wb");
    if (!stream) {
        const int err = errno;
        close(fd);
        unlink(tempPath.c_str());
        throw WorkFailed(CannotWrite(path, err));
    }
}

OutputFile::~OutputFile()
{
    if (stream) {
        std::fclose(stream);
        unlink(tempPath.c_str());
    }
}

void OutputFile::Commit()
{
    int err = 0;
    if (std::fflush(stream) != 0 || std::ferror(stream))
        err = errno ? errno : EIO;
    if (std::fclose(stream) != 0 && err == 0)
        err = errno;
    stream = nullptr;
    if (err == 0 && !ReplaceWith(tempPath, path))
        err = errno;
    if (err != 0) {
        unlink(tempPath.c_str());
        throw WorkFailed(CannotWrite(path, err));
    }
}

} // namespace sombril
