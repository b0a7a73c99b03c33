// user32's menus in the stand-in: menus from MENU templates (RT_MENU, the
// classic form windres writes for MENU statements), their items and states,
// and TrackPopupMenu answered from the script.
//
// As in Windows: an item found by command is looked for in submenus too;
// replacing a popup item with ModifyMenuA destroys its old submenu;
// DestroyMenu destroys the submenus with the menu; a template item without
// text is a separator. TrackPopupMenu without TPM_RETURNCMD posts the chosen
// command to the owner as WM_COMMAND (wParam the command, lParam 0), to be
// handled when the host pumps its messages, and answers TRUE whether or not
// a command was chosen; with TPM_RETURNCMD it answers the command (0 for
// none) and posts nothing.

#include "sim/fakewin32/state.h"
#include "sim/win32/counters.h"
#include "sim/win32/script.h"

#include <algorithm>
#include <cstring>

namespace sim::fakewin32 {

namespace {

HMENU NewMenu()
{
    HMENU h = S().NewHandle<HMENU>();
    S().menus[h] = Menu();
    sim::win32::NoteMade(sim::win32::Counted::MENU, h);
    return h;
}

void Destroy(HMENU h)
{
    auto& menus = S().menus;
    auto it = menus.find(h);
    if (it == menus.end())
        return;
    const std::vector<MenuItem> items = it->second.items;
    menus.erase(it);
    sim::win32::NoteFreed(sim::win32::Counted::MENU, h);
    for (const MenuItem& item : items)
        if (item.sub)
            Destroy(item.sub);
}

// Items of one level, up to the one marked MF_END, their submenus within.
bool ParseItems(TemplateReader& r, HMENU menu)
{
    for (;;) {
        MenuItem item;
        const WORD flags = r.Word();
        const bool last = (flags & MF_END) != 0;
        item.flags = flags & ~static_cast<UINT>(MF_END);
        if (!(item.flags & MF_POPUP))
            item.id = r.Word();
        item.text = r.Text();
        if (!r.ok())
            return false;
        if (item.flags & MF_POPUP) {
            item.sub = NewMenu();
            item.id = reinterpret_cast<UINT_PTR>(item.sub);
            S().menus[menu].items.push_back(item);
            if (!ParseItems(r, item.sub))
                return false;
        } else {
            if (item.text.empty() && !(item.flags & (MF_BITMAP | MF_OWNERDRAW)))
                item.flags |= MF_SEPARATOR;
            S().menus[menu].items.push_back(item);
        }
        if (last)
            return true;
    }
}

HMENU LoadTemplate(const unsigned char* bytes, std::size_t size)
{
    TemplateReader r(bytes, size);
    const WORD version = r.Word();
    const WORD headerSize = r.Word();
    if (!r.ok() || version != 0) {
        SetError(version == 1 ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER); // MENUEX
        return nullptr;
    }
    r.Skip(headerSize);
    HMENU menu = NewMenu();
    if (!ParseItems(r, menu)) {
        Destroy(menu);
        SetError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return menu;
}

// An item by command (searching submenus) or by position.
MenuItem* FindItem(HMENU menu, UINT position, UINT flags)
{
    Menu* m = MenuOf(menu, false);
    if (!m)
        return nullptr;
    if (flags & MF_BYPOSITION)
        return position < m->items.size() ? &m->items[position] : nullptr;
    for (MenuItem& item : m->items) {
        if (item.sub) {
            if (MenuItem* inner = FindItem(item.sub, position, flags))
                return inner;
        } else if (item.id == position) {
            return &item;
        }
    }
    return nullptr;
}

MenuItem* ItemOrError(HMENU menu, UINT position, UINT flags)
{
    if (!MenuOf(menu))
        return nullptr;
    MenuItem* item = FindItem(menu, position, flags);
    if (!item)
        SetError(ERROR_MENU_ITEM_NOT_FOUND);
    return item;
}

} // namespace

Menu* MenuOf(HMENU menu, bool setError)
{
    auto& menus = S().menus;
    auto it = menu ? menus.find(menu) : menus.end();
    if (it == menus.end()) {
        if (setError)
            SetError(ERROR_INVALID_MENU_HANDLE);
        return nullptr;
    }
    return &it->second;
}

} // namespace sim::fakewin32

using namespace sim::fakewin32;
namespace script = sim::win32;

extern "C" {

HMENU WINAPI LoadMenuA(HINSTANCE instance, LPCSTR menuName)
{
    std::size_t size = 0;
    const unsigned char* bytes = ResourceBytes(instance, menuName, RT_MENU, &size);
    return bytes ? LoadTemplate(bytes, size) : nullptr;
}

HMENU WINAPI LoadMenuIndirectA(const void* menuTemplate)
{
    if (!menuTemplate) {
        SetError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return LoadTemplate(static_cast<const unsigned char*>(menuTemplate), SIZE_MAX);
}

BOOL WINAPI DestroyMenu(HMENU menu)
{
    if (!MenuOf(menu))
        return FALSE;
    Destroy(menu);
    return TRUE;
}

BOOL WINAPI IsMenu(HMENU menu)
{
    return MenuOf(menu, false) != nullptr;
}

HMENU WINAPI GetSubMenu(HMENU menu, int pos)
{
    Menu* m = MenuOf(menu);
    if (!m || pos < 0 || static_cast<std::size_t>(pos) >= m->items.size())
        return nullptr;
    return m->items[static_cast<std::size_t>(pos)].sub;
}

int WINAPI GetMenuItemCount(HMENU menu)
{
    Menu* m = MenuOf(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

// -1 for a popup item or a position without an item.
UINT WINAPI GetMenuItemID(HMENU menu, int pos)
{
    MenuItem* item = pos < 0 ? nullptr : FindItem(menu, static_cast<UINT>(pos), MF_BYPOSITION);
    if (!item || item->sub)
        return static_cast<UINT>(-1);
    return static_cast<UINT>(item->id);
}

// A popup item answers its submenu's item count in the high byte.
UINT WINAPI GetMenuState(HMENU menu, UINT id, UINT flags)
{
    MenuItem* item = ItemOrError(menu, id, flags);
    if (!item)
        return static_cast<UINT>(-1);
    if (item->sub)
        return (static_cast<UINT>(MenuOf(item->sub, false)->items.size()) << 8) | (item->flags & 0xFF);
    return item->flags;
}

int WINAPI GetMenuStringA(HMENU menu, UINT id, LPSTR text, int maxCount, UINT flags)
{
    MenuItem* item = ItemOrError(menu, id, flags);
    if (!item)
        return 0;
    if (item->flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) {
        if (text && maxCount > 0)
            text[0] = '\0';
        return 0;
    }
    if (!text || maxCount <= 0)
        return static_cast<int>(item->text.size());
    const std::size_t n = std::min(item->text.size(), static_cast<std::size_t>(maxCount - 1));
    std::memcpy(text, item->text.data(), n);
    text[n] = '\0';
    return static_cast<int>(n);
}

// Replaces the item's type, state, command and text; a null text makes a
// separator.
BOOL WINAPI ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR newId, LPCSTR newItem)
{
    MenuItem* item = ItemOrError(menu, position, flags);
    if (!item)
        return FALSE;
    if ((flags & MF_POPUP) && !MenuOf(reinterpret_cast<HMENU>(newId)))
        return FALSE;
    if (item->sub && item->sub != reinterpret_cast<HMENU>(newId))
        Destroy(item->sub);
    item->flags = flags & ~static_cast<UINT>(MF_BYPOSITION);
    item->id = newId;
    item->sub = (flags & MF_POPUP) ? reinterpret_cast<HMENU>(newId) : nullptr;
    item->text.clear();
    if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW))) {
        if (newItem)
            item->text = newItem;
        else
            item->flags |= MF_SEPARATOR;
    }
    return TRUE;
}

// The previous state (MF_GRAYED, MF_DISABLED bits), or -1 without the item.
BOOL WINAPI EnableMenuItem(HMENU menu, UINT id, UINT enable)
{
    MenuItem* item = ItemOrError(menu, id, enable);
    if (!item)
        return -1;
    const UINT mask = MF_GRAYED | MF_DISABLED;
    const UINT previous = item->flags & mask;
    item->flags = (item->flags & ~mask) | (enable & mask);
    return static_cast<BOOL>(previous);
}

DWORD WINAPI CheckMenuItem(HMENU menu, UINT id, UINT check)
{
    MenuItem* item = ItemOrError(menu, id, check);
    if (!item)
        return static_cast<DWORD>(-1);
    const UINT previous = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
    return previous;
}

BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    return script::AnswerPopupMenu(menu, flags, x, y, owner);
}

} // extern "C"
