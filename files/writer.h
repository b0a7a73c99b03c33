#pragma once
// The one writer of files, for the plug-in's Save and for the tool alike.
// A file is written in full or not at all, and stays the kind of file it
// was; the target decides how:
//
// - missing: a new file, made in the target's own folder with the mode a
//   new file gets (0666 less the umask) and linked or moved to its name;
// - a regular file (or a symbolic link to one, which stays a link: its
//   file is written): replaced by a new file that takes the old one's
//   permission bits, and its owner and group where that is allowed (on
//   Windows its attributes, security and streams);
// - a regular file with several hard links, or in a folder that takes no
//   new file: written in place (the links stay one file): its new size is
//   reserved first, so that a full disk is found before an old byte
//   changes; it is overwritten without being emptied and cut to its new
//   length at the end;
// - a character device, a FIFO, a terminal, a socket, or the process's own
//   standard output: written directly, never renamed over;
// - a folder, a block device, a read-only file, a link to nothing, and a
//   symbolic link in a sticky world-writable folder (such as /tmp) that
//   belongs neither to the caller nor to the folder's owner: refused.
//
// While a file is written in place or replaced, it is held under an
// advisory lock that the readers of files/reader.h take too, so writers
// take turns and those readers never see half a file.
//
// Plain data and the C library only: nothing here allocates or throws.
#include <cstddef>

namespace sombril {
namespace files {

// Room for a path, its end included.
const size_t PATH_ROOM = 4096;

// What went wrong: a system error number and, when the writer has words of
// its own for it, those words.
struct Problem {
    int code = 0;
    char text[PATH_ROOM + 160] = "";
};

// The words that tell the problem: its own, or the system's for its number.
const char* Words(const Problem& problem);

enum class Rule {
    NEW,             // a new file linked or moved to the name
    REPLACE,         // a new file renamed over the target
    IN_PLACE,        // the target itself overwritten
    DIRECT,          // a device, a FIFO: opened and written, nothing else
    STANDARD_OUTPUT, // written through the process's stdout stream
};

// One output from its plan to its place. Keep it where it is (it may be
// listed for removal on an interruption) until Placed or Abandoned.
struct Output {
    Rule rule = Rule::NEW;
    char target[PATH_ROOM] = ""; // the file written: links resolved
    // Between Stage and Place: the bytes (the caller's, kept alive) and
    // the new file that holds them, unnamed where the system allows.
    const unsigned char* bytes = nullptr;
    size_t size = 0;
    long long handle = -1;     // the new file while it is open
    char temp[PATH_ROOM] = ""; // its name, while it has one
    Output* next = nullptr;    // in the list of named new files
};

// The rule for path now, and the target it writes. Tells at once what can
// be told before any byte is made (a missing folder, a folder or a
// read-only file at the target); creates and changes nothing.
bool Plan(Output& out, const char* path, Problem& problem);

// Plans again (the target may have changed) and, for a new or replaced
// file, writes the bytes to the new file beside the target. The bytes must
// stay until Place or Abandon.
bool Stage(Output& out, const char* path, const void* bytes, size_t size, Problem& problem);

// Whether Place writes the target itself (in place or directly) rather
// than renaming a staged file: such outputs go first in a run of several.
bool WritesTheTarget(const Output& out);

// Puts the staged bytes at the target. A failure leaves the target as it
// was, but for an I/O error in the middle of a write in place or a direct
// write, which may leave some new bytes over the old ones.
bool Place(Output& out, Problem& problem);

// Removes a staged file that is no longer wanted; any time, any number of
// times.
void Abandon(Output& out);

// Plan, Stage and Place at once: the one output of a save.
bool Write(const char* path, const void* bytes, size_t size, Problem& problem);

// For a program of its own (the tool): SIGINT and SIGTERM remove the named
// new files of this copy of the writer before the program ends as the
// signal ends it, and a write beyond the file size limit fails as a write
// (EFBIG) instead of ending the program. Not for a plug-in, whose host owns
// the signals.
void TakeOverSignals();

} // namespace files
} // namespace sombril
