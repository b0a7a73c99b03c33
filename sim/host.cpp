#include "sim/host.h"

#include "sim/internal.h"

namespace sim {

void ResetHostState()
{
    detail::ResetUndo();
    detail::ResetRecords();
    SetAnimateMode(false);
    StdUVGen::updateCalls = 0;
    StdUVGen::resetCalls = 0;
}

} // namespace sim
