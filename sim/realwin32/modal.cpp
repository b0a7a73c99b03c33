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

BOOL WINAPI ScriptedTrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner,
                                   const RECT*)
{
    return script::AnswerPopupMenu(menu, flags, x, y, owner);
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
