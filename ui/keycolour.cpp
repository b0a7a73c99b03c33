// Command 40005 "Edit Settings...": the key under the menu in the host's
// colour dialog, followed live.
#include "ui/keycolour.h"

#include "gradient/keytable.h"
#include "host/hsvdlg.h"
#include "host/win32.h"
#include "texmap/wiremap.h"
#include "ui/editor.h"
#include "ui/gradientdlg.h"

void KeyColorCallback::ColorChanged(DWORD colour, BOOL)
{
    KeyTable& keys = page.Keys();
    keys.SetKeyColour(keys.menuKey, colour);
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyKeyChange(page);
}

void EditKeyColour(HWND hwnd, const GradientDlg& page)
{
    KeyTable& keys = page.Keys();
    KeyColorCallback callback(hwnd, page);
    DWORD colour = keys.KeyColour(keys.menuKey);
    HSVDlg_Do(hwnd, &colour, nullptr, &callback, "Choose Key Color");
    // Whatever the dialog left in the word, cancelled or not. A cancelled
    // dialog puts back the start colour after the live changes were told, so
    // the host is told of this last write too: the sample and the viewport
    // then show the key's final colour.
    keys.SetKeyColour(keys.menuKey, colour);
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyKeyChange(page);
}
