#pragma once
// The undo steps of the stand-in host (theHold, host/undo.h).
//
// Begin starts holding; Begin while holding only nests, and the matching
// Accept or the outermost Cancel ends it. Accept(name) at the outermost level
// turns the records put since Begin into one named step; with no records it
// makes no step. Cancel restores every record held so far, newest first
// (Restore(FALSE)), and keeps none. Put while not holding deletes the record
// at once.
#include <string>
#include <vector>

#include "host/undo.h"

namespace sim::graph {

// Names of the accepted undo steps, oldest first.
HOSTAPI std::vector<std::string> UndoStepNames();
// Undoes the newest step: its records are restored newest first
// (Restore(TRUE)), then the step is gone. False when there is none.
HOSTAPI bool Undo();
// Forgets every step.
HOSTAPI void ClearUndo();

} // namespace sim::graph
