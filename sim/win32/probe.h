#pragma once
// What tests and the tool may look at in the build's Win32 beyond the Win32
// calls themselves: pixels, update regions, counts of live objects. The
// native build answers from its stand-in (sim/fakewin32/), the windows build
// from the real API (sim/realwin32/).

#include "host/maxtypes.h"
#include "host/win32.h"

#include <vector>

namespace sim::win32 {

// The first window with `id` among the descendants of `root` (depth first,
// in window order), or null.
HOSTAPI HWND FindDescendant(HWND root, int id);

// The window's rectangle and its client area, in screen coordinates.
HOSTAPI RECT ScreenRect(HWND hwnd);
HOSTAPI RECT ClientScreenRect(HWND hwnd);

// The client area's pixels, row by row (width x height COLORREFs). A new or
// enlarged surface is black (0) until it is erased or painted.
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
HOSTAPI Surface ClientPixels(HWND hwnd);

// The update region, one flag per client pixel, and whether an erase is due.
struct UpdateRegion {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> mask;
    bool erase = false;
    RECT bounds{0, 0, 0, 0}; // empty when nothing is invalid
    bool Empty() const { return bounds.right <= bounds.left; }
    bool At(int x, int y) const { return mask[static_cast<std::size_t>(y) * width + x] != 0; }
};
HOSTAPI UpdateRegion Update(HWND hwnd);

// Pens and brushes created and not yet freed (stock objects, system colour
// brushes and dialog fonts excluded); device contexts not yet released.
HOSTAPI int LiveGdiObjects();
HOSTAPI int LiveDeviceContexts();
// Menus loaded or created and not yet destroyed (submenus count too).
HOSTAPI int LiveMenus();
HOSTAPI int LiveWindows();
// Messages posted and not yet retrieved, oldest first.
HOSTAPI std::vector<MSG> QueuedMessages();
// Calls of InitCommonControls so far.
HOSTAPI int CommonControlsInits();
// Calls of SetCursor so far (the cursor itself is GetCursor()).
HOSTAPI int SetCursorCalls();

} // namespace sim::win32
