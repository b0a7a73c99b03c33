#pragma once
// Shared state of the Win32 stand-in. Not for use outside sim/fakewin32/.
//
// Everything lives in one process-wide State, used from one user-interface
// thread (the stand-in has no other). Handles of windows, menus, GDI objects
// and device contexts are numbers that are never reused, so a stale handle is
// recognised and refused instead of reaching freed memory.

#include "host/win32.h"

#include <cstddef>
#include <climits>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sim::fakewin32 {

void SetError(DWORD error);

// ---- Modules and resources ----------------------------------------------

struct ResourceId {
    bool isNumber = false;
    WORD number = 0;
    std::string name; // upper case
};

struct ResourceEntry {
    ResourceId type;
    ResourceId name;
    WORD language = 0;
    std::size_t offset = 0; // into Module::rsrc
    std::size_t size = 0;
};

struct Module {
    void* library = nullptr; // dlopen handle
    std::string path;
    std::vector<unsigned char> rsrc; // the .res file embedded as ".rsrc"
    std::vector<ResourceEntry> resources;
    int loads = 0;      // LoadLibraryA calls not yet freed
    bool isMain = false; // the program itself (GetModuleHandleA(NULL))
};

// The module behind an instance handle; NULL names the program. Null when
// the handle names no module.
Module* ModuleOf(HINSTANCE instance);
// Bytes and size of a resource, or null with the error set.
const unsigned char* ResourceBytes(HINSTANCE instance, LPCSTR name, LPCSTR type, std::size_t* size);

// Little-endian reads and UTF-16 strings of templates (Latin-1 text: units
// above 0xFF become '?').
WORD ReadWord(const unsigned char* p);
DWORD ReadDword(const unsigned char* p);
std::string NarrowText(const unsigned char* p, std::size_t units);

// Reads a template that is `size` bytes long (SIZE_MAX: trusted, as for the
// ...Indirect calls). Alignment is counted from its first byte.
class TemplateReader {
public:
    TemplateReader(const unsigned char* base, std::size_t size) : base_(base), size_(size) {}

    bool ok() const { return ok_; }
    WORD Word()
    {
        if (!Need(2))
            return 0;
        const WORD w = ReadWord(base_ + at_);
        at_ += 2;
        return w;
    }
    DWORD Dword()
    {
        const DWORD lo = Word();
        return lo | (static_cast<DWORD>(Word()) << 16);
    }
    short Short() { return static_cast<short>(Word()); }
    void Align()
    {
        at_ = (at_ + 3) & ~std::size_t{3};
    }
    const unsigned char* Here() const { return base_ + at_; }
    void Skip(std::size_t n)
    {
        if (Need(n))
            at_ += n;
    }
    std::string Text()
    {
        std::size_t units = 0;
        while (Need(2 * units + 2) && ReadWord(base_ + at_ + 2 * units) != 0)
            ++units;
        if (!ok_)
            return std::string();
        std::string s = NarrowText(base_ + at_, units);
        at_ += 2 * units + 2;
        return s;
    }
    // A name or an ordinal: 0x0000 none, 0xFFFF and a number, or a string.
    void NameOrOrdinal(std::string& name, WORD& ordinal, bool& present)
    {
        if (!Need(2))
            return;
        const WORD first = ReadWord(base_ + at_);
        present = first != 0;
        if (first == 0) {
            at_ += 2;
        } else if (first == 0xFFFF) {
            at_ += 2;
            ordinal = Word();
        } else {
            name = Text();
        }
    }

private:
    bool Need(std::size_t n)
    {
        if (size_ != SIZE_MAX && (at_ > size_ || n > size_ - at_))
            ok_ = false;
        return ok_;
    }
    const unsigned char* base_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// ---- Window classes and windows -----------------------------------------

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    WNDCLASSA wc{};
    bool system = false; // predefined by the stand-in itself
    int windows = 0;
};

struct DialogInfo {
    HFONT font = nullptr; // null: the system font
    int baseX = 8;
    int baseY = 16;
};

struct ButtonInfo {
    UINT state = 0;       // BST_* check bits and BST_PUSHED
    bool pressed = false; // left button went down on it
};

