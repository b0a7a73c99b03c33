// The "Sombril Setup" page: its dialog procedure and its messages.
#include "gradient/keytable.h"
#include "host/customcontrols.h"
#include "host/mtledit.h"
#include "host/undo.h"
#include "host/win32.h"
#include "res/resource.h"
#include "texmap/functions.h"
#include "texmap/module.h"
#include "texmap/wiremap.h"
#include "ui/gradientdlg.h"
#include "ui/pagecontrols.h"

namespace {

// A swatch's Windows colour as a map colour, each channel divided by 255.
Color MapColour(COLORREF c)
{
    return Color(static_cast<float>(GetRValue(c)) / 255.0f, static_cast<float>(GetGValue(c)) / 255.0f,
                 static_cast<float>(GetBValue(c)) / 255.0f);
}

// The map's dependents learn of the change, then the display follows.
void NotifyAndUpdate(GradientDlg& dlg)
{
    dlg.theTex->NotifyChanged();
    dlg.UpdateDisplay();
}

}  // namespace

INT_PTR CALLBACK SetupDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    GradientDlg* dlg;
    if (msg == WM_INITDIALOG) {
        dlg = reinterpret_cast<GradientDlg*>(lParam);
        dlg->hPanel = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, lParam);
    } else {
        dlg = reinterpret_cast<GradientDlg*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        // Nothing to do once the dialog, or the map it edited, is gone.
        if (!dlg || !dlg->theTex)
            return FALSE;
    }
    // While set, the map's change messages leave the page alone: the change
    // comes from the page itself.
    dlg->isActive = 1;
    const BOOL result = dlg->PageProc(hwnd, msg, wParam, lParam);
    dlg->isActive = 0;
    return result;
}

BOOL GradientDlg::PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int flag = HIWORD(wParam);
    switch (msg) {
    case WM_INITDIALOG:
        InitPage(hwnd);
        return TRUE;
    case WM_PAINT:
        // The page paints nothing itself; a stale page reloads its controls.
        if (!valid) {
            valid = 1;
            ReloadDialog();
        }
        break;
    case WM_COMMAND:
        Command(hwnd, id);
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        ip->RollupMouseMessage(hwnd, msg, wParam, lParam);
        break;
    case CC_SPINNER_CHANGE:
    case CC_SPINNER_BUTTONDOWN:
    case CC_SPINNER_BUTTONUP:
    case WM_CUSTEDIT_ENTER:
        SpinnerMessage(msg, id, flag);
        break;
    case CC_COLOR_CHANGE:
    case CC_COLOR_BUTTONDOWN:
    case CC_COLOR_BUTTONUP:
        SwatchMessage(msg, id, flag);
        break;
    default:
        break;
    }
    return FALSE;
}

void GradientDlg::InitPage(HWND hwnd)
{
    SetFunctionButtons(hwnd, *theTex);
    // Nothing copied or selected before the map was shown again carries over.
    theTex->keys.selected = 0;
    theTex->keys.clipboard.pos = CLIPBOARD_EMPTY;
    theMtlParams = ip;
    theGradientMap = theTex;
    iIntensity = SetupFloatSpinner(hwnd, IDC_INTENSITY_SPIN, IDC_INTENSITY_EDIT, -1.0f, 10.0f,
                                   0.001f, 0.1f);
    iIntensity->SetScale(0.01f);
    cs[0] = GetIColorSwatch(GetDlgItem(hwnd, IDC_COLOR1), WindowsColour(theTex->col1),
                            theTex->GetSubTexmapSlotName(0).data());
    cs[1] = GetIColorSwatch(GetDlgItem(hwnd, IDC_COLOR2), WindowsColour(theTex->col2),
                            theTex->GetSubTexmapSlotName(1).data());
}

void GradientDlg::Command(HWND hwnd, int id)
{
    switch (id) {
    case IDC_SWAP:
        theTex->Swap();
        cs[0]->SetColor(WindowsColour(theTex->col1), FALSE);
        cs[1]->SetColor(WindowsColour(theTex->col2), FALSE);
        ShowSubMapNames();
        NotifyAndUpdate(*this);
        break;
    case IDC_MAP1:
    case IDC_MAP2:
        // The material editor opens the sub-map itself.
        PostMessageA(hwMtlEdit, WM_OPEN_SUBMAP, id == IDC_MAP1 ? 0 : 1,
                     reinterpret_cast<LPARAM>(theTex));
        break;
    default:
        if (FunctionOfButton(id)) {
            // All six from the buttons, with no undo step.
            for (const GradientFunction& f : GRADIENT_FUNCTIONS)
                theTex->SetFunctionFlag(f, GetCheckBox(hwnd, f.button), curTime);
            NotifyAndUpdate(*this);
        }
        break;
    }
}

void GradientDlg::SpinnerMessage(UINT msg, int id, int flag)
{
    switch (msg) {
    case CC_SPINNER_CHANGE:
        // A typed value opens its hold here; a drag opened it at button-down.
        if (!theHold.Holding())
            theHold.Begin();
        if (id == IDC_INTENSITY_SPIN)
            theTex->SetIntensity(iIntensity->GetFVal(), curTime);
        break;
    case CC_SPINNER_BUTTONDOWN:
        theHold.Begin();
        break;
    case CC_SPINNER_BUTTONUP:
        if (flag)
            theHold.Accept("Parameter Change");
        else
            theHold.Cancel();
        NotifyAndUpdate(*this);
        break;
    case WM_CUSTEDIT_ENTER:
        theHold.Accept("Parameter Change");
        NotifyAndUpdate(*this);
        break;
    default:
        break;
    }
}

void GradientDlg::SwatchMessage(UINT msg, int id, int flag)
{
    switch (msg) {
    case CC_COLOR_CHANGE: {
        const int which = id == IDC_COLOR1 ? 0 : 1;
        const Color c = MapColour(cs[which]->GetColor());
        if (flag) {
            theHold.Begin();
            theTex->SetColor(which, c, curTime);
            theHold.Accept("Parameter Change");
            NotifyAndUpdate(*this);
        } else {
            // Still dragging: the value only.
            theTex->SetColor(which, c, curTime);
        }
        break;
    }
    case CC_COLOR_BUTTONDOWN:
        theHold.Begin();
        break;
    case CC_COLOR_BUTTONUP:
        if (flag)
            theHold.Accept("Color Change");
        else
            theHold.Cancel();
        break;
    default:
        break;
    }
}
