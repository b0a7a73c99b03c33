// The answer of an open or save file dialog from the script: the name is
// completed and checked as the dialog would (a default extension, a file
// that must exist, a folder that must exist) before the caller sees it.
// Apart from the queue (script.cpp) as it is the one piece that needs the
// file system.

#include "script.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace sombril::win32script {

namespace {

// Why a name that must be an existing file is not one.
std::string NotAFile(const std::filesystem::file_status& s)
{
    switch (s.type()) {
    case std::filesystem::file_type::directory:
        return "it is a folder, not a file";
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
        return "it is a device, not a file";
    case std::filesystem::file_type::fifo:
        return "it is a FIFO, not a file";
    case std::filesystem::file_type::not_found:
    case std::filesystem::file_type::none: // not to be looked at: a name too long, say
        return "the file does not exist";
    default:
        return "it is not a regular file";
    }
}

} // namespace

FileDialogEnd AnswerFileDialog(LPOPENFILENAMEA ofn, bool save, const char* separators)
{
    namespace fs = std::filesystem;
    FileDialogShown shown;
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

    auto answer = Ask(Kind::File, what);
    if (!answer || answer->dismiss) {
        shown.cancelled = true;
        Record(shown);
        return FileDialogEnd::Cancelled;
    }
    std::string name = answer->path;
    const std::string typed = name.substr(name.find_last_of(separators) + 1);
    if (!typed.empty() && typed.find('.') == std::string::npos && !shown.defaultExtension.empty())
        name += "." + shown.defaultExtension.substr(0, 3);
    std::error_code ec;
    // An extended-length path ("\\?\C:\x", Windows only) is absolute and
    // taken as it is: the system does not normalize it.
    const bool extended = std::strchr(separators, '\\') && name.rfind("\\\\?\\", 0) == 0;
    const fs::path full =
        extended ? fs::path(name) : fs::absolute(fs::path(name), ec).lexically_normal();
    const std::string path = full.string();
    const bool mustExist = !save && (ofn->Flags & OFN_FILEMUSTEXIST);
    std::string refusal;
    if (typed.empty())
        refusal = "no file name";
    else if (mustExist && !fs::is_regular_file(full, ec))
        refusal = NotAFile(fs::status(full, ec));
    else if ((ofn->Flags & OFN_PATHMUSTEXIST) && !fs::is_directory(full.parent_path(), ec))
        refusal = "the folder does not exist";
    if (!refusal.empty()) {
        Fail(what + " refuses " + Quoted(answer->path) + ": " + refusal);
        shown.cancelled = true;
        Record(shown);
        return FileDialogEnd::Cancelled;
    }
    shown.result = path;
    Record(shown);
    if (path.size() + 1 > ofn->nMaxFile) {
        const WORD needed = static_cast<WORD>(path.size() + 1);
        if (ofn->nMaxFile >= 2)
            std::memcpy(ofn->lpstrFile, &needed, sizeof needed);
        return FileDialogEnd::TooSmall;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    const std::size_t fileStart = path.find_last_of(separators) + 1;
    const std::size_t dot = path.find('.', fileStart);
    ofn->nFileOffset = static_cast<WORD>(fileStart);
    ofn->nFileExtension = static_cast<WORD>(dot == std::string::npos ? 0 : dot + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        const std::string title = path.substr(fileStart);
        const std::size_t n = std::min<std::size_t>(title.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, title.data(), n);
        ofn->lpstrFileTitle[n] = '\0';
    }
    return FileDialogEnd::Chosen;
}

} // namespace sombril::win32script
