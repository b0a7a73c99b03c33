// The gradient editor's dialog procedure: the mouse, painting and menu
// commands, and the change notification every edit ends in.
#include <cstdint>

#include "gradient/keytable.h"
#include "host/mtledit.h"
#include "host/win32.h"
#include "texmap/wiremap.h"
#include "ui/editor.h"
#include "ui/gradientdlg.h"

namespace {

// The marker band as a left press and a release repaint it.
const RECT MARKER_BAND = {0, 31, 300, 50};

bool InMarkerBand(int32_t y)
{
    return y >= 30 && y <= 50;
}

void SetArrowCursor()
{
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

// The last column a key may stand on. The client area is 304 pixels wide
// (the dialog manager strips the template's border), so a press can come
// from columns 302 and 303 too; a key there is one that no gradient file may
// hold.
const int32_t LAST_KEY_COLUMN = 301;

// A press in the marker band selects the marker under it, or inserts a key
// there and selects that, so that the same press goes on to drag it. The
// marker is found at the press's own column, as the right button finds it;
// only a key inserted past the last column stands on that column.
void LeftButtonDown(const GradientDlg& page, HWND hwnd, KeyTable& keys, int32_t x, int32_t y)
{
    if (InMarkerBand(y)) {
        keys.selected = KeyAt(keys, x);
        InvalidateRect(hwnd, &MARKER_BAND, FALSE);
        if (keys.selected == 0) {
            keys.InsertKey(x > LAST_KEY_COLUMN ? LAST_KEY_COLUMN : x);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
    }
    NotifyKeyChange(page);
}

void LeftButtonUp(const GradientDlg& page, HWND hwnd, KeyTable& keys)
{
    keys.selected = 0;
    InvalidateRect(hwnd, &MARKER_BAND, FALSE);
    NotifyKeyChange(page);
}

// Only the left button, without Shift or Ctrl, drags; a drag step is shown
// but not told to the host.
void MouseMove(HWND hwnd, KeyTable& keys, WPARAM keyState, int32_t x)
{
    SetArrowCursor();
    if (keyState == MK_LBUTTON && keys.selected != 0) {
        keys.DragSelected(x);
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

INT_PTR HandleMessage(GradientDlg* dlg, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    KeyTable& keys = dlg->Keys();
    // Client coordinates, each an unsigned 16-bit word.
    const int32_t x = LOWORD(lParam);
    const int32_t y = HIWORD(lParam);
    switch (msg) {
    case WM_INITDIALOG:
        SetArrowCursor();
        return TRUE;
    case WM_PAINT:
        PaintEditor(hwnd, keys);
        return TRUE;
    case WM_MOUSEMOVE:
        MouseMove(hwnd, keys, wParam, x);
        return FALSE;
    case WM_LBUTTONDOWN:
        LeftButtonDown(*dlg, hwnd, keys, x, y);
        return FALSE;
    case WM_LBUTTONUP:
        LeftButtonUp(*dlg, hwnd, keys);
        return FALSE;
    case WM_RBUTTONDOWN:
        ShowEditorMenu(hwnd, keys, x, y);
        return FALSE;
    case WM_COMMAND:
        EditorCommand(hwnd, *dlg, LOWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

INT_PTR CALLBACK GradientEditorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    GradientDlg* const dlg =
        msg == WM_INITDIALOG
            ? reinterpret_cast<GradientDlg*>(lParam)
            : reinterpret_cast<GradientDlg*>(GetWindowLongPtrA(GetParent(hwnd), GWLP_USERDATA));
    if (!dlg || !dlg->theTex)
        return FALSE;
    // While set, the map's change messages leave the page alone: the change
    // comes from the page itself.
    dlg->isActive = 1;
    const INT_PTR result = HandleMessage(dlg, hwnd, msg, wParam, lParam);
    dlg->isActive = 0;
    return result;
}

int32_t KeyAt(const KeyTable& keys, int32_t x)
{
    int32_t hit = 0;
    for (int32_t i = 1; i <= keys.count; ++i) {
        const int64_t pos = keys.slots[i].pos;
        if (pos - 3 <= x && x <= pos + 3)
            hit = i;
    }
    return hit;
}

void NotifyKeyChange(const GradientDlg& page)
{
    page.theTex->NotifyChanged();
    page.theTex->DiscardTexHandle();
    page.ip->MtlChanged();
}
