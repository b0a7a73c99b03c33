// gdi32's part of the stand-in, and user32's FillRect and system colours.
//
// Device contexts draw into the client surface of their window (32-bit
// COLORREF pixels), clipped to the client area and, for BeginPaint, to the
// update region as it was when painting began. A new context holds the
// stock BLACK_PEN, WHITE_BRUSH and SYSTEM_FONT.
//
// Objects: solid one-pixel pens, null pens, solid brushes, the stock objects
// and fonts (selectable, never drawn with: the stand-in draws no text).
// Deleting a stock object does nothing and succeeds; deleting an object that
// is still selected into a context succeeds and frees it when the context
// lets it go (Wine's behaviour).
//
// Rectangle orders its corners, draws nothing when it is empty, outlines the
// cells (left..right-1, top..bottom-1) with the pen and fills the cells inside
// the outline with the brush; with a null pen the brush fills
// (left..right-2, top..bottom-2), one pixel less on the right and bottom.

#include "sim/fakewin32/state.h"
#include "sim/win32/counters.h"

#include <algorithm>

namespace sim::fakewin32 {

namespace {

// The system colours of Wine 8's default scheme, as GetSysColor answers them
// in a new Wine prefix: the windows build's pictures are the reference for
// this stand-in's.
const COLORREF kSysColors[] = {
    RGB(255, 255, 255), // COLOR_SCROLLBAR
    RGB(37, 111, 149),  // COLOR_BACKGROUND
    RGB(50, 150, 250),  // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(255, 255, 255), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(158, 158, 158), // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(0, 0, 0),       // COLOR_CAPTIONTEXT
    RGB(255, 255, 255), // COLOR_ACTIVEBORDER
    RGB(255, 255, 255), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(48, 150, 250),  // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(245, 245, 245), // COLOR_BTNFACE
    RGB(166, 166, 166), // COLOR_BTNSHADOW
    RGB(166, 166, 166), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(200, 200, 200), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(106, 106, 106), // COLOR_3DDKSHADOW
    RGB(227, 227, 227), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 255), // COLOR_INFOBK
    RGB(255, 255, 255), // COLOR_ALTERNATEBTNFACE
    RGB(224, 224, 224), // COLOR_HOTLIGHT
    RGB(50, 150, 250),  // COLOR_GRADIENTACTIVECAPTION
    RGB(128, 128, 128), // COLOR_GRADIENTINACTIVECAPTION
    RGB(48, 150, 250),  // COLOR_MENUHILIGHT
    RGB(255, 255, 255), // COLOR_MENUBAR
};
const int kSysColorCount = sizeof kSysColors / sizeof kSysColors[0];

HGDIOBJ AddObject(const GdiObject& o)
{
    HGDIOBJ h = S().NewHandle<HGDIOBJ>();
    S().objects[h] = o;
    if (!o.stock)
        sim::win32::NoteMade(sim::win32::Counted::GDI_OBJECT, h);
    return h;
}

// The object leaves the table: deleted, or deselected after its deletion.
void EraseObject(std::map<HGDIOBJ, GdiObject>::iterator it)
{
    sim::win32::NoteFreed(sim::win32::Counted::GDI_OBJECT, it->first);
    S().objects.erase(it);
}

GdiObject* ObjectOf(HGDIOBJ h)
{
    auto& objects = S().objects;
    auto it = objects.find(h);
    return it == objects.end() || it->second.deletePending ? nullptr : &it->second;
}

void Select(HGDIOBJ h)
{
    ++S().objects[h].selections;
}

void Deselect(HGDIOBJ h)
{
    auto& objects = S().objects;
    auto it = objects.find(h);
    if (it == objects.end())
        return;
    if (--it->second.selections == 0 && it->second.deletePending)
        EraseObject(it);
}

DeviceContext* DcOf(HDC dc)
{
    auto& dcs = S().dcs;
    auto it = dcs.find(dc);
    if (it == dcs.end()) {
        SetError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &it->second;
}

// The context's window, if it is still there.
Window* TargetOf(DeviceContext* d)
{
    return d && d->hwnd ? WindowOf(d->hwnd, false) : nullptr;
}

bool Visible(const DeviceContext& d, const Window* w, int x, int y)
{
    if (x < 0 || y < 0 || x >= w->clientWidth || y >= w->clientHeight)
        return false;
    return !d.clipped || (x < d.clipWidth && y < d.clipHeight && d.clip[y * d.clipWidth + x]);
}

// Fills the cells of [left, right) x [top, bottom) that the context may draw.
void FillBox(const DeviceContext& d, Window* w, LONG left, LONG top, LONG right, LONG bottom, COLORREF color)
{
    left = std::max<LONG>(left, 0);
    top = std::max<LONG>(top, 0);
    right = std::min<LONG>(right, w->clientWidth);
    bottom = std::min<LONG>(bottom, w->clientHeight);
    for (LONG y = top; y < bottom; ++y)
        for (LONG x = left; x < right; ++x)
            if (Visible(d, w, x, y))
                w->pixels[y * w->clientWidth + x] = color & 0xFFFFFF;
}

} // namespace

HDC NewDC(HWND hwnd, const std::vector<unsigned char>* clip)
{
    State& s = S();
    HDC h = s.NewHandle<HDC>();
    DeviceContext d;
    d.hwnd = hwnd;
    if (clip) {
        const Window* w = WindowOf(hwnd, false);
        d.clipped = true;
        d.clipWidth = w->clientWidth;
        d.clipHeight = w->clientHeight;
        d.clip = *clip;
    }
    d.pen = GetStockObject(BLACK_PEN);
    d.brush = GetStockObject(WHITE_BRUSH);
    d.font = GetStockObject(SYSTEM_FONT);
    Select(d.pen);
    Select(d.brush);
    Select(d.font);
    s.dcs[h] = d;
    sim::win32::NoteMade(sim::win32::Counted::DEVICE_CONTEXT, h);
    return h;
}

void FreeDC(HDC dc)
{
    auto& dcs = S().dcs;
    auto it = dcs.find(dc);
    if (it == dcs.end())
        return;
    const DeviceContext d = it->second;
    dcs.erase(it);
    sim::win32::NoteFreed(sim::win32::Counted::DEVICE_CONTEXT, dc);
    Deselect(d.pen);
    Deselect(d.brush);
    Deselect(d.font);
}

HFONT DialogFont(const std::string& face, int points)
{
    State& s = S();
    const std::string key = face + "/" + std::to_string(points);
    auto it = s.dialogFonts.find(key);
    if (it != s.dialogFonts.end())
        return it->second;
    GdiObject font;
    font.kind = GdiKind::Font;
    font.stock = true;
    HFONT h = static_cast<HFONT>(AddObject(font));
    s.dialogFonts[key] = h;
    return h;
}

HBRUSH SysColorBrush(int index)
{
    if (index < 0 || index >= kSysColorCount)
        return nullptr;
    State& s = S();
    auto it = s.sysColorBrushes.find(index);
    if (it != s.sysColorBrushes.end())
        return it->second;
    GdiObject brush;
    brush.kind = GdiKind::Brush;
    brush.color = kSysColors[index];
    brush.stock = true;
    HBRUSH h = static_cast<HBRUSH>(AddObject(brush));
    s.sysColorBrushes[index] = h;
    return h;
}

} // namespace sim::fakewin32

