#pragma once
// The host's modal HSV colour dialog and the callback it reports to while open.
#include "host/geom.h"
#include "host/maxtypes.h"

class CORE_API HSVCallback {
public:
    virtual void ButtonDown() = 0;
    virtual void ButtonUp(BOOL accept) = 0;
    // Every change the user makes; `colour` is a packed colour.
    virtual void ColorChanged(DWORD colour, BOOL buttonUp) = 0;
    virtual void BeingDestroyed(IPoint2 pos) = 0;

protected:
    virtual ~HSVCallback();
};

// Shows the dialog over `owner` starting from *colour and returns when it
// closes, with *colour as the dialog leaves it. `position` (may be null)
// places the dialog and receives where it was.
CORE_API int HSVDlg_Do(HWND owner, DWORD* colour, IPoint2* position, HSVCallback* callback,
                      const char* title);
