/*
 * Decides from a path's ending, or failing that from what already stands at the path, whether a
 * picture may go there, and throws BadInput if not; it opens and creates nothing.
 */
#include "app/pngname.h"

#include <filesystem>
#include <system_error>

#include "app/errors.h"
#include "app/numbers.h"

namespace sombril::app {

void CheckPngName(const std::string& option, const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    const size_t dot = name.rfind('.');
    // Only the last dot counts: "a.b.PNG" gives ".PNG", lowered below to ".png".
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    for (char& c : ext)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ext == ".png" || path == "-")
        return;
#ifdef _WIN32
    // The null device, which the file system does not show as one.
    if (name == "NUL" || name == "nul")
        return;
#endif
    std::error_code ec;
    // status follows links, so a link is judged by its target; a missing path or a failed query
    // falls through to the error.
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st) &&
        !std::filesystem::is_directory(st))
        return;
    throw BadInput(option + ": " + Shown(path) + ": the picture is a PNG; give a name ending in " +
                   ".png (or - for standard output)");
}

} // namespace sombril::app
