// Inspection of the real Win32 API for tests and the tool (sim/win32/probe.h
// on Windows): pixels through the window's device context, update regions
// through the update calls, and counts kept by counting wrappers that the
// import address tables of the host and of each watched library lead to.

#include "sim/realwin32/hooks.h"

#include <iterator>
#include <set>
#include <string>

#include "sim/realwin32/imports.h"
#include "sim/win32/counters.h"
#include "sim/win32/probe.h"

namespace sim::realwin32 {

namespace {

template <typename Proc> Proc Real(const char* dll, const char* name)
{
    return reinterpret_cast<Proc>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA(dll), name)));
}

// Each wrapper calls the real function, found once, and counts what it made
// or freed.
#define REAL(dll, name) static const auto real = Real<decltype(&name)>(dll, #name)

using sim::win32::Counted;
using sim::win32::NoteFreed;
using sim::win32::NoteMade;

// Pens and brushes created.
template <typename H> H Made(H h)
{
    NoteMade(Counted::GDI_OBJECT, h);
    return h;
}

HPEN WINAPI CountedCreatePen(int style, int width, COLORREF colour)
{
    REAL("gdi32.dll", CreatePen);
    return Made(real(style, width, colour));
}

HPEN WINAPI CountedCreatePenIndirect(const LOGPEN* pen)
{
    REAL("gdi32.dll", CreatePenIndirect);
    return Made(real(pen));
}

HPEN WINAPI CountedExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD count,
                                const DWORD* dashes)
{
    REAL("gdi32.dll", ExtCreatePen);
    return Made(real(style, width, brush, count, dashes));
}

HBRUSH WINAPI CountedCreateSolidBrush(COLORREF colour)
{
    REAL("gdi32.dll", CreateSolidBrush);
    return Made(real(colour));
}

HBRUSH WINAPI CountedCreateBrushIndirect(const LOGBRUSH* brush)
{
    REAL("gdi32.dll", CreateBrushIndirect);
    return Made(real(brush));
}

HBRUSH WINAPI CountedCreateHatchBrush(int hatch, COLORREF colour)
{
    REAL("gdi32.dll", CreateHatchBrush);
    return Made(real(hatch, colour));
}

HBRUSH WINAPI CountedCreatePatternBrush(HBITMAP bitmap)
{
    REAL("gdi32.dll", CreatePatternBrush);
    return Made(real(bitmap));
}

BOOL WINAPI CountedDeleteObject(HGDIOBJ object)
{
    REAL("gdi32.dll", DeleteObject);
    const BOOL done = real(object);
    if (done)
        NoteFreed(Counted::GDI_OBJECT, object);
    return done;
}

HDC WINAPI CountedGetDC(HWND hwnd)
{
    REAL("user32.dll", GetDC);
    HDC dc = real(hwnd);
    if (dc)
        NoteMade(Counted::DEVICE_CONTEXT, dc);
    return dc;
}

HDC WINAPI CountedGetWindowDC(HWND hwnd)
{
    REAL("user32.dll", GetWindowDC);
    HDC dc = real(hwnd);
    if (dc)
        NoteMade(Counted::DEVICE_CONTEXT, dc);
    return dc;
}

HDC WINAPI CountedGetDCEx(HWND hwnd, HRGN clip, DWORD flags)
{
    REAL("user32.dll", GetDCEx);
    HDC dc = real(hwnd, clip, flags);
    if (dc)
        NoteMade(Counted::DEVICE_CONTEXT, dc);
    return dc;
}

int WINAPI CountedReleaseDC(HWND hwnd, HDC dc)
{
    REAL("user32.dll", ReleaseDC);
    const int done = real(hwnd, dc);
    if (done)
        NoteFreed(Counted::DEVICE_CONTEXT, dc);
    return done;
}

HDC WINAPI CountedBeginPaint(HWND hwnd, LPPAINTSTRUCT paint)
{
    REAL("user32.dll", BeginPaint);
    HDC dc = real(hwnd, paint);
    if (dc)
        NoteMade(Counted::DEVICE_CONTEXT, dc);
    return dc;
}

