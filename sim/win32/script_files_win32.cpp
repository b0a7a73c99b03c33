// The file system as the answered file dialogs see it (script.h), through
// Win32: the same answers as script_files.cpp gives on Windows, for the host
// in the Microsoft ABI.

#include "script.h"

namespace sim::win32 {

std::string FullPath(const std::string& name)
{
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(name.c_str(), MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH ? std::string(full, n) : name;
}

std::string NotAFile(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return "the file does not exist";
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return "it is a folder, not a file";
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return "it is a device, not a file";
    return "";
}

bool ParentIsFolder(const std::string& path)
{
    size_t end = path.find_last_of("\\/");
    if (end == std::string::npos)
        return false;
    // The folder of "C:\x" is "C:\", which needs its separator.
    std::string folder = path.substr(0, end == 2 && path[1] == ':' ? end + 1 : end);
    DWORD attributes = GetFileAttributesA(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace sim::win32
