// comdlg32's open and save dialogs, user32's MessageBoxA and comctl32's
// InitCommonControls in the stand-in. The dialogs and message boxes are
// answered from the script (script.h).
//
// A file dialog's answer is the name as a person types it: a name whose file
// part has no extension gets "." and the first three characters of
// lpstrDefExt, and the dialog answers the full path. The open dialog with
// OFN_FILEMUSTEXIST (and any dialog with OFN_PATHMUSTEXIST) does not close on
// a name it refuses, so such an answer is a failure of the script and the
// call ends as if cancelled. A path that does not fit in nMaxFile characters
// fails with FNERR_BUFFERTOOSMALL, the needed size (with the terminating
// null) in the buffer's first two bytes.

#include "internal.h"
#include "script.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace sombril::win32 {

namespace {

namespace fs = std::filesystem;
namespace script = sombril::win32script;

std::string Quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

BOOL FileDialog(LPOPENFILENAMEA ofn, bool save)
{
    State& s = S();
    s.commDlgError = 0;
    if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEA) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A)) {
        s.commDlgError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0 || (ofn->hwndOwner && !WindowOf(ofn->hwndOwner))) {
        s.commDlgError = CDERR_INITIALIZATION;
        return FALSE;
    }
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
    const std::string what = std::string(save ? "a save" : "an open") + " file dialog " + Quoted(shown.title);

    auto answer = script::Ask(script::Kind::File, what);
    if (!answer || answer->dismiss) {
        shown.cancelled = true;
        script::Record(shown);
        return FALSE;
    }
    std::string name = answer->path;
    const std::string typed = name.substr(name.rfind('/') + 1);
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
        s.commDlgError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    const std::size_t fileStart = path.rfind('/') + 1;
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

} // namespace

} // namespace sombril::win32

using namespace sombril::win32;
namespace script = sombril::win32script;

extern "C" {

void WINAPI InitCommonControls(void)
{
    ++S().commonControlsInits;
}

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn)
{
    return FileDialog(ofn, false);
}

BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn)
{
    return FileDialog(ofn, true);
}

DWORD WINAPI CommDlgExtendedError(void)
{
    return S().commDlgError;
}

// The answer must be one of the box's buttons; 0 when there is none.
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    if (owner && !WindowOf(owner))
        return 0;
    script::MessageBoxShown shown;
    shown.owner = owner;
    shown.text = text ? text : "";
    shown.caption = caption ? caption : "Error";
    shown.type = type;
    const std::string what = "a message box \"" + shown.caption + "\" saying \"" + shown.text + "\"";
    if (auto answer = script::Ask(script::Kind::MessageBox, what)) {
        if (HasButton(type, answer->button))
            shown.result = answer->button;
        else
            script::Fail("button " + std::to_string(answer->button) + " is not on " + what);
    }
    script::Record(shown);
    return shown.result;
}

} // extern "C"
