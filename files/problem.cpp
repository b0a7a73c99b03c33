#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "files/detail.h"

namespace sombril {
namespace files {

const char* Words(const Problem& problem)
{
    return problem.text[0] != '\0' ? problem.text : std::strerror(problem.code);
}

namespace detail {

bool Fail(Problem& problem, int err)
{
    problem.code = err != 0 ? err : EIO;
    problem.text[0] = '\0';
    return false;
}

bool Say(Problem& problem, int err, const char* format, ...)
{
    problem.code = err;
    va_list args;
    va_start(args, format);
    std::vsnprintf(problem.text, sizeof problem.text, format, args);
    va_end(args);
    return false;
}

void FolderOf(const char* path, char* folder)
{
    // The last separator; Windows takes both kinds, and "C:" ends a folder.
    size_t cut = 0;
    bool found = false;
    for (size_t i = 0; path[i] != '\0'; ++i) {
#ifdef _WIN32
        if (path[i] == '/' || path[i] == '\\' || (i == 1 && path[i] == ':')) {
#else
        if (path[i] == '/') {
#endif
            cut = i;
            found = true;
        }
    }
    if (!found) {
        std::strcpy(folder, ".");
        return;
    }
    // The root stays a root ("/", "C:\", "C:").
    size_t keep = cut;
#ifdef _WIN32
    if (cut == 0 || (cut == 2 && path[1] == ':') || (cut == 1 && path[1] == ':'))
        keep = cut + 1;
#else
    if (cut == 0)
        keep = 1;
#endif
    std::memcpy(folder, path, keep);
    folder[keep] = '\0';
}

bool CopyPath(char* to, const char* text)
{
    const size_t n = std::strlen(text);
    if (n >= PATH_ROOM)
        return false;
    std::memcpy(to, text, n + 1);
    return true;
}

} // namespace detail
} // namespace files
} // namespace sombril
