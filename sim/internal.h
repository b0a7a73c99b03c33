#pragma once
// Declarations shared inside the host library only; tests and the tool use
// the public sim/ headers.
#include "host/paramblock.h"

namespace sim {
namespace detail {

// Resets of module state, each kept beside its state and gathered by
// sim::ResetHostState (sim/host.h).
void ResetRecords();
void ResetUndo();

// A block of float parameters holding the given constants from the start,
// without SetValue: no Animate mode key, no undo record, no message.
IParamBlock* CreateFloatBlock(const ParamBlockDescID* pdesc, const float* initial, int count,
                              DWORD version);

} // namespace detail
} // namespace sim
