// The scripted answers of the windows build: a library's popup menus, file
// dialogs and message boxes, reached by rewriting its import entries for
// those Win32 calls. They record and answer through the same code as the
// native stand-in's own calls (sim/win32/script.cpp), on the real menus and
// windows.

#include "sim/realwin32/hooks.h"

#include <iterator>
#include <string>

#include "sim/win32/script.h"
#include "sim/realwin32/imports.h"

namespace sim::realwin32 {

namespace {

namespace script = sim::win32;

// ---------------------------------------------------------------- menus

// The item at `pos` as a person sees it: command, text and state.
script::MenuItemShown ItemShown(HMENU menu, int pos)
{
    script::MenuItemShown item;
    const UINT state = GetMenuState(menu, static_cast<UINT>(pos), MF_BYPOSITION);
    // A popup item's state carries its item count in the high byte.
    item.flags = (state & MF_POPUP) ? (state & 0xFF) : state;
    if (!(item.flags & (MF_POPUP | MF_SEPARATOR)))
        item.id = GetMenuItemID(menu, pos);
    if (!(item.flags & MF_SEPARATOR)) {
        char text[256] = "";
        GetMenuStringA(menu, static_cast<UINT>(pos), text, sizeof text, MF_BYPOSITION);
        item.text = text;
    }
    return item;
}

BOOL WINAPI ScriptedTrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner,
                                   const RECT*)
{
    if (!IsMenu(menu) || !IsWindow(owner))
        return FALSE;
    const bool notify = !(flags & TPM_NONOTIFY);
    if (notify) {
        SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
        SendMessageA(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
    }
    if (!IsMenu(menu))
        return FALSE;
    script::MenuShown shown;
    shown.menu = menu;
    shown.owner = owner;
    shown.x = x;
    shown.y = y;
    shown.flags = flags;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        shown.items.push_back(ItemShown(menu, i));
    script::ChooseFromMenu(shown, [](HMENU in, UINT command) {
        return GetMenuState(in, command, MF_BYCOMMAND);
    });
    if (notify && IsWindow(owner)) {
        SendMessageA(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
        SendMessageA(owner, WM_EXITMENULOOP, TRUE, 0);
    }
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(shown.chosen);
    if (shown.chosen)
        PostMessageA(owner, WM_COMMAND, shown.chosen, 0);
    return TRUE;
}

// ---------------------------------------------------------------- file dialogs

// Answered as the stand-in answers (script::AnswerFileDialog); a path that
// does not fit in nMaxFile fails as Windows does.
BOOL FileDialog(LPOPENFILENAMEA ofn, bool save)
{
    if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEA) &&
                 ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A))
        return FALSE;
    if (!ofn->lpstrFile || ofn->nMaxFile == 0 || (ofn->hwndOwner && !IsWindow(ofn->hwndOwner)))
        return FALSE;
    return script::AnswerFileDialog(ofn, save, "/\\") == script::FileDialogEnd::Chosen ? TRUE : FALSE;
}

BOOL WINAPI ScriptedGetOpenFileName(LPOPENFILENAMEA ofn)
{
    return FileDialog(ofn, false);
}

BOOL WINAPI ScriptedGetSaveFileName(LPOPENFILENAMEA ofn)
{
    return FileDialog(ofn, true);
}

// ---------------------------------------------------------------- message boxes

int WINAPI ScriptedMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    if (owner && !IsWindow(owner))
        return 0;
    return script::AnswerMessageBox(owner, text, caption, type);
}

const Redirect SCRIPTED[] = {
    {"user32.dll", "TrackPopupMenu", Any(&ScriptedTrackPopupMenu)},
    {"comdlg32.dll", "GetOpenFileNameA", Any(&ScriptedGetOpenFileName)},
    {"comdlg32.dll", "GetSaveFileNameA", Any(&ScriptedGetSaveFileName)},
    {"user32.dll", "MessageBoxA", Any(&ScriptedMessageBox)},
};

} // namespace

void AnswerModalCalls(HMODULE library)
{
    RedirectImports(library, SCRIPTED, std::size(SCRIPTED));
}

} // namespace sim::realwin32
