/*
 * Reports window geometry, pixels, update regions and queued messages from the shared state; a
 * handle WindowOf does not find gives a zero rectangle or default result.
 */
#include "sim/win32/probe.h"

#include "sim/fakewin32/state.h"

namespace sim::win32 {

using namespace sim::fakewin32;

HWND FindDescendant(HWND root, int id)
{
    // Parents come before children, so of duplicate ids the first in painting order wins; IsWithin
    // accepts root itself, hence its exclusion.
    for (HWND h : AllWindows()) {
        const Window* w = WindowOf(h, false);
        if (h != root && IsWithin(root, h) && static_cast<int>(w->id) == id)
            return h;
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
    const Window* w = WindowOf(hwnd, false);
    if (!w)
        return RECT{0, 0, 0, 0};
    const POINT o = ClientOrigin(w);
    // Origin (10, 20) with a 200 x 100 client area gives {10, 20, 210, 120}.
    return RECT{o.x, o.y, o.x + w->clientWidth, o.y + w->clientHeight};
}

Surface ClientPixels(HWND hwnd)
{
    Surface s;
    if (const Window* w = WindowOf(hwnd, false)) {
        s.width = w->clientWidth;
        s.height = w->clientHeight;
        s.pixels = w->pixels;
    }
    return s;
}

UpdateRegion Update(HWND hwnd)
{
    UpdateRegion u;
    if (const Window* w = WindowOf(hwnd, false)) {
        u.width = w->clientWidth;
        u.height = w->clientHeight;
        u.mask = w->update;
        u.erase = w->erase;
        u.bounds = UpdateBounds(w);
    }
    return u;
}

int LiveWindows()
{
    return static_cast<int>(S().windows.size());
}

std::vector<MSG> QueuedMessages()
{
    // A copy, so the messages stay queued.
    return std::vector<MSG>(S().queue.begin(), S().queue.end());
}

} // namespace sim::win32
