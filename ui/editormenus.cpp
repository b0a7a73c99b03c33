// The editor's two popup menus and the commands they send back.
#include <cstdint>
#include <cstdio>

#include "gradient/keytable.h"
#include "host/win32.h"
#include "res/resource.h"
#include "texmap/module.h"
#include "texmap/wiremap.h"
#include "ui/editor.h"
#include "ui/gradientdlg.h"

namespace {

// Menus are loaded from the library for each showing and destroyed after
// it.
HMENU LoadPopupMenu(int id)
{
    return LoadMenuA(hInstance, MAKEINTRESOURCEA(id));
}

// Shows the menu's popup a little up and left of the pointer, then destroys
// the menu. The chosen command reaches the editor as WM_COMMAND.
void TrackAndDestroy(HWND hwnd, HMENU menu, POINT screen)
{
    TrackPopupMenu(GetSubMenu(menu, 0), TPM_RIGHTBUTTON, screen.x - 2, screen.y - 2, 0, hwnd,
                   nullptr);
    DestroyMenu(menu);
}

// Replaces an item's text, greyed or enabled.
void SetItem(HMENU popup, UINT command, const char* text, bool greyed)
{
    ModifyMenuA(popup, command, MF_BYCOMMAND | MF_STRING | (greyed ? MF_GRAYED : MF_ENABLED),
                command, text);
}

}  // namespace

void ShowEditorMenu(HWND hwnd, KeyTable& keys, int32_t x, int32_t y)
{
    POINT screen = {x, y};
    ClientToScreen(hwnd, &screen);

    if (y >= 1 && y <= 29) {
        TrackAndDestroy(hwnd, LoadPopupMenu(IDR_GRADIENT_MENU), screen);
        return;
    }
    if (y < 30 || y > 50)
        return;
    const int32_t k = KeyAt(keys, x);
    if (k == 0)
        return;

    keys.menuKey = k;
    HMENU menu = LoadPopupMenu(IDR_KEY_MENU);
    HMENU popup = GetSubMenu(menu, 0);
    char text[32];
    std::snprintf(text, sizeof text, "Delete Key #%i", static_cast<int>(k));
    // DeleteKey refuses below three keys as well.
    SetItem(popup, ID_KEY_DELETE, text, keys.count < 3);
    SetItem(popup, ID_KEY_PASTE, "Paste", keys.clipboard.pos == CLIPBOARD_EMPTY);
    TrackAndDestroy(hwnd, menu, screen);
}

void EditorCommand(HWND hwnd, const GradientDlg& page, int command)
{
    KeyTable& keys = page.Keys();
    switch (command) {
    case ID_KEY_EDIT:
        EditKeyColour(hwnd, page);
        break;
    case ID_KEY_COPY:
        keys.CopyKey(keys.menuKey);
        break;
    case ID_KEY_PASTE:
        // Told at once, so that the sample and the viewport show the pasted
        // colour without waiting for the next edit.
        keys.PasteKeyColour(keys.menuKey);
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyKeyChange(page);
        break;
    case ID_KEY_DELETE:
        if (keys.DeleteKey(keys.menuKey)) {
            InvalidateRect(hwnd, nullptr, FALSE);
            NotifyKeyChange(page);
        }
        break;
    case ID_GRADIENT_LOAD:
        LoadGradientFile(hwnd, page);
        break;
    case ID_GRADIENT_SAVE:
        SaveGradientFile(hwnd, page.theTex);
        break;
    case ID_GRADIENT_RESET:
        // The map of this editor's page, which with one page open is
        // theGradientMap.
        keys.ResetKeys();
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyKeyChange(page);
        break;
    default:
        break;
    }
}
