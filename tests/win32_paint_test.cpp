// GDI of the stand-in: Rectangle's edges, clipping to the update region and
// the client area, erasing, invalidation of children, object counting.
#include "win32_testsupport.h"

#include "res/resource.h"
#include "sim/win32/probe.h"
#include "support/map_seam.h"

#include <gtest/gtest.h>

namespace {

using namespace win32test;
namespace probe = sim::win32;

const COLORREF kBackground = RGB(1, 2, 3);
const COLORREF kPen = RGB(250, 0, 0);
const COLORREF kBrush = RGB(0, 0, 250);

// Right and bottom are exclusive, so an empty rectangle such as {0, 0, 0, 0} holds no pixel. The
// case table uses that for "nothing expected".
bool Inside(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// One Rectangle call with the cells it should colour. The expected rectangles have their corners
// in order even when the drawn one has them reversed.
struct RectangleCase {
    const char* name;
    bool nullPen;
    bool nullBrush;
    RECT drawn;   // the Rectangle call's arguments
    RECT outline; // cells whose border takes the pen
    RECT fill;    // cells the brush fills
};

// For {2, 3, 7, 9} the pen takes columns 2 and 6 and rows 3 and 8, and the brush columns 3 to 5 in
// rows 4 to 7. With a null pen there is no outline and the fill is {2, 3, 6, 8}, so column 6 and
// row 8 stay background.
const RectangleCase kRectangleCases[] = {
    {"solid", false, false, {2, 3, 7, 9}, {2, 3, 7, 9}, {3, 4, 6, 8}},
    {"reversed corners", false, false, {7, 9, 2, 3}, {2, 3, 7, 9}, {3, 4, 6, 8}},
    {"one column: a line", false, false, {10, 1, 11, 15}, {10, 1, 11, 15}, {0, 0, 0, 0}},
    {"no width: nothing", false, false, {5, 5, 5, 10}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"null pen: one less right and below", true, false, {2, 3, 7, 9}, {0, 0, 0, 0}, {2, 3, 6, 8}},
    {"null brush: outline only", false, true, {2, 3, 7, 9}, {2, 3, 7, 9}, {0, 0, 0, 0}},
};

TEST(Win32Paint, RectangleOutlinesInsideWithThePenAndFillsWithinWithTheBrush)
{
    HWND hwnd = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 20, 20);
    for (const RectangleCase& c : kRectangleCases) {
        HDC dc = GetDC(hwnd);
        HBRUSH background = CreateSolidBrush(kBackground);
        RECT all{0, 0, 20, 20};
        // Repaints the whole client area so that no pixel of the previous case is left. FillRect
        // gets the brush as an argument without selecting it, so the brush can be deleted at once.
        FillRect(dc, &all, background);
        DeleteObject(background);
        HPEN pen = c.nullPen ? static_cast<HPEN>(GetStockObject(NULL_PEN)) : CreatePen(PS_SOLID, 1, kPen);
        HBRUSH brush = c.nullBrush ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)) : CreateSolidBrush(kBrush);
        SelectObject(dc, pen);
        SelectObject(dc, brush);
        EXPECT_TRUE(Rectangle(dc, c.drawn.left, c.drawn.top, c.drawn.right, c.drawn.bottom));
        // Released before the deletes, because pen and brush are still selected in this context.
        // Deleting a stock object, as in the null cases, has no effect.
        ReleaseDC(hwnd, dc);
        DeleteObject(pen);
        DeleteObject(brush);

        const probe::Surface s = probe::ClientPixels(hwnd);
        const RECT& o = c.outline;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                const bool border = Inside(o, x, y) &&
                                    (x == o.left || x == o.right - 1 || y == o.top || y == o.bottom - 1);
                // The fill is tested before the border. A cell inside the outline that is neither,
                // as with the null brush, must still show the background.
                const COLORREF expected = Inside(c.fill, x, y) ? kBrush : border ? kPen : kBackground;
                ASSERT_EQ(s.At(x, y), expected) << c.name << " at " << x << "," << y;
            }
        }
    }
    DestroyWindow(hwnd);
}

