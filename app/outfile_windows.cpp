// The output rules on Windows: the same kinds of target as on POSIX, told
// apart by the file's attributes and handle; an existing file is replaced
// with ReplaceFileW, which keeps its attributes and security, and a new one
// is moved into place with MoveFileExW.
#include "app/outfile_os.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <io.h>

#include "app/errors.h"
#include "app/tempnames.h"
#include "host/win32.h"

namespace sombril::app {
namespace outfile_os {

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& problem)
{
    throw WorkFailed("cannot write " + path + ": " + problem);
}

// The C library's words for the failures an output meets, so that both
// builds tell them alike.
int Errno(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
        return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}

// Takes the code as an argument because the next system call may overwrite GetLastError: a caller
// that cleans up first saves the code, then fails with it.
[[noreturn]] void FailWin(const std::string& path, DWORD error)
{
    Fail(path, std::strerror(Errno(error)));
}

[[noreturn]] void FailErrno(const std::string& path, int err)
{
    Fail(path, std::strerror(err != 0 ? err : EIO));
}

// Paths in the tool's code page, as the C library opens them.
std::wstring Wide(const std::string& s)
{
    // The length -1 makes the count include the ending zero, which the last resize drops: "a.png"
    // counts 6 and yields 5 characters. A failed conversion counts 0 and yields an empty string.
    const int n = MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, &w[0], n);
    w.resize(w.size() - 1);
    return w;
}

// The path made absolute: ReplaceFileW takes no other.
std::wstring Full(const std::wstring& p)
{
    // Without a buffer the call answers the room needed, ending zero included; with one, the
    // length without it. For C:\a.png that is 9, then 8, so m below n means it fit. On failure the
    // path is returned as it came.
    const DWORD n = GetFullPathNameW(p.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return p;
    std::wstring full(n, L'\0');
    const DWORD m = GetFullPathNameW(p.c_str(), n, &full[0], nullptr);
    if (m == 0 || m >= n)
        return p;
    full.resize(m);
    return full;
}

std::string Folder(const std::string& p)
{
    const size_t cut = p.find_last_of("\\/");
    if (cut == std::string::npos)
        return ".";
    if (cut == 0 || (cut == 2 && p[1] == ':'))
        return p.substr(0, cut + 1);
    return p.substr(0, cut);
}

// Closes the handle at the end of its scope, also when a failure throws past it. Only
// INVALID_HANDLE_VALUE, CreateFileW's failure answer, counts as empty; a copy would close the same
// handle twice.
class Handle {
public:
    explicit Handle(HANDLE h) : h(h) {}
    ~Handle()
    {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return h; }
    bool Valid() const { return h != INVALID_HANDLE_VALUE; }

private:
    HANDLE h;
};

// Compares volume and file index, so the spelling of the paths does not matter. A handle that
// cannot be queried counts as a different file.
bool SameFile(HANDLE a, HANDLE b)
{
    BY_HANDLE_FILE_INFORMATION ia, ib;
    return GetFileInformationByHandle(a, &ia) && GetFileInformationByHandle(b, &ib) &&
           ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

// Answers 0 or a Windows error code. WriteFile takes a 32-bit count, so the bytes go in pieces:
// 0x28000000 bytes take full writes of 0x10000000, 0x10000000 and 0x08000000. Empty bytes succeed
// without a write.
DWORD WriteAll(HANDLE h, const std::vector<unsigned char>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t rest = bytes.size() - done;
        const DWORD want = rest > 0x10000000u ? 0x10000000u : static_cast<DWORD>(rest);
        DWORD n = 0;
        if (!WriteFile(h, bytes.data() + done, want, &n, nullptr))
            return GetLastError();
        // A write that succeeds but takes nothing would repeat forever, so it is told as a full
        // disk.
        if (n == 0)
            return ERROR_HANDLE_DISK_FULL;
        done += n;
    }
    return 0;
}

} // namespace

Choice Choose(const std::string& path)
{
    Choice c;
    c.target = path;
    const std::wstring wide = Wide(path);
    // Opened for nothing but its kind: a device answers too.
    Handle h(CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.Valid()) {
        const DWORD err = GetLastError();
        // A missing folder gives ERROR_PATH_NOT_FOUND and fails here. A folder at the path itself
        // does open, thanks to FILE_FLAG_BACKUP_SEMANTICS, and is refused by its attributes
        // further down.
        if (err != ERROR_FILE_NOT_FOUND)
            FailWin(path, err);
        // A new file: its folder must be there.
        const DWORD folder = GetFileAttributesW(Wide(Folder(path)).c_str());
        if (folder == INVALID_FILE_ATTRIBUTES)
            FailWin(path, GetLastError());
        if (!(folder & FILE_ATTRIBUTE_DIRECTORY))
            FailErrno(path, ENOTDIR);
        return c;
    }
    c.exists = true;
    // A device, a console or a pipe is written directly.
    if (GetFileType(h.Get()) != FILE_TYPE_DISK) {
        c.rule = DIRECT;
        return c;
    }
    // When standard output is redirected to the very file named, the stream must do the writing:
    // replacing the file would leave the stream on the old one.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out != INVALID_HANDLE_VALUE && out != nullptr && GetFileType(out) == FILE_TYPE_DISK &&
        SameFile(h.Get(), out)) {
        c.rule = STANDARD_OUTPUT;
        return c;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h.Get(), &info))
        FailWin(path, GetLastError());
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        FailErrno(path, EISDIR);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        Fail(path, "the file is read-only");
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // A link: its final target is what is replaced.
        wchar_t final[32768];
        const DWORD n = GetFinalPathNameByHandleW(h.Get(), final, 32768, FILE_NAME_NORMALIZED);
        if (n == 0 || n >= 32768)
            FailWin(path, GetLastError());
        const int size = WideCharToMultiByte(CP_ACP, 0, final, static_cast<int>(n), nullptr, 0,
                                             nullptr, nullptr);
        std::string narrow(static_cast<size_t>(size), '\0');
        WideCharToMultiByte(CP_ACP, 0, final, static_cast<int>(n), &narrow[0], size, nullptr,
                            nullptr);
        c.target = narrow;
    }
    // A file with several names is rewritten in place, as a rename would change this name and
    // leave the others on the old contents.
    c.rule = info.nNumberOfLinks > 1 ? IN_PLACE : REPLACE;
    return c;
}