BOOL WINAPI CountedEndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    REAL("user32.dll", EndPaint);
    if (paint)
        NoteFreed(Counted::DEVICE_CONTEXT, paint->hdc);
    return real(hwnd, paint);
}

HDC WINAPI CountedCreateCompatibleDC(HDC dc)
{
    REAL("gdi32.dll", CreateCompatibleDC);
    HDC made = real(dc);
    if (made)
        NoteMade(Counted::DEVICE_CONTEXT, made);
    return made;
}

BOOL WINAPI CountedDeleteDC(HDC dc)
{
    REAL("gdi32.dll", DeleteDC);
    const BOOL done = real(dc);
    if (done)
        NoteFreed(Counted::DEVICE_CONTEXT, dc);
    return done;
}

HMENU MadeMenu(HMENU menu)
{
    if (menu)
        NoteMade(Counted::MENU, menu);
    return menu;
}

HMENU WINAPI CountedLoadMenuA(HINSTANCE instance, LPCSTR name)
{
    REAL("user32.dll", LoadMenuA);
    return MadeMenu(real(instance, name));
}

HMENU WINAPI CountedLoadMenuIndirectA(const MENUTEMPLATEA* menuTemplate)
{
    REAL("user32.dll", LoadMenuIndirectA);
    return MadeMenu(real(menuTemplate));
}

HMENU WINAPI CountedCreateMenu()
{
    REAL("user32.dll", CreateMenu);
    return MadeMenu(real());
}

HMENU WINAPI CountedCreatePopupMenu()
{
    REAL("user32.dll", CreatePopupMenu);
    return MadeMenu(real());
}

BOOL WINAPI CountedDestroyMenu(HMENU menu)
{
    REAL("user32.dll", DestroyMenu);
    const BOOL done = real(menu);
    if (done)
        NoteFreed(Counted::MENU, menu);
    return done;
}

HCURSOR WINAPI CountedSetCursor(HCURSOR cursor)
{
    REAL("user32.dll", SetCursor);
    sim::win32::NoteSetCursor();
    return real(cursor);
}

void WINAPI CountedInitCommonControls()
{
    REAL("comctl32.dll", InitCommonControls);
    sim::win32::NoteCommonControlsInit();
    real();
}

BOOL WINAPI CountedInitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    REAL("comctl32.dll", InitCommonControlsEx);
    sim::win32::NoteCommonControlsInit();
    return real(init);
}

#undef REAL

const Redirect WRAPPERS[] = {
    {"gdi32.dll", "CreatePen", Any(&CountedCreatePen)},
    {"gdi32.dll", "CreatePenIndirect", Any(&CountedCreatePenIndirect)},
    {"gdi32.dll", "ExtCreatePen", Any(&CountedExtCreatePen)},
    {"gdi32.dll", "CreateSolidBrush", Any(&CountedCreateSolidBrush)},
    {"gdi32.dll", "CreateBrushIndirect", Any(&CountedCreateBrushIndirect)},
    {"gdi32.dll", "CreateHatchBrush", Any(&CountedCreateHatchBrush)},
    {"gdi32.dll", "CreatePatternBrush", Any(&CountedCreatePatternBrush)},
    {"gdi32.dll", "DeleteObject", Any(&CountedDeleteObject)},
    {"gdi32.dll", "CreateCompatibleDC", Any(&CountedCreateCompatibleDC)},
    {"gdi32.dll", "DeleteDC", Any(&CountedDeleteDC)},
    {"user32.dll", "GetDC", Any(&CountedGetDC)},
    {"user32.dll", "GetWindowDC", Any(&CountedGetWindowDC)},
    {"user32.dll", "GetDCEx", Any(&CountedGetDCEx)},
    {"user32.dll", "ReleaseDC", Any(&CountedReleaseDC)},
    {"user32.dll", "BeginPaint", Any(&CountedBeginPaint)},
    {"user32.dll", "EndPaint", Any(&CountedEndPaint)},
    {"user32.dll", "LoadMenuA", Any(&CountedLoadMenuA)},
    {"user32.dll", "LoadMenuIndirectA", Any(&CountedLoadMenuIndirectA)},
    {"user32.dll", "CreateMenu", Any(&CountedCreateMenu)},
    {"user32.dll", "CreatePopupMenu", Any(&CountedCreatePopupMenu)},
    {"user32.dll", "DestroyMenu", Any(&CountedDestroyMenu)},
    {"user32.dll", "SetCursor", Any(&CountedSetCursor)},
    {"comctl32.dll", "InitCommonControls", Any(&CountedInitCommonControls)},
    {"comctl32.dll", "InitCommonControlsEx", Any(&CountedInitCommonControlsEx)},
};

