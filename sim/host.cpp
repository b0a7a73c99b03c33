#include "sim/host.h"

#include <vector>

#include "sim/statereset.h"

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


HostStateReset::HostStateReset(void (*reset)())
{
    Resets().push_back(reset);
}


void ResetHostState()
{
    for (void (*reset)() : Resets())
        reset();
}

} // namespace sim