Gathering::Gathering(const std::string& p) : path(p)
{
    // In the folder for temporary files, removed by the system when closed,
    // even when the tool is ended.
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"sbr", 0, name) == 0)
        FailWin(path, GetLastError());
    // GetTempFileNameW, given 0, has already created an empty file of this name; hence
    // CREATE_ALWAYS rather than CREATE_NEW, and a delete by name when the open fails.
    const HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        DeleteFileW(name);
        FailWin(path, err);
    }
    // Ownership moves up with each success: the descriptor owns the handle, then the stream owns
    // the descriptor. A failure therefore closes just the outermost owner, which also deletes the
    // file. Binary mode keeps line feeds as written.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        FailErrno(path, errno);
    }
    stream = _fdopen(fd, "w+b");
    if (!stream) {
        const int err = errno;
        _close(fd);
        FailErrno(path, err);
    }
}

Gathering::~Gathering()
{
    if (stream)
        std::fclose(stream);
}

// To be called once: the stream is closed and cleared even when reading fails, which also keeps
// the destructor from closing it again.
void Gathering::Take(std::vector<unsigned char>& bytes)
{
    int err = 0;
    if (std::fflush(stream) != 0 || std::ferror(stream))
        err = errno != 0 ? errno : EIO;
    // The position is taken as the length, so the stream has to stand at its end; then it is
    // rewound and read back. Nothing written gives 0 and an empty vector.
    const long n = err == 0 ? std::ftell(stream) : -1;
    if (err == 0 && (n < 0 || std::fseek(stream, 0, SEEK_SET) != 0))
        err = errno != 0 ? errno : EIO;
    if (err == 0) {
        bytes.resize(static_cast<size_t>(n));
        if (std::fread(bytes.data(), 1, bytes.size(), stream) != bytes.size())
            err = EIO;
    }
    std::fclose(stream);
    stream = nullptr;
    if (err != 0)
        FailErrno(path, err);
}

std::string WriteTemporary(const Choice& c, const std::vector<unsigned char>& bytes,
                           const std::string& path, std::unique_ptr<ListedTemporary>& listed)
{
    // Beside the target, so that the replacement stays on one volume.
    static unsigned serial = 0;
    HANDLE h = INVALID_HANDLE_VALUE;
    std::string temp;
    // CREATE_NEW refuses a name in use, so no existing file is overwritten; a clash moves on to
    // the next serial. For a.png in process 812 the first name tried is a.png.tmp-812-1.
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        temp = c.target + ".tmp-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(++serial);
        h = CreateFileW(Wide(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD err = GetLastError();
            if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS)
                continue;
            if (c.exists && err == ERROR_ACCESS_DENIED)
                return std::string(); // the folder takes no new file
            FailWin(path, err);
        }
    }
    if (h == INVALID_HANDLE_VALUE)
        FailErrno(path, EEXIST);
    listed = std::make_unique<ListedTemporary>(temp);
    DWORD err = WriteAll(h, bytes);
    // Closed before the delete below, which the unshared handle would block. The first error is
    // the one kept.
    if (!CloseHandle(h) && err == 0)
        err = GetLastError();
    if (err != 0) {
        DeleteFileW(Wide(temp).c_str());
        listed.reset();
        FailWin(path, err);
    }
    return temp;
}

void Rename(const std::string& temp, const Choice& c, const std::string& path)
{
    const std::wstring from = Full(Wide(temp)), to = Full(Wide(c.target));
    // c.exists was settled by Choose, and a change since then fails: ReplaceFileW needs the target
    // there, and MoveFileExW without its replace flag refuses one that has appeared.
    const BOOL done = c.exists ? ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                                              REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                               : MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH);
    if (!done) {
        const DWORD err = GetLastError();
        DeleteFileW(from.c_str());
        FailWin(path, err);
    }
}

void WriteDirectly(const Choice& c, const std::vector<unsigned char>& bytes,
                   const std::string& path)
{
    // Neither mode creates a file. TRUNCATE_EXISTING drops the old contents at the open, before
    // the first write, so the bytes must be complete by then.
    Handle h(CreateFileW(Wide(c.target).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, c.rule == IN_PLACE ? TRUNCATE_EXISTING : OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.Valid())
        FailWin(path, GetLastError());
    const DWORD err = WriteAll(h.Get(), bytes);
    if (err != 0)
        FailWin(path, err);
}

void Remove(const std::string& temp)
{
    DeleteFileW(Wide(temp).c_str());
}

} // namespace outfile_os
} // namespace sombril::app
