// user32's dialog manager in the stand-in, and the predefined "Button" and
// "Static" controls.
//
// Dialogs come from classic DLGTEMPLATE templates (what windres writes for
// DIALOG statements), read as Windows reads them: the dialog's style, size
// and font, then every control's style, position, size, id, class (a name,
// or the atoms 0x80 Button, 0x81 Edit, 0x82 Static, 0x83 ListBox,
// 0x84 ScrollBar, 0x85 ComboBox) and text. Templates with a menu, extended
// templates (DLGTEMPLATEEX) and an ordinal control text (an icon) are not
// supported.
//
// Dialog units become pixels by the font's base units: x * baseX / 4 and
// y * baseY / 8 with MulDiv's rounding. "MS Sans Serif" 8 point (and
// "MS Shell Dlg" 8) has the base units 6 x 13 of 96 DPI; a dialog without
// DS_SETFONT uses the system font's 8 x 16; other fonts are refused.
//
// Creation follows Windows: the dialog window (hidden), its dialog procedure
// in DWLP_DLGPROC, WM_SETFONT, the controls in template order (each followed
// by WM_SETFONT), WM_INITDIALOG with the first tab-stop control and the
// creation parameter, the focus when WM_INITDIALOG answers TRUE, and
// ShowWindow(SW_SHOWNORMAL) when the template is visible.
//
// The predefined controls keep their state and notify their parent as
// Windows does but draw nothing; the dialog's background is erased in
// COLOR_BTNFACE.

#include "sim/fakewin32/state.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <strings.h>

