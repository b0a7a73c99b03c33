#pragma once
// An output of the tool, written in full or not at all by the one writer
// (files/writer.h), which leaves the target the kind of file it was. The
// bytes are gathered first, away from the target; only when they are all
// there is the target touched. The path "-" is standard output, written
// through its stream when the output is placed.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace sombril::app {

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
    // writes them to the new file beside it; Place renames it over the
    // target or writes the target itself. Each throws a WorkFailed error
    // naming the target and leaves it as it was.
    void Prepare();
    void Place();

    // Whether Place writes the target itself (in place, or directly), once
    // Prepared.
    bool WritesTheTarget() const;

private:
    struct State;

    std::string path;
    std::unique_ptr<State> state;
};

// A run's outputs, all or nothing: every one is prepared before any is put
// in place, so a run that fails writes none; then the outputs written
// directly or in place are written, and only when they all are, the new
// files are renamed into place. (Neither step can be undone: a direct write
// that fails after another leaves that one written, and a rename that fails
// after another leaves that one in place; both only on a failing device or
// file system, once all bytes were ready.) Null entries are skipped.
void CommitAll(const std::vector<OutputFile*>& outputs);

} // namespace sombril::app
