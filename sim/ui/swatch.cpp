// The colour swatch control ("ColorSwatch").

#include "sim/ui/controls.h"
#include "sim/ui/controls_impl.h"
#include "sim/ui/windowtable.h"

namespace {

// State of one swatch window. active is stored and reported by GetSwatchInfo; neither painting nor
// dragging consults it.
struct SwatchState {
    COLORREF colour = 0;
    std::string name;
    bool active = false;
};

sim::ui::WindowTable<SwatchState>& Swatches()
{
    static sim::ui::WindowTable<SwatchState> swatches;
    return swatches;
}

SwatchState* FindSwatch(HWND hwnd)
{
    return Swatches().Find(hwnd);
}

void SetShown(HWND hwnd, SwatchState& s, COLORREF c)
{
    s.colour = c;
    // Just marks the window for repainting; the WM_PAINT that follows reads the colour stored
    // above. No erase is asked for, since painting covers the whole client area.
    InvalidateRect(hwnd, nullptr, FALSE);
}

class SwatchHandle : public IColorSwatch {
public:
    explicit SwatchHandle(HWND w) : hwnd(w) {}
    ~SwatchHandle() override {}

    COLORREF SetColor(COLORREF c, int notify) override
    {
        SwatchState* s = FindSwatch(hwnd);
        if (!s)
            return 0;
        COLORREF old = s->colour;
        SetShown(hwnd, *s, c);
        if (notify)
            sim::ui::NotifyParent(hwnd, CC_COLOR_CHANGE, 0);
        return old;
    }
    COLORREF GetColor() override
    {
        SwatchState* s = FindSwatch(hwnd);
        return s ? s->colour : 0;
    }
    void Activate(int onOff) override
    {
        if (SwatchState* s = FindSwatch(hwnd))
            s->active = onOff != 0;
    }

private:
    HWND hwnd;
};

sim::ui::HandleSet<IColorSwatch>& Handles()
{
    static sim::ui::HandleSet<IColorSwatch> handles;
    return handles;
}

} // namespace

namespace sim::ui {

LRESULT CALLBACK SwatchWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        Swatches().Add(hwnd);
        return 0;
    case WM_DESTROY:
        Swatches().Remove(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        SwatchState* s = FindSwatch(hwnd);
        PaintControl(hwnd, s ? s->colour : 0, false);
        return 0;
    }
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}


SwatchInfo GetSwatchInfo(HWND swatch)
{
    SwatchState* s = FindSwatch(swatch);
    if (!s)
        return SwatchInfo{false, 0, std::string(), false};
    return SwatchInfo{true, s->colour, s->name, s->active};
}

bool SwatchDrag(HWND swatch, const std::vector<COLORREF>& colours, bool cancel)
{
    SwatchState* s = FindSwatch(swatch);
    if (!s)
        return false;
    COLORREF start = s->colour;
    NotifyParent(swatch, CC_COLOR_BUTTONDOWN, 0);
    for (COLORREF c : colours) {
        // The parent may have destroyed the swatch meanwhile.
        if (!(s = FindSwatch(swatch)))
            return true;
        SetShown(swatch, *s, c);
        NotifyParent(swatch, CC_COLOR_CHANGE, 0);
    }
    if (!(s = FindSwatch(swatch)))
        return true;
    if (cancel) {
        SetShown(swatch, *s, start);
        NotifyParent(swatch, CC_COLOR_BUTTONUP, 0);
        return true;
    }
    // The release reports the colour it ends on, then the release itself.
    NotifyParent(swatch, CC_COLOR_CHANGE, 1);
    if (FindSwatch(swatch))
        NotifyParent(swatch, CC_COLOR_BUTTONUP, 1);
    return true;
}

bool SwatchPick(HWND swatch, COLORREF colour)
{
    SwatchState* s = FindSwatch(swatch);
    if (!s)
        return false;
    SetShown(swatch, *s, colour);
    NotifyParent(swatch, CC_COLOR_CHANGE, 1);
    return true;
}

int LiveSwatchInterfaces() { return Handles().Size(); }

} // namespace sim::ui

// ---------------------------------------------------------------- host side

IColorSwatch::~IColorSwatch() {}

IColorSwatch* GetIColorSwatch(HWND hw, COLORREF col, const char* name)
{
    SwatchState* s = FindSwatch(hw);
    if (!s)
        return nullptr;
    s->name = name ? name : "";
    SetShown(hw, *s, col);
    SwatchHandle* h = new SwatchHandle(hw);
    Handles().Insert(h);
    return h;
}

void ReleaseIColorSwatch(IColorSwatch* ics)
{
    // Only handles this host gave out are freed; anything else is ignored.
    if (Handles().Erase(ics))
        delete static_cast<SwatchHandle*>(ics);
}
