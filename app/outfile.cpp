#include "app/outfile.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app/errors.h"

namespace sombril {

namespace {

std::string CannotWrite(const std::string& path, int err)
{
    return "cannot write " + path + ": " + std::strerror(err);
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
    if (err == 0 && std::rename(tempPath.c_str(), path.c_str()) != 0)
        err = errno;
    if (err != 0) {
        unlink(tempPath.c_str());
        throw WorkFailed(CannotWrite(path, err));
    }
}

} // namespace sombril
