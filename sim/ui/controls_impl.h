#pragma once
// The custom controls' window procedures and shared helpers, internal to the
// host library (tests and the tool use sim/ui/controls.h).
#include "host/win32.h"

namespace sim::ui {

LRESULT CALLBACK SpinnerWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK CustEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SwatchWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Registers "SpinnerControl", "CustEdit" and "ColorSwatch" as global
// classes of hInst; a class that already exists is left as it is.
void RegisterCustomControlClasses(HINSTANCE hInst);

// Sends a control's notification to its parent: wParam carries the control
// id and the flag, lParam the control's window.
void NotifyParent(HWND control, UINT msg, WORD flag);

// Paints the client area of a control: a one-pixel black frame filled with
// `fill`, and with `midLine` a black line across the middle row.
void PaintControl(HWND hwnd, COLORREF fill, bool midLine);

} // namespace sim::ui
