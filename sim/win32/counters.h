#pragma once
// The one set of live-object counters behind probe.h, for both builds: each
// Win32 layer notes here the pens and brushes, device contexts and menus it
// makes and frees and the calls probe.h counts (the stand-in where it makes
// them, the windows build in the counting wrappers its imports lead to).
// For the two Win32 layers only; tests read the counts through probe.h.
#include "host/win32.h"

namespace sim::win32 {

enum class Counted { GDI_OBJECT, DEVICE_CONTEXT, MENU };

void NoteMade(Counted kind, const void* handle);
void NoteFreed(Counted kind, const void* handle);
void NoteCommonControlsInit();
void NoteSetCursor();

} // namespace sim::win32
