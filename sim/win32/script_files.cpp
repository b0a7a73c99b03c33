// The file system as the answered file dialogs see it (script.h), through
// std::filesystem.

#include "script.h"

#include <filesystem>
#include <system_error>

namespace sim::win32 {

namespace fs = std::filesystem;

std::string FullPath(const std::string& name)
{
    std::error_code ec;
    return fs::absolute(fs::path(name), ec).lexically_normal().string();
}

std::string NotAFile(const std::string& path)
{
    std::error_code ec;
    switch (fs::status(fs::path(path), ec).type()) {
    case fs::file_type::regular:
        return "";
    case fs::file_type::directory:
        return "it is a folder, not a file";
    case fs::file_type::character:
    case fs::file_type::block:
        return "it is a device, not a file";
    case fs::file_type::fifo:
        return "it is a FIFO, not a file";
    case fs::file_type::not_found:
    case fs::file_type::none: // not to be looked at: a name too long, say
        return "the file does not exist";
    default:
        return "it is not a regular file";
    }
}

bool ParentIsFolder(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(fs::path(path).parent_path(), ec);
}

} // namespace sim::win32