TEST(Win32Paint, BeginPaintClipsToTheUpdateRegionAndDrawingToTheClientArea)
{
    HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 400, 100);
    // WS_BORDER takes one pixel on each side, which leaves 302 by 48 of the 304 by 50 window.
    HWND child = MakeWindow(WS_CHILD | WS_BORDER | WS_VISIBLE, 12, 17, 304, 50, parent);
    RECT client;
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 302);
    EXPECT_EQ(client.bottom, 48);
    ValidateRect(child, nullptr);
    const RECT band{0, 31, 300, 50};
    // The band reaches down to 50, but the client area ends at 48, so the update region is cut
    // there.
    InvalidateRect(child, &band, FALSE);
    RECT bounds;
    EXPECT_TRUE(GetUpdateRect(child, &bounds, FALSE));
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 31);
    EXPECT_EQ(bounds.right, 300);
    EXPECT_EQ(bounds.bottom, 48); // within the client area

    theLog.clear();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(child, &ps);
    EXPECT_TRUE(MessagesTo(child, WM_ERASEBKGND).empty());
    EXPECT_FALSE(ps.fErase);
    EXPECT_EQ(ps.rcPaint.top, 31);
    EXPECT_EQ(ps.rcPaint.right, 300);
    // BeginPaint empties the update region itself; it does not wait for EndPaint.
    EXPECT_TRUE(probe::Update(child).Empty());
    HBRUSH red = CreateSolidBrush(kPen);
    // Far larger than the window, so the pixels that stay unpainted show where the clipping works.
    RECT everything{-10, -10, 400, 400};
    FillRect(dc, &everything, red);
    // Column 301 lies in the client area but right of the band, which ends at 300. The pixel is
    // refused.
    EXPECT_EQ(SetPixel(dc, 301, 40, kBrush), CLR_INVALID);
    EndPaint(child, &ps);
    DeleteObject(red);
    const probe::Surface s = probe::ClientPixels(child);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 302; ++x)
            ASSERT_EQ(s.At(x, y) == kPen, x < 300 && y >= 31) << x << "," << y;

    // A context from GetDC is clipped to the client area alone, so 301, 47 can now be set, while
    // column 302 and row 48 are outside.
    dc = GetDC(child);
    EXPECT_EQ(SetPixel(dc, 301, 47, kBrush), kBrush);
    EXPECT_EQ(SetPixel(dc, 302, 0, kBrush), CLR_INVALID);
    EXPECT_EQ(GetPixel(dc, 0, 48), CLR_INVALID);
    ReleaseDC(child, dc);
    DestroyWindow(parent);
}

TEST(Win32Paint, OnlyAnInvalidationThatAsksForItErasesAndOnceForAllOfThem)
{
    // Returning nonzero for WM_ERASEBKGND says that the window erased its background, so
    // BeginPaint leaves fErase false.
    HWND hwnd = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 30, 30, nullptr, 0, [](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_ERASEBKGND)
            return LRESULT{1};
        return DefWindowProcA(h, m, w, l);
    });
    ValidateRect(hwnd, nullptr);
    const RECT part{0, 0, 5, 5};
    InvalidateRect(hwnd, nullptr, TRUE);
    // A later invalidation without erasing does not take back the earlier request, and the two
    // together lead to one WM_ERASEBKGND.
    InvalidateRect(hwnd, &part, FALSE);
    theLog.clear();
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    EXPECT_EQ(MessagesTo(hwnd, WM_ERASEBKGND).size(), 1u);
    EXPECT_FALSE(ps.fErase); // the window erased it

    InvalidateRect(hwnd, &part, FALSE);
    theLog.clear();
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    EXPECT_TRUE(MessagesTo(hwnd, WM_ERASEBKGND).empty());
    DestroyWindow(hwnd);
}

TEST(Win32Paint, ADialogErasesInButtonFace)
{
    // Wine 8's default scheme.
    EXPECT_EQ(GetSysColor(COLOR_ACTIVEBORDER), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(245, 245, 245));
    HMODULE module = LoadLibraryA(WIN32_TEST_MODULE);
    ASSERT_NE(module, nullptr);
    HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 400, 100);
    // The dialog procedure handles nothing, so the background comes from the default dialog
    // handling.
    HWND editor = CreateDialogParamA(module, MAKEINTRESOURCE(IDD_GRADIENT_EDITOR), parent,
                                     [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(editor, nullptr);
    MoveWindow(editor, 12, 17, 304, 50, TRUE);
    ShowWindow(editor, SW_SHOWNORMAL);
    // Paints at once, so the pixels can be read without pumping messages.
    UpdateWindow(editor);
    EXPECT_TRUE(probe::Update(editor).Empty());
    const probe::Surface s = probe::ClientPixels(editor);
    for (COLORREF c : s.pixels)
        ASSERT_EQ(c, GetSysColor(COLOR_BTNFACE));
    DestroyWindow(parent);
    FreeLibrary(module);
}

TEST(Win32Paint, InvalidationReachesTheChildrenUnlessTheParentClipsThem)
{
    for (const bool clip : {false, true}) {
        HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE | (clip ? WS_CLIPCHILDREN : 0), 0, 0, 100, 100);
        HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, parent);
        // Lies under the invalidated corner but is not visible, so its update region must stay
        // empty in both passes.
        HWND hidden = MakeWindow(WS_CHILD, 0, 0, 20, 20, parent);
        ValidateRect(parent, nullptr);
        ValidateRect(child, nullptr);
        // The child starts at 10, 10, so the part of this corner over it is {0, 0, 5, 5} in the
        // child's own coordinates.
        const RECT corner{0, 0, 15, 15};
        InvalidateRect(parent, &corner, TRUE);
        const probe::UpdateRegion u = probe::Update(child);
        if (clip) {
            EXPECT_TRUE(u.Empty());
        } else {
            EXPECT_EQ(u.bounds.left, 0);
            EXPECT_EQ(u.bounds.top, 0);
            EXPECT_EQ(u.bounds.right, 5);
            EXPECT_EQ(u.bounds.bottom, 5);
            EXPECT_TRUE(u.erase);
        }
        EXPECT_TRUE(probe::Update(hidden).Empty());
        DestroyWindow(parent);
    }
}

