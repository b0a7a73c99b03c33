#pragma once
// What the POSIX files of files/ share.
#include <csignal>
#include <cstddef>

#include "files/writer.h"

namespace sombril {
namespace files {
namespace detail {

// Follows the symbolic links of path, in every component, as the system
// would, into target (PATH_ROOM): a path without links, ".." kept as
// written (each one is taken in a folder reached without links, so it
// means what the system takes it to mean). A link in a sticky
// world-writable folder is followed only when it belongs to the caller or
// to the folder's owner (so another user's link planted in /tmp cannot
// send a write elsewhere, whatever the system's own protection says);
// otherwise refused, naming it. linked tells whether the last component
// was reached through a link. What does not exist ends the walk: the rest
// is appended as written, for the caller's checks to tell.
bool Resolve(const char* path, char* target, bool& linked, Problem& problem);

// All of size bytes to fd at offset (or at its position when offset is
// negative), through short writes and interruptions: 0 or an errno.
int WriteAll(int fd, const void* bytes, size_t size, long long offset);

// Holds back the signals that end a program (SIGINT, SIGTERM, SIGHUP) in
// this thread while a new file has a name for a moment.
class HoldSignals {
public:
    HoldSignals();
    ~HoldSignals();
    HoldSignals(const HoldSignals&) = delete;
    HoldSignals& operator=(const HoldSignals&) = delete;

private:
    sigset_t old;
};

} // namespace detail
} // namespace files
} // namespace sombril