HMODULE HostModule()
{
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&HostModule), &self);
    return self;
}

// The host's own controls paint and load as a library's code does; they are
// counted from the start.
const bool theHostWatched = (Watch(HostModule()), true);

BOOL CALLBACK CountWindow(HWND hwnd, LPARAM count)
{
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == GetCurrentProcessId())
        ++*reinterpret_cast<int*>(count);
    return TRUE;
}

BOOL CALLBACK CountTopWindow(HWND hwnd, LPARAM count)
{
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == GetCurrentProcessId()) {
        ++*reinterpret_cast<int*>(count);
        EnumChildWindows(hwnd, CountWindow, count);
    }
    return TRUE;
}

// Records whether the window asks for its background to be erased, without
// erasing anything: the only way Windows tells is the WM_ERASEBKGND it sends
// from GetUpdateRect(..., TRUE), which is answered here as done.
WNDPROC theOriginalProc = nullptr;
bool theEraseAsked = false;

LRESULT CALLBACK NoteErase(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_ERASEBKGND) {
        theEraseAsked = true;
        return TRUE;
    }
    return CallWindowProcA(theOriginalProc, hwnd, msg, wParam, lParam);
}

} // namespace

void Watch(HMODULE library)
{
    if (library)
        RedirectImports(library, WRAPPERS, std::size(WRAPPERS));
}

namespace {

// The loader's DLL notification (LdrRegisterDllNotification of ntdll).
struct CountedString {
    USHORT length; // in bytes
    USHORT maximumLength;
    const wchar_t* buffer;
};
struct LoadedDll {
    ULONG flags;
    const CountedString* fullDllName;
    const CountedString* baseDllName;
    void* dllBase;
    ULONG sizeOfImage;
};
const ULONG DLL_LOADED = 1;
typedef void(CALLBACK* DllNotification)(ULONG reason, const LoadedDll* data, void* context);
typedef LONG(NTAPI* RegisterDllNotification)(ULONG flags, DllNotification notification,
                                             void* context, void** cookie);
typedef LONG(NTAPI* UnregisterDllNotification)(void* cookie);

// Watches the module being loaded whose file name is the context's.
void CALLBACK WatchWhenLoaded(ULONG reason, const LoadedDll* data, void* context)
{
    const std::wstring& name = *static_cast<const std::wstring*>(context);
    if (reason != DLL_LOADED || !data || !data->baseDllName)
        return;
    const std::wstring loaded(data->baseDllName->buffer, data->baseDllName->length / sizeof(wchar_t));
    if (CompareStringOrdinal(loaded.c_str(), -1, name.c_str(), -1, TRUE) == CSTR_EQUAL)
        Watch(static_cast<HMODULE>(data->dllBase));
}

} // namespace

