// The writer on Windows: the same kinds of target as on POSIX, told apart
// by the file's attributes and handle; an existing file is replaced with
// ReplaceFileW, which keeps its attributes, security and streams, and a new
// one is moved into place with MoveFileExW.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "files/detail.h"
#include "files/windows.h"

namespace sombril {
namespace files {

using detail::Fail;
using detail::Handle;
using detail::Say;

namespace {

bool FailWin(Problem& problem, DWORD error)
{
    return Fail(problem, detail::Errno(error));
}

bool SameFile(HANDLE a, HANDLE b)
{
    BY_HANDLE_FILE_INFORMATION ia, ib;
    return GetFileInformationByHandle(a, &ia) && GetFileInformationByHandle(b, &ib) &&
           ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

// The path made absolute, as ReplaceFileW takes it.
bool Full(const char* path, wchar_t* full)
{
    wchar_t wide[PATH_ROOM];
    if (!detail::Wide(path, wide))
        return false;
    const DWORD n = GetFullPathNameW(wide, PATH_ROOM, full, nullptr);
    if (n == 0 || n >= PATH_ROOM)
        std::memcpy(full, wide, sizeof wide);
    return true;
}

DWORD WriteAll(HANDLE h, const unsigned char* bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const size_t rest = size - done;
        const DWORD want = rest > 0x10000000u ? 0x10000000u : static_cast<DWORD>(rest);
        DWORD n = 0;
        if (!WriteFile(h, bytes + done, want, &n, nullptr))
            return GetLastError();
        if (n == 0)
            return ERROR_HANDLE_DISK_FULL;
        done += n;
    }
    return 0;
}

bool Seek(HANDLE h, unsigned long long at)
{
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(at);
    return SetFilePointerEx(h, to, nullptr, FILE_BEGIN) != 0;
}

// Cuts or grows the file to `length`.
DWORD SetLength(HANDLE h, unsigned long long length)
{
    return Seek(h, length) && SetEndOfFile(h) ? 0 : GetLastError();
}

// Writes in place: what goes past the old end is written first (a full
// disk is found before an old byte changes, and the file keeps its old
// length then), the old bytes are overwritten without emptying the file,
// and the file is cut to its new length at the end.
DWORD WriteInPlace(HANDLE h, const unsigned char* bytes, size_t size)
{
    LARGE_INTEGER length;
    if (!GetFileSizeEx(h, &length))
        return GetLastError();
    const unsigned long long old = static_cast<unsigned long long>(length.QuadPart);
    size_t head = size;
    if (size > old) {
        DWORD err = Seek(h, old) ? WriteAll(h, bytes + old, size - static_cast<size_t>(old))
                                 : GetLastError();
        if (err != 0) {
            SetLength(h, old);
            return err;
        }
        head = static_cast<size_t>(old);
    }
    DWORD err = Seek(h, 0) ? WriteAll(h, bytes, head) : GetLastError();
    if (err == 0 && size < old)
        err = SetLength(h, size);
    return err;
}

// The path without the "\\?\" that marks a path the system takes as it is.
const wchar_t* Plain(const wchar_t* path)
{
    return std::wcsncmp(path, L"\\\\?\\", 4) == 0 ? path + 4 : path;
}

// The file that the open handle h, opened by the name `wide`, is: the name's
// own file, or, when the name is a link (Windows' own, or a symbolic link of
// the system beneath Wine, which shows no reparse point), the final file it
// leads to, into target in the program's code page. Written there, the
// link stays a link and its file is replaced. Where the system cannot name
// the final file, only a reparse point is refused.
bool FinalPath(HANDLE h, const wchar_t* wide, bool reparsePoint, char* target)
{
    wchar_t final[PATH_ROOM], full[PATH_ROOM];
    const DWORD n = GetFinalPathNameByHandleW(h, final, PATH_ROOM, FILE_NAME_NORMALIZED);
    if (n == 0 || n >= PATH_ROOM)
        return !reparsePoint;
    const DWORD m = GetFullPathNameW(wide, PATH_ROOM, full, nullptr);
    if (m > 0 && m < PATH_ROOM && lstrcmpiW(Plain(final), Plain(full)) == 0)
        return true; // the name is the file's own
    const int size = WideCharToMultiByte(CP_ACP, 0, final, static_cast<int>(n), target,
                                         static_cast<int>(PATH_ROOM) - 1, nullptr, nullptr);
    if (size <= 0)
        return false;
    target[size] = '\0';
    return true;
}

// Whether a name that opens as no file is still there in its folder: a link
// to nothing. (Windows lists such a link; Wine knows its entry but answers
// that no file matched.)
bool LinkToNothing(const wchar_t* wide)
{
    WIN32_FIND_DATAW found;
    const HANDLE h = FindFirstFileW(wide, &found);
    if (h != INVALID_HANDLE_VALUE) {
        FindClose(h);
        return true;
    }
    return GetLastError() == ERROR_NO_MORE_FILES;
}

// The new file's short name beside the target: ".sombril-" and six
// letters.
bool MakeTempName(char* name, const char* folder, unsigned attempt)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static unsigned serial = 0;
    unsigned long x = GetCurrentProcessId() * 2654435761u ^ GetTickCount() ^ (++serial << 16) ^
                      attempt;
    char tail[7];
    for (int i = 0; i < 6; ++i) {
        x = x * 1103515245u + 12345u;
        tail[i] = letters[(x >> 16) % 36];
    }
    tail[6] = '\0';
    const size_t n = std::strlen(folder);
    const char* sep = n > 0 && (folder[n - 1] == '\\' || folder[n - 1] == '/' ||
                                folder[n - 1] == ':')
                          ? ""
                          : "\\";
    const int m = std::snprintf(name, PATH_ROOM, "%s%s.sombril-%s", folder, sep, tail);
    return m > 0 && static_cast<size_t>(m) < PATH_ROOM;
}

} // namespace

bool Plan(Output& out, const char* path, Problem& problem)
{
    if (path[0] == '\0')
        return Fail(problem, ENOENT);
    const char end = path[std::strlen(path) - 1];
    if (end == '\\' || end == '/')
        return Fail(problem, EISDIR);
    wchar_t wide[PATH_ROOM];
    if (!detail::Wide(path, wide) || !detail::CopyPath(out.target, path))
        return Fail(problem, ENAMETOOLONG);
    const detail::Turn turn(path);
    // Opened for nothing but its kind: a device answers too.
    Handle h(CreateFileW(wide, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.Valid()) {
        const DWORD err = GetLastError();
        if (err != ERROR_FILE_NOT_FOUND)
            return FailWin(problem, err);
        if (LinkToNothing(wide))
            return Say(problem, ENOENT, "it is a symbolic link to a missing file");
        // A new file: its folder must be there.
        char folder[PATH_ROOM];
        detail::FolderOf(path, folder);
        wchar_t wideFolder[PATH_ROOM];
        detail::Wide(folder, wideFolder);
        const DWORD attributes = GetFileAttributesW(wideFolder);
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return FailWin(problem, GetLastError());
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return Fail(problem, ENOTDIR);
        out.rule = Rule::NEW;
        return true;
    }
    // A device, a console or a pipe is written directly.
    if (GetFileType(h.Get()) != FILE_TYPE_DISK) {
        out.rule = Rule::DIRECT;
        return true;
    }
    const HANDLE stdoutHandle = GetStdHandle(STD_OUTPUT_HANDLE);
    if (stdoutHandle != INVALID_HANDLE_VALUE && stdoutHandle != nullptr &&
        GetFileType(stdoutHandle) == FILE_TYPE_DISK && SameFile(h.Get(), stdoutHandle)) {
        out.rule = Rule::STANDARD_OUTPUT;
        return true;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h.Get(), &info))
        return FailWin(problem, GetLastError());
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return Fail(problem, EISDIR);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        return Say(problem, EACCES, "the file is read-only");
    if (!FinalPath(h.Get(), wide, (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
                   out.target))
        return FailWin(problem, GetLastError());
    out.rule = info.nNumberOfLinks > 1 ? Rule::IN_PLACE : Rule::REPLACE;
    return true;
}

bool Stage(Output& out, const char* path, const void* bytes, size_t size, Problem& problem)
{
    Abandon(out);
    if (!Plan(out, path, problem))
        return false;
    out.bytes = static_cast<const unsigned char*>(bytes);
    out.size = size;
    if (out.rule != Rule::NEW && out.rule != Rule::REPLACE)
        return true;
    // Beside the target, so that the replacement stays on one volume.
    char folder[PATH_ROOM];
    detail::FolderOf(out.target, folder);
    HANDLE h = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        if (!MakeTempName(out.temp, folder, attempt)) {
            out.temp[0] = '\0';
            return Fail(problem, ENAMETOOLONG);
        }
        wchar_t wide[PATH_ROOM];
        detail::Wide(out.temp, wide);
        detail::List(out);
        h = CreateFileW(wide, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
        if (h != INVALID_HANDLE_VALUE)
            break;
        const DWORD err = GetLastError();
        detail::Unlist(out);
        out.temp[0] = '\0';
        if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS)
            continue;
        if (out.rule == Rule::REPLACE && err == ERROR_ACCESS_DENIED) {
            out.rule = Rule::IN_PLACE; // the folder takes no new file
            return true;
        }
        return FailWin(problem, err);
    }
    if (h == INVALID_HANDLE_VALUE)
        return Fail(problem, EEXIST);
    DWORD err = WriteAll(h, out.bytes, size);
    if (!CloseHandle(h) && err == 0)
        err = GetLastError();
    if (err != 0) {
        Abandon(out);
        return FailWin(problem, err);
    }
    return true;
}

bool Place(Output& out, Problem& problem)
{
    DWORD err = 0;
    const detail::Turn turn(out.target);
    switch (out.rule) {
    case Rule::NEW:
    case Rule::REPLACE: {
        wchar_t from[PATH_ROOM], to[PATH_ROOM];
        if (!Full(out.temp, from) || !Full(out.target, to)) {
            err = ERROR_FILENAME_EXCED_RANGE;
            break;
        }
        BOOL done = out.rule == Rule::NEW
                        ? MoveFileExW(from, to, MOVEFILE_WRITE_THROUGH)
                        : ReplaceFileW(to, from, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                       nullptr, nullptr);
        // A new file that another writer made meanwhile is replaced, as a
        // rename replaces it on POSIX.
        if (!done && out.rule == Rule::NEW &&
            (GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS))
            done = ReplaceFileW(to, from, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                                nullptr);
        if (!done) {
            err = GetLastError();
        } else {
            detail::Unlist(out);
            out.temp[0] = '\0';
        }
        break;
    }
    case Rule::IN_PLACE:
    case Rule::DIRECT: {
        wchar_t wide[PATH_ROOM];
        detail::Wide(out.target, wide);
        Handle h(CreateFileW(wide, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!h.Valid()) {
            err = GetLastError();
            break;
        }
        if (out.rule == Rule::IN_PLACE) {
            detail::LockWhole(h.Get(), true);
            err = WriteInPlace(h.Get(), out.bytes, out.size);
        } else {
            err = WriteAll(h.Get(), out.bytes, out.size);
        }
        break;
    }
    case Rule::STANDARD_OUTPUT:
        // Through the stream, so that it stays in order with what was printed.
        errno = 0;
        if (std::fwrite(out.bytes, 1, out.size, stdout) != out.size || std::fflush(stdout) != 0) {
            Abandon(out);
            return Fail(problem, errno);
        }
        break;
    }
    Abandon(out);
    return err == 0 ? true : FailWin(problem, err);
}

void Abandon(Output& out)
{
    if (out.temp[0] != '\0') {
        wchar_t wide[PATH_ROOM];
        if (detail::Wide(out.temp, wide))
            DeleteFileW(wide);
        detail::Unlist(out);
        out.temp[0] = '\0';
    }
}

namespace detail {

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
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}

bool Wide(const char* path, wchar_t* wide)
{
    const int n = MultiByteToWideChar(CP_ACP, 0, path, -1, wide, static_cast<int>(PATH_ROOM));
    if (n <= 0) {
        wide[0] = L'\0';
        return false;
    }
    return true;
}

Turn::Turn(const char* path) : mutex(nullptr)
{
    wchar_t full[PATH_ROOM];
    if (!Full(path, full))
        return;
    // FNV-1a over the path in capitals (names differ only in case there),
    // without the prefix of a path taken as it is.
    unsigned long long hash = 14695981039346656037ull;
    for (const wchar_t* c = Plain(full); *c; ++c) {
        hash ^= static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(
                    CharUpperW(reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(*c)))) &
                0xFFFF);
        hash *= 1099511628211ull;
    }
    wchar_t name[64];
    swprintf(name, 64, L"sombril-file-%016llx", hash);
    mutex = CreateMutexW(nullptr, FALSE, name);
    // A turn left by a program that ended in it is taken over.
    if (mutex)
        WaitForSingleObject(mutex, INFINITE);
}

Turn::~Turn()
{
    if (mutex) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
}

bool LockWhole(HANDLE h, bool exclusive)
{
    OVERLAPPED at;
    std::memset(&at, 0, sizeof at);
    return LockFileEx(h, exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, MAXDWORD, MAXDWORD, &at) !=
           0;
}

} // namespace detail
} // namespace files
} // namespace sombril
