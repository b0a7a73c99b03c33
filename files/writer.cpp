// What the writer is the same in on every system.
#include "files/writer.h"

namespace sombril {
namespace files {

bool WritesTheTarget(const Output& out)
{
    return out.rule == Rule::IN_PLACE || out.rule == Rule::DIRECT ||
           out.rule == Rule::STANDARD_OUTPUT;
}

bool Write(const char* path, const void* bytes, size_t size, Problem& problem)
{
    Output out;
    const bool done = Stage(out, path, bytes, size, problem) && Place(out, problem);
    Abandon(out);
    return done;
}

} // namespace files
} // namespace sombril
