// The live objects and calls that probe.h counts, as the Win32 layers note
// them (sim/win32/counters.h).
#include "sim/win32/counters.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "sim/win32/probe.h"

namespace sim::win32 {

namespace {

// Few objects are alive at once (a pen and a brush per figure being
// drawn, a device context per paint, a menu per popup), so a short list
// searched from its end, where the newest stand, is faster than a tree.
struct Counts {
    std::vector<const void*> live[3]; // by Counted
    int commonControlsInits = 0;
    int setCursorCalls = 0;
};

Counts& C()
{
    static Counts counts;
    return counts;
}

std::vector<const void*>& Live(Counted kind)
{
    return C().live[static_cast<int>(kind)];
}

// The menu and its submenus, each once, that still exist.
void AddMenuTree(HMENU menu, std::set<HMENU>& seen)
{
    if (!IsMenu(menu) || !seen.insert(menu).second)
        return;
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i)
        if (HMENU sub = GetSubMenu(menu, i))
            AddMenuTree(sub, seen);
}

} // namespace

void NoteMade(Counted kind, const void* handle)
{
    std::vector<const void*>& live = Live(kind);
    if (handle && std::find(live.rbegin(), live.rend(), handle) == live.rend())
        live.push_back(handle);
}

void NoteFreed(Counted kind, const void* handle)
{
    std::vector<const void*>& live = Live(kind);
    const auto it = std::find(live.rbegin(), live.rend(), handle);
    if (it != live.rend())
        live.erase(std::next(it).base());
}

void NoteCommonControlsInit()
{
    ++C().commonControlsInits;
}

void NoteSetCursor()
{
    ++C().setCursorCalls;
}

int LiveGdiObjects()
{
    return static_cast<int>(Live(Counted::GDI_OBJECT).size());
}

int LiveDeviceContexts()
{
    return static_cast<int>(Live(Counted::DEVICE_CONTEXT).size());
}

// A menu noted when it was loaded or created holds its submenus, which are
// counted too (a layer that notes each submenu itself finds no more).
int LiveMenus()
{
    std::set<HMENU> seen;
    for (const void* menu : Live(Counted::MENU))
        AddMenuTree(static_cast<HMENU>(const_cast<void*>(menu)), seen);
    return static_cast<int>(seen.size());
}

int CommonControlsInits()
{
    return C().commonControlsInits;
}

int SetCursorCalls()
{
    return C().setCursorCalls;
}

} // namespace sim::win32
