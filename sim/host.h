#pragma once
// The stand-in host's API for tests and the tool, in one include.
#include "sim/scene/classdir.h"
#include "sim/graph/paramblocks.h"
#include "sim/graph/records.h"
#include "sim/ui/controls.h"
#include "sim/graph/refs.h"
#include "sim/graph/undo.h"
#include "sim/shading/uvgen.h"

namespace sim {

// Back to the state of a freshly started host, for test isolation: every
// piece of module state puts itself back as it registered where it is
// defined (sim/statereset.h): no undo steps and nothing held, Animate mode
// off, no assert records, the InitCustomControls count and the generator
// counters at 0, no colour-dialog answers or showings recorded, no
// coordinates-dialog calls, bitmaps created normally again with their
// counters at 0. Objects alive stay alive, and the class directory keeps
// what is registered.
HOSTAPI void ResetHostState();

} // namespace sim
