// The stand-in's message queue, WM_PAINT generation, focus and cursors.
#include "win32_testsupport.h"

#include "sim/win32/probe.h"

#include <gtest/gtest.h>

namespace {

using namespace win32test;
namespace probe = sim::win32;

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

TEST(Win32Messages, PostedMessagesWaitInOrderUntilTheHostPumps)
{
    HWND hwnd = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    theLog.clear();
    EXPECT_TRUE(PostMessageA(hwnd, WM_USER, 1, 2));
    EXPECT_TRUE(PostMessageA(hwnd, WM_USER + 1, 3, 4));
    EXPECT_TRUE(MessagesTo(hwnd, WM_USER).empty());
    EXPECT_EQ(probe::QueuedMessages().size(), 2u);

    MSG msg;
    // PM_NOREMOVE only looks, so the first message is still there for Pump.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    // The message range picks the second message ahead of the first, which is why the log below
    // shows WM_USER + 1 before WM_USER.
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(msg.lParam, 4);
    DispatchMessageA(&msg);
    Pump();
    std::vector<Logged> got;
    for (const Logged& m : theLog)
        if (m.hwnd == hwnd)
            got.push_back(m);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].msg, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(got[1].msg, static_cast<UINT>(WM_USER));
    EXPECT_EQ(got[1].wParam, 1u);
    EXPECT_EQ(got[1].lParam, 2);

    // Destroying a window throws away the messages still queued for it.
    PostMessageA(hwnd, WM_USER, 0, 0);
    DestroyWindow(hwnd);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    SetLastError(0);
    EXPECT_FALSE(PostMessageA(hwnd, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(Win32Messages, PaintComesAfterPostedMessagesAndStaysUntilValidated)
{
    HWND hwnd = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    // Clears what creation left to paint, so the next line is the one source of WM_PAINT.
    ValidateRect(hwnd, nullptr);
    InvalidateRect(hwnd, nullptr, FALSE);
    PostMessageA(hwnd, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(msg.hwnd, hwnd);
    // WM_PAINT is generated from the update region and not stored in the queue. PM_REMOVE
    // therefore does not use it up, and it comes again until the region is validated.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    DispatchMessageA(&msg); // DefWindowProcA validates
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

    // Nothing can arrive any more: GetMessageA fails instead of waiting.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
    // WM_QUIT is the one message for which GetMessageA returns 0; the exit code travels in wParam.
    PostQuitMessage(3);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    DestroyWindow(hwnd);
}

TEST(Win32Messages, UpdateWindowPaintsAtOnceParentBeforeChild)
{
    HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, parent);
    theLog.clear();
    // UpdateWindow sends WM_PAINT directly, so no pump is needed here.
    UpdateWindow(parent);
    std::vector<HWND> painted;
    for (const Logged& m : theLog)
        if (m.msg == WM_PAINT)
            painted.push_back(m.hwnd);
    EXPECT_EQ(painted, (std::vector<HWND>{parent, child}));
    theLog.clear();
    // With nothing left to update, the second call sends no message at all.
    UpdateWindow(parent);
    EXPECT_TRUE(theLog.empty());
    DestroyWindow(parent);
}

TEST(Win32Messages, TranslatedKeysBecomeCharacters)
{
    HWND hwnd = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    // The virtual key code of a digit equals its character, whereas VK_OEM_PERIOD has to be
    // translated to a point.
    PostMessageA(hwnd, WM_KEYDOWN, '5', 0);
    PostMessageA(hwnd, WM_KEYDOWN, VK_OEM_PERIOD, 0);
    PostMessageA(hwnd, WM_KEYDOWN, VK_RETURN, 0);
    theLog.clear();
    Pump();
    std::vector<WPARAM> chars;
    for (const Logged& m : MessagesTo(hwnd, WM_CHAR))
        chars.push_back(m.wParam);
    EXPECT_EQ(chars, (std::vector<WPARAM>{'5', '.', '\r'}));
    DestroyWindow(hwnd);
}

TEST(Win32Messages, FocusMovesWithItsMessagesAndTheCursorIsRecorded)
{
    HWND a = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    HWND b = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    SetFocus(a);
    theLog.clear();
    // SetFocus returns the window that had the focus before. The old window hears of the loss
    // before the new one hears of the gain.
    EXPECT_EQ(SetFocus(b), a);
    ASSERT_EQ(theLog.size(), 2u);
    EXPECT_EQ(theLog[0].hwnd, a);
    EXPECT_EQ(theLog[0].msg, static_cast<UINT>(WM_KILLFOCUS));
    EXPECT_EQ(theLog[1].hwnd, b);
    EXPECT_EQ(theLog[1].msg, static_cast<UINT>(WM_SETFOCUS));
    DestroyWindow(b);
    EXPECT_EQ(GetFocus(), nullptr);
    DestroyWindow(a);

    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(LoadCursorA(nullptr, IDC_CROSS), arrow);
    // The standard cursors are found with a null instance; the same id in the program's own module
    // gives nothing.
    EXPECT_EQ(LoadCursorA(GetModuleHandleA(nullptr), IDC_ARROW), nullptr);
    SetCursor(nullptr);
    const int calls = probe::SetCursorCalls();
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(SetCursor(arrow), arrow);
    // Calls are counted, not changes, so setting the arrow a second time counts too.
    EXPECT_EQ(probe::SetCursorCalls(), calls + 2);
}

} // namespace