using namespace sim::fakewin32;

extern "C" {

// Solid (and inside-frame) pens of width 0 or 1, and null pens.
HPEN WINAPI CreatePen(int style, int width, COLORREF color)
{
    if (style == PS_INSIDEFRAME)
        style = PS_SOLID;
    if ((style != PS_SOLID && style != PS_NULL) || width < 0 || width > 1) {
        SetError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GdiObject pen;
    pen.kind = GdiKind::Pen;
    pen.penStyle = style;
    pen.color = color & 0xFFFFFF;
    return static_cast<HPEN>(AddObject(pen));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    GdiObject brush;
    brush.kind = GdiKind::Brush;
    brush.color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(AddObject(brush));
}

// There is no DEFAULT_PALETTE, DC_BRUSH or DC_PEN.
HGDIOBJ WINAPI GetStockObject(int object)
{
    State& s = S();
    const int count = static_cast<int>(sizeof s.stockObjects / sizeof s.stockObjects[0]);
    if (object < 0 || object >= count || object == 9 || object == 15)
        return nullptr;
    if (s.stockObjects[object])
        return s.stockObjects[object];
    GdiObject o;
    o.stock = true;
    switch (object) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH: {
        static const COLORREF colors[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
        o.kind = GdiKind::Brush;
        o.color = colors[object];
        break;
    }
    case NULL_BRUSH:
        o.kind = GdiKind::Brush;
        o.hollow = true;
        break;
    case WHITE_PEN:
        o.kind = GdiKind::Pen;
        o.color = 0xFFFFFF;
        break;
    case BLACK_PEN:
        o.kind = GdiKind::Pen;
        break;
    case NULL_PEN:
        o.kind = GdiKind::Pen;
        o.penStyle = PS_NULL;
        break;
    default:
        o.kind = GdiKind::Font;
        break;
    }
    s.stockObjects[object] = AddObject(o);
    return s.stockObjects[object];
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object)
{
    DeviceContext* d = DcOf(dc);
    GdiObject* o = ObjectOf(object);
    if (!d || !o) {
        SetError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HGDIOBJ* slot = o->kind == GdiKind::Pen ? &d->pen : o->kind == GdiKind::Brush ? &d->brush : &d->font;
    const HGDIOBJ previous = *slot;
    *slot = object;
    Select(object);
    Deselect(previous);
    return previous;
}

BOOL WINAPI DeleteObject(HGDIOBJ object)
{
    GdiObject* o = ObjectOf(object);
    if (!o)
        return FALSE;
    if (o->stock)
        return TRUE;
    if (o->selections > 0)
        o->deletePending = true;
    else
        EraseObject(S().objects.find(object));
    return TRUE;
}

DWORD WINAPI GetObjectType(HGDIOBJ object)
{
    if (S().dcs.count(static_cast<HDC>(object)))
        return OBJ_DC;
    const GdiObject* o = ObjectOf(object);
    if (!o)
        return 0;
    return o->kind == GdiKind::Pen ? OBJ_PEN : o->kind == GdiKind::Brush ? OBJ_BRUSH : OBJ_FONT;
}

BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    DeviceContext* d = DcOf(dc);
    Window* w = TargetOf(d);
    if (!w)
        return FALSE;
    const LONG l = std::min(left, right);
    const LONG r = std::max(left, right);
    const LONG t = std::min(top, bottom);
    const LONG b = std::max(top, bottom);
    if (l == r || t == b)
        return TRUE;
    const GdiObject& pen = S().objects[d->pen];
    const GdiObject& brush = S().objects[d->brush];
    RECT inside{l, t, r - 1, b - 1};
    if (pen.penStyle != PS_NULL) {
        FillBox(*d, w, l, t, r, t + 1, pen.color);
        FillBox(*d, w, l, b - 1, r, b, pen.color);
        FillBox(*d, w, l, t, l + 1, b, pen.color);
        FillBox(*d, w, r - 1, t, r, b, pen.color);
        inside = RECT{l + 1, t + 1, r - 1, b - 1};
    }
    if (!brush.hollow)
        FillBox(*d, w, inside.left, inside.top, inside.right, inside.bottom, brush.color);
    return TRUE;
}

COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color)
{
    DeviceContext* d = DcOf(dc);
    Window* w = TargetOf(d);
    if (!w || !Visible(*d, w, x, y))
        return CLR_INVALID;
    w->pixels[y * w->clientWidth + x] = color & 0xFFFFFF;
    return color & 0xFFFFFF;
}

COLORREF WINAPI GetPixel(HDC dc, int x, int y)
{
    DeviceContext* d = DcOf(dc);
    Window* w = TargetOf(d);
    if (!w || !Visible(*d, w, x, y))
        return CLR_INVALID;
    return w->pixels[y * w->clientWidth + x];
}

// `brush` may also be a system colour index plus one.
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(brush);
    if (value >= 1 && value <= static_cast<ULONG_PTR>(kSysColorCount))
        brush = SysColorBrush(static_cast<int>(value) - 1);
    DeviceContext* d = DcOf(dc);
    Window* w = TargetOf(d);
    const GdiObject* o = ObjectOf(brush);
    if (!w || !rect || !o || o->kind != GdiKind::Brush)
        return 0;
    if (!o->hollow)
        FillBox(*d, w, std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                std::max(rect->left, rect->right), std::max(rect->top, rect->bottom), o->color);
    return 1;
}

DWORD WINAPI GetSysColor(int index)
{
    return index >= 0 && index < kSysColorCount ? kSysColors[index] : 0;
}

HBRUSH WINAPI GetSysColorBrush(int index)
{
    return SysColorBrush(index);
}

} // extern "C"
