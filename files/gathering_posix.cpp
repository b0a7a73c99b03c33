// On POSIX the bytes gather in memory.
#include <cerrno>
#include <cstdlib>

#include "files/detail.h"
#include "files/gathering.h"

namespace sombril {
namespace files {

Gathering::~Gathering()
{
    if (stream)
        std::fclose(stream);
    // After fclose, which may still write to this buffer; open_memstream leaves freeing it to the
    // caller.
    std::free(memory);
}

bool Gathering::Open(Problem& problem)
{
    stream = open_memstream(&memory, &size);
    return stream ? true : detail::Fail(problem, errno);
}

bool Gathering::Take(std::vector<unsigned char>& bytes, Problem& problem)
{
    int err = 0;
    if (std::ferror(stream))
        err = errno != 0 ? errno : EIO;
    // Closing flushes and brings memory and size up to date, so they are read only below. An
    // earlier stream error is kept over this one.
    if (std::fclose(stream) != 0 && err == 0)
        err = errno;
    stream = nullptr;
    if (err != 0)
        return detail::Fail(problem, err);
    bytes.assign(memory, memory + size);
    return true;
}

} // namespace files
} // namespace sombril
