#pragma once
// An output file written in full or not at all: the bytes go to a temporary
// file beside the target, which replaces the target only once everything
// is written and closed. A failure, or an output abandoned before Commit,
// leaves the target as it was and no temporary file behind.
#include <cstdio>
#include <string>

namespace sombril {

class OutputFile {
public:
    // Creates the temporary file; throws a WorkFailed error naming the
    // target when its folder cannot take it.
    explicit OutputFile(const std::string& path);
    ~OutputFile();

    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    FILE* Stream() { return stream; }
    const std::string& Path() const { return path; }

    // Closes the temporary file and renames it over the target; throws a
    // WorkFailed error (and removes the temporary file) when a write, the
    // close or the rename failed.
    void Commit();

private:
    std::string path;
    std::string tempPath;
    FILE* stream;
};

} // namespace sombril
