#pragma once
// The gradient editor window inside the Setup page: its dialog procedure and
// the pieces its messages are handled by. The editor keeps no state of its
// own; everything it edits lives in the key table of the page's map.
#include <cstdint>

#include "host/win32.h"

struct KeyTable;
class GradientDlg;
class GradientTexmap;

// The dialog procedure of the editor window (dialog resource 101). The
// rollup object comes from WM_INITDIALOG's lParam, afterwards from the
// parent page's window data.
INT_PTR CALLBACK GradientEditorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The key under column x: the highest index whose marker (pos - 3 to
// pos + 3) covers x, or 0 for none.
int32_t KeyAt(const KeyTable& keys, int32_t x);

// Tells the host that the map of the editor's page changed: its dependents,
// its viewport texture and the sample of the page's material editor. With
// several pages open each editor tells its own; with one page open, as in
// the host, that is theGradientMap and theMtlParams.
void NotifyKeyChange(const GradientDlg& page);

// WM_PAINT: the strip, its ends, the frame, the markers and their bars.
void PaintEditor(HWND hwnd, const KeyTable& keys);

// WM_RBUTTONDOWN at client (x, y): the gradient menu over the strip, the key
// menu over a marker.
void ShowEditorMenu(HWND hwnd, KeyTable& keys, int32_t x, int32_t y);

// WM_COMMAND: the menu commands, acting on the map of the editor's page.
void EditorCommand(HWND hwnd, const GradientDlg& page, int command);

// Command 40005: the key under the menu in the host's colour dialog.
void EditKeyColour(HWND hwnd, const GradientDlg& page);

// Commands 40006 and 40007: gradient files through the open and save
// dialogs.
void LoadGradientFile(HWND hwnd, const GradientDlg& page);
void SaveGradientFile(HWND hwnd, GradientTexmap* map);
