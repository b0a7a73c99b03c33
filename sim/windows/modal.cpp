// The scripted answers of the windows build: popup menus, file dialogs and
// message boxes of a library, reached through its table of modal calls. They
// record and answer exactly as the native stand-in's own calls do
// (sim/win32/menu.cpp, sim/win32/commdlg.cpp), on the real menus and windows.

#include "sim/windows/windows_host.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "sim/win32/script.h"
#include "ui/modal.h"

namespace sim::windows {

namespace {

namespace fs = std::filesystem;
namespace script = sombril::win32script;

std::string Quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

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

std::string Describe(const script::MenuShown& shown)
{
    std::string s = "a popup menu (";
    for (std::size_t i = 0; i < shown.items.size(); ++i) {
        if (i > 0)
            s += ", ";
        s += (shown.items[i].flags & MF_SEPARATOR) ? std::string("separator")
                                                   : "\"" + shown.items[i].text + "\"";
    }
    return s + ")";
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
    if (auto answer = script::Ask(script::Kind::Menu, Describe(shown))) {
        if (!answer->dismiss) {
            // By command, in the submenus too, as TrackPopupMenu finds it.
            const UINT state = GetMenuState(menu, answer->command, MF_BYCOMMAND);
            if (state == static_cast<UINT>(-1) || (state & (MF_SEPARATOR | MF_POPUP)))
                script::Fail("command " + std::to_string(answer->command) + " is not an item of " +
                             Describe(shown));
            else if (state & (MF_GRAYED | MF_DISABLED))
                script::Fail("command " + std::to_string(answer->command) + " is greyed in " +
                             Describe(shown));
            else
                shown.chosen = answer->command;
        }
    }
    script::Record(shown);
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

// The dialog's answer is the name as a person types it: a name whose file
// part has no extension gets "." and the first three characters of
// lpstrDefExt, and the dialog answers the full path. A name the dialog
// refuses (a missing file with OFN_FILEMUSTEXIST, a missing folder with
// OFN_PATHMUSTEXIST) does not close it, so such an answer is a failure of
// the script and the call ends as if cancelled. A path that does not fit
// in nMaxFile characters fails, the needed size in the buffer's first two
// bytes, as Windows does.
BOOL FileDialog(LPOPENFILENAMEA ofn, bool save)
{
    if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEA) &&
                 ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A))
        return FALSE;
    if (!ofn->lpstrFile || ofn->nMaxFile == 0 || (ofn->hwndOwner && !IsWindow(ofn->hwndOwner)))
        return FALSE;
    script::FileDialogShown shown;
    shown.save = save;
    shown.owner = ofn->hwndOwner;
    shown.instance = ofn->hInstance;
    shown.title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
    for (LPCSTR p = ofn->lpstrFilter; p && *p;) {
        std::string description = p;
        p += description.size() + 1;
        std::string pattern = p;
        p += pattern.size() + 1;
        shown.filter.emplace_back(description, pattern);
    }
    shown.filterIndex = ofn->nFilterIndex;
    shown.customFilter = ofn->lpstrCustomFilter != nullptr;
    shown.initialFile = std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    shown.hasInitialDir = ofn->lpstrInitialDir != nullptr;
    shown.initialDir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    shown.flags = ofn->Flags;
    shown.hasDefaultExtension = ofn->lpstrDefExt != nullptr;
    shown.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    shown.maxFile = ofn->nMaxFile;
    shown.hook = ofn->lpfnHook != nullptr;
    shown.templateName = ofn->lpTemplateName != nullptr;
    shown.custData = ofn->lCustData;
    const std::string what =
        std::string(save ? "a save" : "an open") + " file dialog " + Quoted(shown.title);

    auto answer = script::Ask(script::Kind::File, what);
    if (!answer || answer->dismiss) {
        shown.cancelled = true;
        script::Record(shown);
        return FALSE;
    }
    std::string name = answer->path;
    const std::string typed = name.substr(name.find_last_of("/\\") + 1);
    if (!typed.empty() && typed.find('.') == std::string::npos && !shown.defaultExtension.empty())
        name += "." + shown.defaultExtension.substr(0, 3);
    std::error_code ec;
    const fs::path full = fs::absolute(fs::path(name), ec).lexically_normal();
    const std::string path = full.string();
    const bool mustExist = !save && (ofn->Flags & OFN_FILEMUSTEXIST);
    std::string refusal;
    if (typed.empty())
        refusal = "no file name";
    else if (mustExist && !fs::is_regular_file(full, ec))
        refusal = "the file does not exist";
    else if ((ofn->Flags & OFN_PATHMUSTEXIST) && !fs::is_directory(full.parent_path(), ec))
        refusal = "the folder does not exist";
    if (!refusal.empty()) {
        script::Fail(what + " refuses " + Quoted(answer->path) + ": " + refusal);
        shown.cancelled = true;
        script::Record(shown);
        return FALSE;
    }
    shown.result = path;
    script::Record(shown);
    if (path.size() + 1 > ofn->nMaxFile) {
        const WORD needed = static_cast<WORD>(path.size() + 1);
        if (ofn->nMaxFile >= 2)
            std::memcpy(ofn->lpstrFile, &needed, sizeof needed);
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    const std::size_t fileStart = path.find_last_of("/\\") + 1;
    const std::size_t dot = path.find('.', fileStart);
    ofn->nFileOffset = static_cast<WORD>(fileStart);
    ofn->nFileExtension = static_cast<WORD>(dot == std::string::npos ? 0 : dot + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        const std::string title = path.substr(fileStart);
        const std::size_t n = std::min<std::size_t>(title.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, title.data(), n);
        ofn->lpstrFileTitle[n] = '\0';
    }
    return TRUE;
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

bool HasButton(UINT type, int button)
{
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return button == IDOK;
    case MB_OKCANCEL:
        return button == IDOK || button == IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return button == IDABORT || button == IDRETRY || button == IDIGNORE;
    case MB_YESNOCANCEL:
        return button == IDYES || button == IDNO || button == IDCANCEL;
    case MB_YESNO:
        return button == IDYES || button == IDNO;
    case MB_RETRYCANCEL:
        return button == IDRETRY || button == IDCANCEL;
    default:
        return false;
    }
}

// The answer must be one of the box's buttons; 0 when there is none.
int WINAPI ScriptedMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    if (owner && !IsWindow(owner))
        return 0;
    script::MessageBoxShown shown;
    shown.owner = owner;
    shown.text = text ? text : "";
    shown.caption = caption ? caption : "Error";
    shown.type = type;
    const std::string what =
        "a message box \"" + shown.caption + "\" saying \"" + shown.text + "\"";
    if (auto answer = script::Ask(script::Kind::MessageBox, what)) {
        if (HasButton(type, answer->button))
            shown.result = answer->button;
        else
            script::Fail("button " + std::to_string(answer->button) + " is not on " + what);
    }
    script::Record(shown);
    return shown.result;
}

} // namespace

void AnswerModalCalls(HMODULE library)
{
    ModalCalls* calls = reinterpret_cast<ModalCalls*>(GetProcAddress(library, "theModalCalls"));
    if (!calls)
        return;
    calls->trackPopupMenu = &ScriptedTrackPopupMenu;
    calls->getOpenFileName = &ScriptedGetOpenFileName;
    calls->getSaveFileName = &ScriptedGetSaveFileName;
    calls->messageBox = &ScriptedMessageBox;
}

} // namespace sim::windows
