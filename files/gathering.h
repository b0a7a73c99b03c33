#pragma once
// The bytes of a tool's output while they are made, away from the target's
// folder (in memory, or in a file that vanishes when closed), so that a
// write to the stream fails only when the machine has no room at all. For
// the tool only: it uses the C++ library.
#include <cstdio>
#include <vector>

#include "files/writer.h"

namespace sombril {
namespace files {

class Gathering {
public:
    Gathering() = default;
    ~Gathering();
    Gathering(const Gathering&) = delete;
    Gathering& operator=(const Gathering&) = delete;

    bool Open(Problem& problem);
    FILE* Stream() const { return stream; }
    // Ends the stream and answers what was written to it.
    bool Take(std::vector<unsigned char>& bytes, Problem& problem);

private:
    FILE* stream = nullptr;
    char* memory = nullptr; // where the stream keeps its bytes, if in memory
    size_t size = 0;
};

} // namespace files
} // namespace sombril