HMODULE LoadWatched(const char* path)
{
    const std::string file(path);
    const std::string base = file.substr(file.find_last_of("/\\") + 1);
    std::wstring name(base.size(), L'\0');
    name.resize(static_cast<std::size_t>(MultiByteToWideChar(
        CP_ACP, 0, base.data(), static_cast<int>(base.size()), &name[0], static_cast<int>(name.size()))));
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    auto registerNotification = reinterpret_cast<RegisterDllNotification>(
        reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "LdrRegisterDllNotification")));
    auto unregisterNotification = reinterpret_cast<UnregisterDllNotification>(
        reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "LdrUnregisterDllNotification")));
    void* cookie = nullptr;
    if (registerNotification && unregisterNotification &&
        registerNotification(0, &WatchWhenLoaded, &name, &cookie) != 0)
        cookie = nullptr;
    HMODULE m = LoadLibraryA(path);
    const DWORD error = GetLastError();
    if (cookie)
        unregisterNotification(cookie);
    // Watched at least from now on, should the notification not have come.
    Watch(m);
    SetLastError(error);
    return m;
}

} // namespace sim::realwin32

namespace sim::win32 {


HWND FindDescendant(HWND root, int id)
{
    for (HWND w = GetWindow(root, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(w) == id)
            return w;
        if (HWND inner = FindDescendant(w, id))
            return inner;
    }
    return nullptr;
}

RECT ScreenRect(HWND hwnd)
{
    RECT r{0, 0, 0, 0};
    GetWindowRect(hwnd, &r);
    return r;
}

RECT ClientScreenRect(HWND hwnd)
{
    RECT r{0, 0, 0, 0};
    GetClientRect(hwnd, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ClientToScreen(hwnd, &corners[0]);
    ClientToScreen(hwnd, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// What the window shows now: its client area copied through its device
// context into a 32-bit bitmap.
Surface ClientPixels(HWND hwnd)
{
    Surface s;
    RECT r;
    if (!GetClientRect(hwnd, &r))
        return s;
    s.width = r.right - r.left;
    s.height = r.bottom - r.top;
    s.pixels.assign(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height), 0);
    if (s.width <= 0 || s.height <= 0)
        return s;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = s.width;
    info.bmiHeader.biHeight = -s.height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC window = GetDC(hwnd);
    HDC memory = CreateCompatibleDC(window);
    HBITMAP bitmap = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, s.width, s.height, window, 0, 0, SRCCOPY);
        GdiFlush();
        const DWORD* p = static_cast<const DWORD*>(bits);
        for (std::size_t i = 0; i < s.pixels.size(); ++i) {
            const DWORD bgra = p[i];
            s.pixels[i] = RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
        }
        SelectObject(memory, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(hwnd, window);
    return s;
}

UpdateRegion Update(HWND hwnd)
{
    UpdateRegion u;
    RECT r;
    if (!GetClientRect(hwnd, &r))
        return u;
    u.width = r.right - r.left;
    u.height = r.bottom - r.top;
    u.mask.assign(static_cast<std::size_t>(u.width) * static_cast<std::size_t>(u.height), 0);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetUpdateRgn(hwnd, region, FALSE) > NULLREGION) {
        RECT box;
        GetRgnBox(region, &box);
        u.bounds = box;
        for (int y = 0; y < u.height; ++y)
            for (int x = 0; x < u.width; ++x)
                u.mask[static_cast<std::size_t>(y) * u.width + x] = PtInRegion(region, x, y) ? 1 : 0;
        sim::realwin32::theEraseAsked = false;
        sim::realwin32::theOriginalProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&sim::realwin32::NoteErase)));
        RECT ignored;
        GetUpdateRect(hwnd, &ignored, TRUE);
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sim::realwin32::theOriginalProc));
        u.erase = sim::realwin32::theEraseAsked;
    }
    DeleteObject(region);
    return u;
}

int LiveWindows()
{
    int count = 0;
    EnumWindows(sim::realwin32::CountTopWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

// The posted messages, taken from the queue and put back in their order.
std::vector<MSG> QueuedMessages()
{
    std::vector<MSG> queued;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD | PM_QS_POSTMESSAGE))
        queued.push_back(m);
    for (const MSG& q : queued) {
        if (q.hwnd)
            PostMessageA(q.hwnd, q.message, q.wParam, q.lParam);
        else
            PostThreadMessageA(GetCurrentThreadId(), q.message, q.wParam, q.lParam);
    }
    return queued;
}

} // namespace sim::win32
