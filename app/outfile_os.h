#pragma once
// What app/outfile.cpp asks of the system, one implementation per platform
// (outfile_posix.cpp, outfile_windows.cpp). Every call throws a WorkFailed
// error "cannot write PATH: PROBLEM" naming the output as given.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace sombril::app {

class ListedTemporary;

namespace outfile_os {

// How a target is written (see app/outfile.h).
enum Rule {
    REPLACE,  // a new file renamed over it (or to it, when it is missing)
    IN_PLACE, // the existing file truncated and written
    DIRECT,   // a device, FIFO, terminal: opened and written, nothing else
    STANDARD_OUTPUT,
};

struct Choice {
    Rule rule = REPLACE;
    std::string target; // the file to write: links resolved
    bool exists = false;
};

// The rule for `path` now. Refuses a folder, a read-only file, a link to
// nothing and a path whose folder is missing or cannot be searched.
Choice Choose(const std::string& path);

// The bytes of an output while they are made, away from the target's
// folder (in memory, or in a file that vanishes when closed), so that a
// write to the stream fails only when the machine has no room at all.
class Gathering {
public:
    explicit Gathering(const std::string& path);
    ~Gathering();
    Gathering(const Gathering&) = delete;
    Gathering& operator=(const Gathering&) = delete;

    FILE* Stream() const { return stream; }
    // Ends the stream and answers what was written to it.
    void Take(std::vector<unsigned char>& bytes);

private:
    std::string path;
    FILE* stream = nullptr;
    char* memory = nullptr; // where the stream keeps its bytes, if in memory
    size_t size = 0;
};

// Writes bytes to a fresh temporary file beside choice.target, with the
// permissions (and owner where allowed) of the file it replaces, and
// answers its name, listed for removal on an interruption from the moment
// it exists; an empty answer when the folder refuses new files and the
// target exists (which is then written in place).
std::string WriteTemporary(const Choice& choice, const std::vector<unsigned char>& bytes,
                           const std::string& path, std::unique_ptr<ListedTemporary>& listed);

// Renames the temporary file over the target; removes it on failure.
void Rename(const std::string& temp, const Choice& choice, const std::string& path);

// Writes bytes to the target itself (IN_PLACE truncates it first); not
// for STANDARD_OUTPUT, which the caller writes through its stream.
void WriteDirectly(const Choice& choice, const std::vector<unsigned char>& bytes,
                   const std::string& path);

// Removes a temporary file that is not wanted; errors are of no interest.
void Remove(const std::string& temp);

} // namespace outfile_os
} // namespace sombril::app