struct Window {
    HWND handle = nullptr;
    WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HINSTANCE instance = nullptr;
    HWND parent = nullptr; // child windows
    HWND owner = nullptr;  // top-level windows
    std::vector<HWND> children;
    UINT_PTR id = 0;
    std::string text;
    RECT rect{};  // in the parent's client coordinates, or the screen's
    RECT frame{}; // non-client thickness on each side
    LONG_PTR userData = 0;
    std::vector<unsigned char> extra;
    HFONT font = nullptr; // WM_SETFONT of the predefined controls
    bool destroying = false;

    // The client area's pixels and its update region, one byte per pixel.
    int clientWidth = 0;
    int clientHeight = 0;
    std::vector<COLORREF> pixels;
    std::vector<unsigned char> update;
    bool erase = false;

    std::unique_ptr<DialogInfo> dialog;
    ButtonInfo button;
};

// The window of a handle, or null (with ERROR_INVALID_WINDOW_HANDLE set when
// `setError`).
Window* WindowOf(HWND hwnd, bool setError = true);
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// h is `ancestor` or one of its descendants.
bool IsWithin(HWND ancestor, HWND h);
// Visible itself and every ancestor: only such windows are painted.
bool IsDrawable(const Window* w);
POINT ClientOrigin(const Window* w); // in screen coordinates
bool UpdateEmpty(const Window* w);
RECT UpdateBounds(const Window* w);
// The windows in painting order: parents before children, siblings in order.
std::vector<HWND> AllWindows();
// Registered at start: "Button", "Static" and the dialog class "#32770".
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);

// ---- GDI ----------------------------------------------------------------

enum class GdiKind { Pen, Brush, Font };

struct GdiObject {
    GdiKind kind = GdiKind::Pen;
    int penStyle = PS_SOLID; // pens; PS_NULL draws nothing
    bool hollow = false;     // brushes: NULL_BRUSH
    COLORREF color = 0;
    bool stock = false;      // stock, system colour and dialog-font objects
    bool deletePending = false;
    int selections = 0;      // device contexts that hold it selected
};

struct DeviceContext {
    HWND hwnd = nullptr;
    // Drawing is clipped to the client area and, for BeginPaint, to the
    // update region as it was then (clipWidth x clipHeight mask).
    bool clipped = false;
    int clipWidth = 0;
    int clipHeight = 0;
    std::vector<unsigned char> clip;
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
};

HDC NewDC(HWND hwnd, const std::vector<unsigned char>* clip);
void FreeDC(HDC dc);
HFONT DialogFont(const std::string& face, int points);
HBRUSH SysColorBrush(int index);

// ---- Menus --------------------------------------------------------------

struct MenuItem {
    UINT flags = 0;  // MF_* type and state bits
    UINT_PTR id = 0; // command, or the submenu of a popup item
    std::string text;
    HMENU sub = nullptr;
};

struct Menu {
    std::vector<MenuItem> items;
};

Menu* MenuOf(HMENU menu, bool setError = true);

// ---- The state ----------------------------------------------------------

struct State {
    State();
    ~State();

    std::uintptr_t nextHandle = 0x10000;
    template <class H>
    H NewHandle()
    {
        nextHandle += 4;
        return reinterpret_cast<H>(nextHandle);
    }

    std::vector<std::unique_ptr<WindowClass>> classes;
    ATOM nextAtom = 0xC000;
    std::map<HWND, std::unique_ptr<Window>> windows;
    std::vector<HWND> topLevel;
    std::deque<MSG> queue;
    bool quitPosted = false;
    int quitCode = 0;
    HWND focus = nullptr;
    HWND capture = nullptr;
    HCURSOR cursor = nullptr;

    std::map<HGDIOBJ, GdiObject> objects;
    HGDIOBJ stockObjects[18] = {};
    std::map<int, HBRUSH> sysColorBrushes;
    std::map<std::string, HFONT> dialogFonts;
    std::map<HDC, DeviceContext> dcs;

    std::map<HMENU, Menu> menus;

    std::vector<std::unique_ptr<Module>> modules;

    DWORD commDlgError = 0;
};

State& S();

} // namespace sim::fakewin32