TEST(Win32Paint, GdiObjectsAreCountedUntilFreedAndStockObjectsAreNeverDeleted)
{
    HWND hwnd = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    const int before = probe::LiveGdiObjects();
    HPEN pen = CreatePen(PS_SOLID, 1, kPen);
    HBRUSH brush = CreateSolidBrush(kBrush);
    EXPECT_EQ(probe::LiveGdiObjects(), before + 2);
    HDC dc = GetDC(hwnd);
    const HGDIOBJ stockPen = SelectObject(dc, pen);
    EXPECT_EQ(stockPen, GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    // Deleting a stock object reports success, but the object stays usable and the count does not
    // change.
    EXPECT_TRUE(DeleteObject(stockPen));
    EXPECT_EQ(GetObjectType(stockPen), static_cast<DWORD>(OBJ_PEN));
    EXPECT_EQ(probe::LiveGdiObjects(), before + 2);
    // Still selected: freed when the context lets it go.
    EXPECT_TRUE(DeleteObject(pen));
    // The handle is dead at once, although the object is counted until ReleaseDC.
    EXPECT_EQ(GetObjectType(pen), 0u);
    EXPECT_EQ(probe::LiveGdiObjects(), before + 2);
    ReleaseDC(hwnd, dc);
    // The pen is gone now; the brush was never deleted and is merely no longer selected.
    EXPECT_EQ(probe::LiveGdiObjects(), before + 1);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(probe::LiveGdiObjects(), before);
    EXPECT_EQ(CreatePen(PS_DASH, 1, 0), nullptr);
    EXPECT_EQ(CreatePen(PS_SOLID, 2, 0), nullptr);
    DestroyWindow(hwnd);
}

// The editor's way of painting: a new object for every figure, the replaced
// one deleted at once (the first time a stock object), the last ones deleted
// after EndPaint.
TEST(Win32Paint, SelectAndDeleteAsYouGoLeavesNothingBehind)
{
    HWND hwnd = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 302, 48, nullptr, 0, [](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m != WM_PAINT)
            return DefWindowProcA(h, m, w, l);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        HPEN pen = nullptr;
        HBRUSH brush = CreateSolidBrush(0);
        // SelectObject returns the object it replaces, here the stock brush of a new context,
        // whose deletion does nothing.
        DeleteObject(SelectObject(dc, brush));
        for (int x = 1; x <= 301; ++x) {
            pen = CreatePen(PS_SOLID, 1, RGB(x & 0xFF, 0, 0));
            // Deletes the pen of the previous step, which has just been deselected and is
            // therefore freed right away.
            DeleteObject(SelectObject(dc, pen));
            // One column wide, so the pen covers it entirely, from row 1 to row 29. At x = 150
            // this leaves RGB(150, 0, 0) down to row 29, the pixel checked below.
            Rectangle(dc, x, 1, x + 1, 30);
        }
        EndPaint(h, &ps);
        // The last pen and the brush were still selected until EndPaint, so they are deleted after
        // it.
        DeleteObject(pen);
        DeleteObject(brush);
        return LRESULT{0};
    });
    const int before = probe::LiveGdiObjects();
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    EXPECT_EQ(probe::LiveGdiObjects(), before);
    EXPECT_EQ(probe::ClientPixels(hwnd).At(150, 29), RGB(150, 0, 0));
    DestroyWindow(hwnd);
}

} // namespace
