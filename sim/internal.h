#pragma once
// Declarations shared inside the host library only; tests and the tool use
// the public sim/ headers.
#include "host/paramblock.h"

namespace sim {
namespace detail {

// Module state that a freshly started host does not have yet (records,
// counters, queued answers, switches) is put back by sim::ResetHostState
// (sim/host.h). Each piece registers how, where it is defined, with an
// object at namespace scope:
//     const sim::detail::HostStateReset theUndoReset(&ResetUndo);
// so that a new piece of state cannot be left out of the reset.
class HostStateReset {
public:
    explicit HostStateReset(void (*reset)());
};

// A block of float parameters holding the given constants from the start,
// without SetValue: no Animate mode key, no undo record, no message.
IParamBlock* CreateFloatBlock(const ParamBlockDescID* pdesc, const float* initial, int count,
                              DWORD version);

} // namespace detail
} // namespace sim
