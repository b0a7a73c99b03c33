#include "sim/host.h"

#include <vector>

#include "sim/internal.h"

namespace sim {

namespace {

// In the order the pieces registered, as the library's objects were
// initialised.
std::vector<void (*)()>& Resets()
{
    static std::vector<void (*)()> resets;
    return resets;
}

} // namespace

namespace detail {

HostStateReset::HostStateReset(void (*reset)())
{
    Resets().push_back(reset);
}

} // namespace detail

void ResetHostState()
{
    for (void (*reset)() : Resets())
        reset();
}

} // namespace sim
