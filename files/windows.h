#pragma once
// What the Windows files of files/ share.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "files/writer.h"

namespace sombril {
namespace files {
namespace detail {

// The C library's number for a system error, so that both builds tell a
// failure in the same words.
int Errno(DWORD error);

// A path in the program's code page (as the C library takes it) made wide,
// into PATH_ROOM characters; false when it does not fit.
bool Wide(const char* path, wchar_t* wide);

// An open handle, closed when it goes.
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

// A lock on the whole of an open file, shared or exclusive; waits while
// another handle holds one that excludes it.
bool LockWhole(HANDLE h, bool exclusive);

// The turn of one file's writers and readers, held while it goes: a mutex
// named after the file's full path. A replacement is no single step there
// (Wine's moves the old file away first), so a writer or reader that came
// in between would find no file; they wait their turn instead. A file
// that is open cannot be replaced on Windows, so the file itself is not
// locked for that.
class Turn {
public:
    explicit Turn(const char* path);
    ~Turn();
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

private:
    HANDLE mutex;
};

} // namespace detail
} // namespace files
} // namespace sombril
