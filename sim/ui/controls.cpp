#include "host/customcontrols.h"
#include "host/utilities.h"
#include "sim/statereset.h"
#include "sim/ui/controls.h"
#include "sim/ui/controls_impl.h"

namespace {

struct InitCalls {
    int count = 0;
    HINSTANCE instance = nullptr;
};

InitCalls& Inits()
{
    static InitCalls inits;
    return inits;
}

} // namespace

// Counted, and the custom control window classes ("SpinnerControl",
// "CustEdit", "ColorSwatch") registered for hInst (sim/ui/controls.h).
void InitCustomControls(HINSTANCE hInst)
{
    ++Inits().count;
    Inits().instance = hInst;
    sim::ui::RegisterCustomControlClasses(hInst);
}

namespace sim::ui {

int InitCustomControlsCalls() { return Inits().count; }
HINSTANCE InitCustomControlsInstance() { return Inits().instance; }

namespace {

const HostStateReset theInitCallsReset([] { Inits() = InitCalls(); });

} // namespace

void RegisterCustomControlClasses(HINSTANCE hInst)
{
    struct Entry {
        const char* name;
        WNDPROC proc;
    };
    const Entry entries[] = {
        {"SpinnerControl", SpinnerWndProc},
        {"CustEdit", CustEditWndProc},
        {"ColorSwatch", SwatchWndProc},
    };
    for (const Entry& e : entries) {
        WNDCLASSA wc = {};
        // Global, so that dialogs of every library find them, as they find
        // the host's controls.
        wc.style = CS_GLOBALCLASS;
        wc.lpfnWndProc = e.proc;
        wc.hInstance = hInst;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = e.name;
        // Fails only when the class exists already, which is as good.
        RegisterClassA(&wc);
    }
}

void NotifyParent(HWND control, UINT msg, WORD flag)
{
    WORD id = static_cast<WORD>(GetDlgCtrlID(control));
    SendMessageA(GetParent(control), msg, MAKEWPARAM(id, flag), reinterpret_cast<LPARAM>(control));
}

void PaintControl(HWND hwnd, COLORREF fill, bool midLine)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, rc.left, rc.top, rc.right, rc.bottom);
    if (midLine) {
        int mid = (rc.top + rc.bottom) / 2;
        // A one-row rectangle is drawn by the pen alone.
        Rectangle(dc, rc.left, mid, rc.right, mid + 1);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
}

} // namespace sim::ui

// ---------------------------------------------------------------- host side

// Check boxes and radio buttons of a dialog, through the button messages.
// Any non-zero flag checks the button.
void SetCheckBox(HWND hw, int id, BOOL b)
{
    SendDlgItemMessageA(hw, id, BM_SETCHECK, b ? BST_CHECKED : BST_UNCHECKED, 0);
}

BOOL GetCheckBox(HWND hw, int id)
{
    return SendDlgItemMessageA(hw, id, BM_GETCHECK, 0, 0) == BST_CHECKED ? TRUE : FALSE;
}
