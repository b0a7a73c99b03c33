#pragma once
// An output file written in full or not at all, and left the kind of file
// it was. The bytes are gathered first, away from the target; only when
// they are all there is the target touched, by the rule its kind asks for:
//
// - missing: a new file, made under a temporary name in the target's own
//   folder and renamed to it;
// - a regular file (or a symbolic link to one, which stays a link: its
//   target is written): replaced the same way, the new file taking the old
//   one's permission bits, and its owner and group where that is allowed;
// - a regular file with several hard links, or in a folder that refuses
//   new files: written in place (the links stay one file);
// - a device, a FIFO, a terminal, a socket or the tool's own standard
//   output: written directly, never renamed over;
// - a folder, a read-only file or a link to nothing: refused, nothing
//   written.
//
// The temporary file lives only while the target is replaced; a failure
// removes it, and so do SIGINT and SIGTERM.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace sombril::app {

namespace outfile_os {
class Gathering;
}

class OutputFile {
public:
    // Checks at once what can be told before any byte is made (a missing
    // folder, a folder or a read-only file at the target); throws a
    // WorkFailed error naming the target. Nothing is created yet.
    explicit OutputFile(const std::string& path);
    ~OutputFile();

    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Where the output's bytes go until it is committed.
    FILE* Stream();
    const std::string& Path() const { return path; }

    // Prepare, then Place: the one output of a command put in place.
    void Commit();

    // The two steps of a commit, for a run of several outputs (CommitAll).
    // Prepare ends the bytes and, where the target is to be replaced,
    // writes them to the temporary file beside it; Place renames it over
    // the target or writes the target directly. Each throws a WorkFailed
    // error naming the target and leaves it as it was.
    void Prepare();
    void Place();

private:
    struct Plan; // the rule chosen, the bytes, the temporary file

    std::string path;
    std::unique_ptr<outfile_os::Gathering> gathering; // until Prepare
    std::unique_ptr<Plan> plan;                       // made by Prepare
};

// A run's outputs, all or nothing: every one is prepared before any is
// put in place, so a run that fails writes none. (Renaming cannot be undone:
// when a later rename fails, the earlier ones stay; that is only a failing
// file system, once all bytes were written.) Null entries are skipped.
void CommitAll(const std::vector<OutputFile*>& outputs);

} // namespace sombril::app
