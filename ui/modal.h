#pragma once
// The calls of the user interface that wait for a person: popup menus, the
// open and save dialogs and message boxes. They go through this one table so
// that a test can answer them itself; by default it holds the Win32
// functions.
#include "host/classdesc.h"
#include "host/win32.h"

struct ModalCalls {
    BOOL(WINAPI* trackPopupMenu)(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                                 const RECT* rect);
    BOOL(WINAPI* getOpenFileName)(LPOPENFILENAMEA ofn);
    BOOL(WINAPI* getSaveFileName)(LPOPENFILENAMEA ofn);
    int(WINAPI* messageBox)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
};

// Visible from outside the library under this plain name, so that a test can
// find it in the loaded library and point its entries at its own answerer.
extern "C" PLUGIN_EXPORT ModalCalls theModalCalls;
