#pragma once
// What the stand-in host adds to the real Win32 API in the windows build,
// where sim/fakewin32/ (the native stand-in) is not compiled. The same script of
// modal answers (sim/win32/script.h) and the same inspection calls
// (sim/win32/probe.h) are offered there, built on real Win32:
//
// - Modal calls: the host rewrites each opened library's import entries for
//   TrackPopupMenu, GetOpenFileNameA, GetSaveFileNameA and MessageBoxA
//   (sim/realwin32/imports.h) to lead to the answerers here, which look at
//   the real menu (its items, texts and states through the menu calls) and
//   the dialog's settings, record what a person would have seen, take the
//   script's answer and return as the real call would have (a chosen
//   command is posted to the owner as WM_COMMAND). The library itself
//   carries no hook for this.
// - Inspection: pixels are read from the window through its device context
//   (the window must be shown and not covered), update regions through the
//   update calls; the counts of live pens and brushes, device contexts and
//   menus, and of the calls to InitCommonControls and SetCursor, are kept by
//   routing the host's and each opened library's imports of those calls
//   through counting wrappers (their import address tables are rewritten).
//   A library opened with LoadWatched is watched from before its DllMain
//   runs.
#include "host/maxtypes.h"
#include "host/win32.h"

namespace sim::realwin32 {

// Leads the library's imports of the modal calls to the scripted
// answerers.
HOSTAPI void AnswerModalCalls(HMODULE library);

// Counts the library's calls from now on (see above). The host's own module
// is watched from its start.
void Watch(HMODULE library);

// LoadLibraryA, with the library watched as soon as the system has mapped
// it and resolved its imports, before it is initialised: the loader's DLL
// notification comes then.
HMODULE LoadWatched(const char* path);

} // namespace sim::realwin32
