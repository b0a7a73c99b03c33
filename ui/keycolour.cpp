// Command 40005 "Edit Settings...": the key under the menu in the host's
// colour dialog, followed live.
#include "ui/keycolour.h"

#include "gradient/keytable.h"
#include "host/hsvdlg.h"
#include "host/win32.h"
#include "texmap/module.h"
#include "texmap/wiremap.h"
#include "ui/editor.h"
#include "ui/gradientdlg.h"

void KeyColorCallback::ColorChanged(DWORD colour, BOOL)
{
    if (theGradientMap) {
        KeyTable& keys = theGradientMap->keys;
        keys.SetKeyColour(keys.menuKey, colour);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyKeyChange();
}

void EditKeyColour(HWND hwnd, GradientTexmap* map)
{
    KeyTable& keys = map->keys;
    KeyColorCallback callback(hwnd);
    DWORD colour = keys.KeyColour(keys.menuKey);
    HSVDlg_Do(hwnd, &colour, nullptr, &callback, "Choose Key Color");
    // Whatever the dialog left in the word, cancelled or not; the host saw
    // every change already and is not told of this last write.
    keys.SetKeyColour(keys.menuKey, colour);
    InvalidateRect(hwnd, nullptr, FALSE);
}