namespace sim::fakewin32 {

namespace {

struct ItemTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    std::string className;
    WORD classAtom = 0; // a predefined class, when the name is empty
    std::string text;
    const unsigned char* data = nullptr; // creation data, its size word first
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    bool hasMenu = false;
    std::string className;
    WORD classAtom = 0;
    std::string title;
    WORD points = 0;
    std::string face;
    std::vector<ItemTemplate> items;
};

bool ParseTemplate(const unsigned char* bytes, std::size_t size, DialogTemplate& t)
{
    TemplateReader r(bytes, size);
    t.style = r.Dword();
    if (t.style == 0xFFFF0001) {
        SetError(ERROR_NOT_SUPPORTED); // DLGTEMPLATEEX
        return false;
    }
    t.exStyle = r.Dword();
    const WORD count = r.Word();
    t.x = r.Short();
    t.y = r.Short();
    t.cx = r.Short();
    t.cy = r.Short();
    std::string menuName;
    WORD menuOrdinal = 0;
    r.NameOrOrdinal(menuName, menuOrdinal, t.hasMenu);
    bool hasClass = false;
    r.NameOrOrdinal(t.className, t.classAtom, hasClass);
    t.title = r.Text();
    if (t.style & DS_SETFONT) {
        t.points = r.Word();
        t.face = r.Text();
    }
    for (WORD i = 0; i < count && r.ok(); ++i) {
        r.Align();
        ItemTemplate item;
        item.style = r.Dword();
        item.exStyle = r.Dword();
        item.x = r.Short();
        item.y = r.Short();
        item.cx = r.Short();
        item.cy = r.Short();
        item.id = r.Word();
        bool present = false;
        r.NameOrOrdinal(item.className, item.classAtom, present);
        WORD textOrdinal = 0;
        r.NameOrOrdinal(item.text, textOrdinal, present);
        const unsigned char* data = r.Here();
        const WORD dataSize = r.Word();
        if (dataSize > 0) {
            item.data = data;
            r.Skip(dataSize);
        }
        t.items.push_back(item);
    }
    if (!r.ok()) {
        SetError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

const char* PredefinedClass(WORD atom)
{
    static const char* const names[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
    return atom >= 0x80 && atom <= 0x85 ? names[atom - 0x80] : nullptr;
}

struct FontUnits {
    const char* face;
    int points;
    int baseX;
    int baseY;
};
const FontUnits kFontUnits[] = {{"MS Sans Serif", 8, 6, 13}, {"MS Shell Dlg", 8, 6, 13}};

int ToPixelsX(int units, const DialogInfo& d)
{
    return MulDiv(units, d.baseX, 4);
}

int ToPixelsY(int units, const DialogInfo& d)
{
    return MulDiv(units, d.baseY, 8);
}

// The first control of a dialog that takes the focus by tabbing.
HWND FirstTabStop(HWND dialog)
{
    Window* w = WindowOf(dialog, false);
    if (!w)
        return nullptr;
    for (HWND h : w->children) {
        const Window* c = WindowOf(h, false);
        if ((c->style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE))
            return h;
    }
    return nullptr;
}

HWND CreateFromTemplate(HINSTANCE instance, const unsigned char* bytes, std::size_t size, HWND parent,
                        DLGPROC dialogProc, LPARAM initParam)
{
    DialogTemplate t;
    if (!ParseTemplate(bytes, size, t))
        return nullptr;
    if (t.hasMenu) {
        SetError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto info = std::make_unique<DialogInfo>();
    if (t.style & DS_SETFONT) {
        const FontUnits* units = nullptr;
        for (const FontUnits& f : kFontUnits)
            if (strcasecmp(f.face, t.face.c_str()) == 0 && f.points == t.points)
                units = &f;
        if (!units) {
            SetError(ERROR_NOT_SUPPORTED);
            return nullptr;
        }
        info->baseX = units->baseX;
        info->baseY = units->baseY;
        info->font = DialogFont(units->face, units->points);
    }
    // The dialog manager's own changes to the template's styles, as Wine's
    // makes them (its windows are the reference for this stand-in): every
    // dialog has the 3D look; a dialog that acts as a control lets the tab
    // order run through it and loses its caption and system menu. WS_CAPTION
    // holds WS_BORDER, so the gradient editor's template border goes too: its
    // client area is the whole window.
    DWORD style = t.style | DS_3DLOOK;
    DWORD exStyle = t.exStyle;
    if (style & DS_CONTROL) {
        style &= ~(WS_CAPTION | WS_SYSMENU);
        exStyle |= WS_EX_CONTROLPARENT;
    }
    RECT r{0, 0, ToPixelsX(t.cx, *info), ToPixelsY(t.cy, *info)};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    POINT pos{ToPixelsX(t.x, *info), ToPixelsY(t.y, *info)};
    if (!(style & (WS_CHILD | DS_ABSALIGN)) && parent)
        ClientToScreen(parent, &pos);
    LPCSTR className = "#32770";
    if (!t.className.empty())
        className = t.className.c_str();
    else if (t.classAtom)
        className = MAKEINTATOM(t.classAtom);
    HWND dialog = CreateWindowExA(exStyle, className, t.title.c_str(), style & ~WS_VISIBLE, pos.x, pos.y,
                                  r.right - r.left, r.bottom - r.top, parent, nullptr, instance, nullptr);
    if (!dialog)
        return nullptr;
    const HFONT font = info->font;
    const DialogInfo units = *info;
    WindowOf(dialog, false)->dialog = std::move(info);
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(dialogProc));
    if (font)
        Send(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);

    for (const ItemTemplate& item : t.items) {
        if (!IsWindow(dialog))
            return nullptr;
        LPCSTR itemClass = item.className.c_str();
        if (item.className.empty())
            itemClass = PredefinedClass(item.classAtom) ? PredefinedClass(item.classAtom)
                                                        : MAKEINTATOM(item.classAtom);
        HWND control = CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, itemClass, item.text.c_str(),
                                       item.style | WS_CHILD, ToPixelsX(item.x, units), ToPixelsY(item.y, units),
                                       ToPixelsX(item.cx, units), ToPixelsY(item.cy, units), dialog,
                                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance,
                                       const_cast<unsigned char*>(item.data));
        if (!control) {
            if (t.style & DS_NOFAILCREATE)
                continue;
            const DWORD error = GetLastError();
            DestroyWindow(dialog);
            SetError(error);
            return nullptr;
        }
        if (font)
            Send(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    }

    const LRESULT focusWanted =
        Send(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(FirstTabStop(dialog)), initParam);
    if (!IsWindow(dialog))
        return nullptr;
    if (focusWanted && (!(t.style & DS_CONTROL) || (t.style & WS_VISIBLE)))
        if (HWND first = FirstTabStop(dialog))
            SetFocus(first);
    if ((t.style & WS_VISIBLE) && IsWindow(dialog) && !(GetWindowLongA(dialog, GWL_STYLE) & WS_VISIBLE))
        ShowWindow(dialog, SW_SHOWNORMAL);
    return IsWindow(dialog) ? dialog : nullptr;
}

// Messages whose result is the dialog procedure's own, not DWLP_MSGRESULT.
bool ReturnsDirectly(UINT msg)
{
    return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_INITDIALOG;
}

UINT MaxCheck(DWORD type)
{
    switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return BST_CHECKED;
    case BS_3STATE:
    case BS_AUTO3STATE:
        return BST_INDETERMINATE;
    default:
        return BST_UNCHECKED;
    }
}

// The siblings in the dialog group of `hwnd`: from the nearest control at or
// before it with WS_GROUP (or the first) up to the next one with WS_GROUP.
std::vector<HWND> GroupOf(HWND hwnd)
{
    Window* w = WindowOf(hwnd, false);
    Window* parent = w ? WindowOf(w->parent, false) : nullptr;
    if (!parent)
        return {};
    const std::vector<HWND>& all = parent->children;
    std::size_t i = static_cast<std::size_t>(std::find(all.begin(), all.end(), hwnd) - all.begin());
    while (i > 0 && !(WindowOf(all[i], false)->style & WS_GROUP))
        --i;
    std::vector<HWND> group{all[i]};
    for (++i; i < all.size() && !(WindowOf(all[i], false)->style & WS_GROUP); ++i)
        group.push_back(all[i]);
    return group;
}

// Checking an automatic radio button unchecks the other automatic radio
// buttons of its group that are visible and enabled (as in Wine, also when
// it is checked by BM_SETCHECK).
void UncheckGroup(HWND hwnd)
{
    for (HWND h : GroupOf(hwnd)) {
        const Window* c = WindowOf(h, false);
        if (h == hwnd || !c || (c->style & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE ||
            (c->style & BS_TYPEMASK) != BS_AUTORADIOBUTTON)
            continue;
        Send(h, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

} // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = WindowOf(hwnd);
    if (!w)
        return 0;
    const DWORD type = w->style & BS_TYPEMASK;
    switch (msg) {
    case BM_GETCHECK:
        return w->button.state & 3;
    case BM_SETCHECK: {
        const UINT check = std::min(static_cast<UINT>(wParam), MaxCheck(type));
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
            w->style = check ? (w->style | WS_TABSTOP) : (w->style & ~WS_TABSTOP);
        w->button.state = (w->button.state & ~3u) | check;
        if (type == BS_AUTORADIOBUTTON && check == BST_CHECKED && (w->style & WS_CHILD))
            UncheckGroup(hwnd);
        return 0;
    }
    case BM_GETSTATE:
        return w->button.state;
    case BM_SETSTATE:
        w->button.state = wParam ? (w->button.state | BST_PUSHED) : (w->button.state & ~BST_PUSHED);
        return 0;
    case BM_CLICK:
        Send(hwnd, WM_LBUTTONDOWN, 0, 0);
        Send(hwnd, WM_LBUTTONUP, 0, 0);
        return 0;
    case WM_LBUTTONDOWN:
        SetCapture(hwnd);
        SetFocus(hwnd);
        if ((w = WindowOf(hwnd, false)) != nullptr) {
            w->button.pressed = true;
            w->button.state |= BST_PUSHED;
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!w->button.pressed)
            return 0;
        w->button.pressed = false;
        const bool pushed = (w->button.state & BST_PUSHED) != 0;
        w->button.state &= ~BST_PUSHED;
        const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const bool inside = pt.x >= 0 && pt.y >= 0 && pt.x < w->clientWidth && pt.y < w->clientHeight;
        if (!pushed || !inside) {
            ReleaseCapture();
            return 0;
        }
        const UINT state = w->button.state;
        if (type == BS_AUTOCHECKBOX)
            Send(hwnd, BM_SETCHECK, (state & BST_CHECKED) ? BST_UNCHECKED : BST_CHECKED, 0);
        else if (type == BS_AUTORADIOBUTTON)
            Send(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        else if (type == BS_AUTO3STATE)
            Send(hwnd, BM_SETCHECK, (state & BST_INDETERMINATE) ? BST_UNCHECKED : (state & 3) + 1, 0);
        ReleaseCapture();
        if ((w = WindowOf(hwnd, false)) != nullptr)
            Send(w->parent, WM_COMMAND, MAKEWPARAM(w->id, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
        return 0;
    }
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(w->font);
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = WindowOf(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(w->font);
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace sim::fakewin32

using namespace sim::fakewin32;

extern "C" {

HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc,
                               LPARAM initParam)
{
    std::size_t size = 0;
    const unsigned char* bytes = ResourceBytes(instance, templateName, RT_DIALOG, &size);
    return bytes ? CreateFromTemplate(instance, bytes, size, parent, dialogProc, initParam) : nullptr;
}

HWND WINAPI CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent,
                                       DLGPROC dialogProc, LPARAM initParam)
{
    if (!dialogTemplate) {
        SetError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateFromTemplate(instance, reinterpret_cast<const unsigned char*>(dialogTemplate), SIZE_MAX, parent,
                              dialogProc, initParam);
}

// The dialog procedure sees every message first; what it does not handle
// (FALSE) gets the default treatment. Its TRUE answers are replaced by
// DWLP_MSGRESULT, except for WM_INITDIALOG and the WM_CTLCOLOR messages.
LRESULT WINAPI DefDlgProcA(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!WindowOf(dialog))
        return 0;
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
    const DLGPROC proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
    const INT_PTR handled = proc ? proc(dialog, msg, wParam, lParam) : 0;
    Window* w = WindowOf(dialog, false);
    if (!handled && w) {
        switch (msg) {
        case WM_ERASEBKGND: {
            RECT r{0, 0, w->clientWidth, w->clientHeight};
            FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
            return 1;
        }
        case WM_GETFONT:
            return w->dialog ? reinterpret_cast<LRESULT>(w->dialog->font) : 0;
        case WM_CLOSE:
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
            return 0;
        case WM_INITDIALOG:
            break;
        default:
            return DefWindowProcA(dialog, msg, wParam, lParam);
        }
    }
    if (ReturnsDirectly(msg))
        return handled;
    return w ? GetWindowLongPtrA(dialog, DWLP_MSGRESULT) : 0;
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect)
{
    Window* w = WindowOf(dialog);
    if (!w || !w->dialog || !rect)
        return FALSE;
    rect->left = ToPixelsX(rect->left, *w->dialog);
    rect->right = ToPixelsX(rect->right, *w->dialog);
    rect->top = ToPixelsY(rect->top, *w->dialog);
    rect->bottom = ToPixelsY(rect->bottom, *w->dialog);
    return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void)
{
    return MAKELONG(8, 16);
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return FALSE;
    Send(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(Send(item, BM_GETCHECK, 0, 0)) : 0;
}

// Every descendant whose id lies in firstId..lastId, in window order.
BOOL WINAPI CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    if (!WindowOf(dialog))
        return FALSE;
    const std::vector<HWND> all = AllWindows();
    for (HWND h : all) {
        const Window* c = WindowOf(h, false);
        if (!c || h == dialog || !IsWithin(dialog, h))
            continue;
        const int id = static_cast<int>(c->id);
        if (id >= firstId && id <= lastId)
            Send(h, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

} // extern "C"
