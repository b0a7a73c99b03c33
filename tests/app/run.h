#pragma once
// Running the built sombril tool as a user does, for the tool's suites: its
// real command line, its standard streams captured, its exit code.
#include <cstdint>
#include <string>
#include <vector>

#include "support/tempdir.h"

namespace sombril_test {

struct Result {
    int code = -1;   // the exit code; -1 when the tool did not exit normally
    int signal = 0;  // the signal that ended it, if one did
    std::string out; // standard output
    std::string err; // standard error
};

// The built tool.
std::string SombrilPath();

// Runs the program exe with these arguments in folder cwd, standard input
// given by `input`.
Result RunProgram(const std::string& exe, const std::vector<std::string>& args,
                  const std::string& cwd, const std::string& input);

// Runs the built sombril so.
Result Sombril(const std::vector<std::string>& args, const std::string& cwd,
               const std::string& input = std::string());

// What a run may change about the tool's surroundings.
struct RunOptions {
    std::string input; // standard input's bytes
    // When set, standard input is this path opened for reading (a folder
    // too) instead of `input`.
    std::string inputPath;
    bool closeInput = false; // standard input not open at all
    // When not negative, no file may grow beyond this many bytes
    // (RLIMIT_FSIZE): a write past it fails with EFBIG, as on a full disk,
    // and sends SIGXFSZ, which the tool must not die of. The captured stdout
    // and stderr are bound by it too.
    long long fileSizeLimit = -1;
    // When not negative, the tool's address space is bound to this many
    // bytes (RLIMIT_AS): what it would gather without bound ends as failed
    // allocation in a moment, not by filling the machine.
    long long memoryLimit = -1;
    // When not zero, this signal is sent to the tool once it has run for
    // signalAfterMs milliseconds (POSIX).
    int signal = 0;
    int signalAfterMs = 0;
    // POSIX only: standard output is a terminal (a pseudo-terminal that
    // passes bytes as they are), whose bytes become `out`.
    bool terminal = false;
    // Variables set in the tool's environment ("NAME=VALUE"), or taken out
    // of it ("NAME").
    std::vector<std::string> environment;
    // Run the tool as a user whom permission bits stop: as root, as the
    // unprivileged account (app/unprivileged.h), with the folder it runs in
    // given to that account; otherwise as the tests run. POSIX only.
    bool unprivileged = false;
};

Result Sombril(const std::vector<std::string>& args, const std::string& cwd,
               const RunOptions& options);

// The built tool, started and left running, for a test that talks to it
// while it runs: its standard input and output are pipes, its standard
// error is kept for Wait.
class Running {
public:
    Running(const std::vector<std::string>& args, const std::string& cwd);
    ~Running(); // ends it, if still running
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    void Send(const std::string& text);
    // The next line it prints, without its line end; empty at the end.
    std::string ReadLine();
    void EndInput();
    // Waits for its end: the rest of what it printed, its error output and
    // its exit code.
    Result Wait();
    // The process (POSIX).
    long Id() const { return id; }

private:
    TempDir streams;
    long id = -1;
    void* process = nullptr; // Windows: the process handle
    long long input = -1, output = -1;
    bool waited = false;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);

// A symbolic link at `link` to `to` (as written, relative to the link's
// folder). Under Wine, whose CreateSymbolicLinkW makes nothing, the link is
// the system's own, made by its ln, as a user's links are there.
void MakeSymlink(const std::string& to, const std::string& link);
// Removes such a link itself (Windows' calls under Wine would remove the
// file it leads to).
void RemoveSymlink(const std::string& link);

// Little-endian 32-bit words, the form of gradient files.
std::string Words(const std::vector<int32_t>& words);

// The same failure as each system tells it: the POSIX text natively, the
// text of Windows' C library in the windows build. A folder read as a file,
// for one, is opened and then fails to read (EISDIR) on POSIX, and is not
// opened at all (EACCES) on Windows.
inline const char* OnPlatform(const char* posix, const char* windows)
{
#ifdef _WIN32
    (void)posix;
    return windows;
#else
    (void)windows;
    return posix;
#endif
}

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// A PNG file as decoded by libpng: the header's values and the samples row by
// row (16-bit samples as their values, 8-bit ones as they are).
struct Png {
    uint32_t width = 0, height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int channels = 0;
    std::vector<uint32_t> samples;
    // Channel c of pixel (x, y).
    uint32_t At(uint32_t x, uint32_t y, int c) const
    {
        return samples[(static_cast<size_t>(y) * width + x) * static_cast<size_t>(channels) +
                       static_cast<size_t>(c)];
    }
};
// Decodes the file; fails the test (and answers an empty picture) when
// libpng refuses it.
Png ReadPng(const std::string& path);

} // namespace sombril_test
