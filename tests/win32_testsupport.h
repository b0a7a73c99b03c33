/*
 * TestProc serves the windows made here: MakeWindow passes a handler through the creation
 * parameter, WM_NCCREATE files it under the window, and later messages look it up. theLog is
 * shared across the test program and is not cleared here, so MessagesTo also returns what earlier
 * steps logged.
 */
#pragma once
// Test windows for the Win32 stand-in's suites: each window gets its own
// handler (or DefWindowProcA), and every message it receives is logged.
#include "host/win32.h"

#include <functional>
#include <map>
#include <vector>

namespace win32test {

struct Logged {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

inline std::vector<Logged> theLog;
inline std::map<HWND, Handler> theHandlers;

inline LRESULT CALLBACK TestProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    theLog.push_back(Logged{hwnd, msg, wParam, lParam});
    if (msg == WM_NCCREATE) {
        // Points at MakeWindow's own parameter, which is gone once that call returns, so the
        // handler is copied into the map.
        const Handler* h = static_cast<const Handler*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        if (h && *h)
            theHandlers[hwnd] = *h;
    }
    auto it = theHandlers.find(hwnd);
    // A copy, so the running handler outlives the erase below and map changes made by nested
    // messages.
    Handler handler = it == theHandlers.end() ? Handler() : it->second;
    if (msg == WM_NCDESTROY)
        theHandlers.erase(hwnd);
    return handler ? handler(hwnd, msg, wParam, lParam) : DefWindowProcA(hwnd, msg, wParam, lParam);
}

inline const char* TestClass()
{
    // Registration runs once, on first use; a failure is remembered too, and later calls return
    // null.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = TestProc;
        wc.lpszClassName = "Win32TestWindow";
        return RegisterClassA(&wc) != 0;
    }();
    return registered ? "Win32TestWindow" : nullptr;
}

inline HWND MakeWindow(DWORD style, int x, int y, int width, int height, HWND parent = nullptr, int id = 0,
                       Handler handler = Handler())
{
    return CreateWindowExA(0, TestClass(), "", style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, &handler);
}

inline std::vector<Logged> MessagesTo(HWND hwnd, UINT msg)
{
    std::vector<Logged> out;
    for (const Logged& m : theLog)
        if (m.hwnd == hwnd && m.msg == msg)
            out.push_back(m);
    return out;
}

} // namespace win32test
