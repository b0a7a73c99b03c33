#pragma once
// How the host library's module state is put back by ResetHostState; for
// the host library's own files only (tests and the tool use sim/host.h).

namespace sim {

// Module state that a freshly started host does not have yet (records,
// counters, queued answers, switches) is put back by sim::ResetHostState
// (sim/host.h). Each piece registers how, where it is defined, with an
// object at namespace scope:
//     const sim::HostStateReset theUndoReset(&ResetUndo);
// so that a new piece of state cannot be left out of the reset.
class HostStateReset {
public:
    explicit HostStateReset(void (*reset)());
};

} // namespace sim
