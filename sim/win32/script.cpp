// The queue of scripted answers, the records of what the modal calls
// showed, and the answering of menus, file dialogs and message boxes,
// which both builds share.

#include "sim/win32/script.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>

#include "text/shown.h"

namespace sim::win32 {

namespace {

// All state behind the functions below. Ask() takes answers from the front of the queue, while the
// failures and the three lists of records only grow until Reset().
struct Script {
    std::deque<Answer> answers;
    std::vector<std::string> failures;
    std::vector<MenuShown> menus;
    std::vector<FileDialogShown> fileDialogs;
    std::vector<MessageBoxShown> messageBoxes;
    void (*messageBoxReader)(const MessageBoxShown&) = nullptr;
};

// The static is built on the first call, so the script can be used from another file's static
// initialisers whatever their order.
Script& TheScript()
{
    static Script script;
    return script;
}

std::string Describe(const MenuShown& shown)
{
    std::string s = "a popup menu (";
    for (std::size_t i = 0; i < shown.items.size(); ++i) {
        if (i > 0)
            s += ", ";
        const MenuItemShown& item = shown.items[i];
        // Each command with its number, which a script may answer with.
        s += (item.flags & MF_SEPARATOR) ? std::string("separator")
             : item.id != 0 ? "\"" + item.text + "\" " + std::to_string(item.id)
                            : "\"" + item.text + "\"";
    }
    return s + ")";
}

// The box's buttons, left to right.
std::vector<int> Buttons(UINT type)
{
    // The mask drops the icon, default button and modality bits, so MB_YESNO | MB_ICONQUESTION
    // still means Yes and No. An unknown type has no buttons: its default is 0 and every scripted
    // button is refused.
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return {IDOK};
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {};
    }
}

// The button MB_DEFBUTTONn (bits 8-11, n - 1) names; the first when the
// box has fewer buttons, as Windows does.
int DefaultButton(UINT type)
{
    const std::vector<int> buttons = Buttons(type);
    if (buttons.empty())
        return 0;
    // MB_DEFBUTTON2 is 0x100, so n is 1 and an MB_YESNO box gives IDNO; MB_DEFBUTTON3 gives n = 2,
    // past its two buttons, and falls back to IDYES.
    const std::size_t n = (type >> 8) & 0xF;
    return n < buttons.size() ? buttons[n] : buttons[0];
}

} // namespace

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Menu:
        return "popup menu";
    case Kind::File:
        return "file dialog";
    case Kind::MessageBox:
        return "message box";
    case Kind::Colours:
        return "colour dialog";
    }
    return "";
}

Answer Answer::Choose(UINT command)
{
    Answer a;
    a.kind = Kind::Menu;
    a.command = command;
    return a;
}

Answer Answer::NoChoice()
{
    Answer a;
    a.kind = Kind::Menu;
    a.dismiss = true;
    return a;
}

Answer Answer::FileName(std::string path)
{
    Answer a;
    a.kind = Kind::File;
    a.path = std::move(path);
    return a;
}

// Fits file dialogs only, because Ask() compares the kind: a popup menu needs NoChoice(), and a
// colour dialog ColourChanges() with cancel set. A message box ignores dismiss and is cancelled
// with Button(IDCANCEL).
Answer Answer::Cancel()
{
    Answer a;
    a.kind = Kind::File;
    a.dismiss = true;
    return a;
}

Answer Answer::Button(int id)
{
    Answer a;
    a.kind = Kind::MessageBox;
    a.button = id;
    return a;
}

Answer Answer::ColourChanges(std::vector<DWORD> words, bool cancel)
{
    Answer a;
    a.kind = Kind::Colours;
    a.colours = std::move(words);
    a.dismiss = cancel;
    return a;
}

void Give(const Answer& answer)
{
    TheScript().answers.push_back(answer);
}

std::size_t Unused()
{
    return TheScript().answers.size();
}

std::optional<Answer> Ask(Kind kind, const std::string& shown)
{
    Script& s = TheScript();
    if (s.answers.empty()) {
        Fail(shown + " was shown but no answer was given for it");
        return std::nullopt;
    }
    // An answer of another kind stays at the front, still counted by Unused(), and blocks those
    // behind it. With a file answer then a menu answer queued, a popup menu fails, and the next
    // file dialog still takes the file answer.
    if (s.answers.front().kind != kind) {
        Fail(shown + " was shown but the next answer is for a " + KindName(s.answers.front().kind));
        return std::nullopt;
    }
    // Copied before the pop, which destroys the element that front() refers to.
    Answer a = s.answers.front();
    s.answers.pop_front();
    return a;
}

void Fail(const std::string& message)
{
    TheScript().failures.push_back(message);
}

// Returns the live list, not a copy: later failures show up in it and may invalidate iterators,
// and Reset() empties it. The three record getters below work the same way.
const std::vector<std::string>& Failures()
{
    return TheScript().failures;
}

const std::vector<MenuShown>& Menus()
{
    return TheScript().menus;
}

const std::vector<FileDialogShown>& FileDialogs()
{
    return TheScript().fileDialogs;
}

const std::vector<MessageBoxShown>& MessageBoxes()
{
    return TheScript().messageBoxes;
}

// Stores a copy, so the caller must fill in the outcome first; changes made to `shown` afterwards
// do not reach the record. This holds for the other overloads too.
void Record(const MenuShown& shown)
{
    TheScript().menus.push_back(shown);
}

void Record(const FileDialogShown& shown)
{
    TheScript().fileDialogs.push_back(shown);
}

void Record(const MessageBoxShown& shown)
{
    TheScript().messageBoxes.push_back(shown);
}

namespace {

// The item at `pos` as a person sees it: command, text and state.
MenuItemShown ItemShown(HMENU menu, int pos)
{
    MenuItemShown item;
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

// Asks the script for a command of the menu `shown` and takes it unless the
// item with that command (in the submenus too) is no command item or is
// greyed; records what was shown and chosen.
void ChooseFromMenu(MenuShown& shown)
{
    if (auto answer = Ask(Kind::Menu, Describe(shown))) {
        if (!answer->dismiss) {
            const UINT state = GetMenuState(shown.menu, answer->command, MF_BYCOMMAND);
            if (state == static_cast<UINT>(-1) || (state & (MF_SEPARATOR | MF_POPUP)))
                Fail("command " + std::to_string(answer->command) + " is not an item of " +
                     Describe(shown));
            else if (state & (MF_GRAYED | MF_DISABLED))
                Fail("command " + std::to_string(answer->command) + " is greyed in " +
                     Describe(shown));
            else
                shown.chosen = answer->command;
        }
    }
    Record(shown);
}

} // namespace

BOOL AnswerPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner)
{
    if (!IsMenu(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (!IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const bool notify = !(flags & TPM_NONOTIFY);
    if (notify) {
        SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
        SendMessageA(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
    }
    // The owner may have destroyed the menu meanwhile.
    if (!IsMenu(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    MenuShown shown;
    shown.menu = menu;
    shown.owner = owner;
    shown.x = x;
    shown.y = y;
    shown.flags = flags;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        shown.items.push_back(ItemShown(menu, i));
    ChooseFromMenu(shown);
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

FileDialogEnd AnswerFileDialog(LPOPENFILENAMEA ofn, bool save, const char* separators)
{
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
    const std::string what = std::string(save ? "a save" : "an open") + " file dialog " +
                             sombril::text::Quoted(shown.title, '"');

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
    // An extended-length path ("\\?\C:\x", Windows only) is absolute and
    // taken as it is: the system does not normalize it.
    const bool extended = std::strchr(separators, '\\') && name.rfind("\\\\?\\", 0) == 0;
    const std::string path = extended ? name : FullPath(name);
    const bool mustExist = !save && (ofn->Flags & OFN_FILEMUSTEXIST);
    std::string refusal;
    if (typed.empty())
        refusal = "no file name";
    else if (mustExist)
        refusal = NotAFile(path);
    if (refusal.empty() && (ofn->Flags & OFN_PATHMUSTEXIST) && !ParentIsFolder(path))
        refusal = "the folder does not exist";
    if (!refusal.empty()) {
        Fail(what + " refuses " + sombril::text::Quoted(answer->path, '"') + ": " + refusal);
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

int AnswerMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    MessageBoxShown shown;
    shown.owner = owner;
    shown.text = text ? text : "";
    shown.caption = caption ? caption : "Error";
    shown.type = type;
    // The box is recorded before the reader runs, so the reader already finds it in
    // MessageBoxes(). The pointer and the record are locals, so a reader that calls
    // ReadMessageBoxes() or Reset() does not disturb this call.
    if (auto reader = TheScript().messageBoxReader) {
        shown.result = DefaultButton(type);
        Record(shown);
        reader(shown);
        return shown.result;
    }
    const std::string what = "a message box \"" + shown.caption + "\" saying \"" + shown.text + "\"";
    if (auto answer = Ask(Kind::MessageBox, what)) {
        const std::vector<int> buttons = Buttons(type);
        // A button the box lacks uses up its answer and leaves the result at 0, as when no answer
        // was found.
        if (std::find(buttons.begin(), buttons.end(), answer->button) != buttons.end())
            shown.result = answer->button;
        else
            Fail("button " + std::to_string(answer->button) + " is not on " + what);
    }
    Record(shown);
    return shown.result;
}

void ReadMessageBoxes(void (*reader)(const MessageBoxShown& shown))
{
    TheScript().messageBoxReader = reader;
}

void Reset()
{
    // Assigns over the one static object, so references from Failures() and the record getters
    // stay bound to the now empty lists, but references to their elements become invalid.
    TheScript() = Script();
}

} // namespace sim::win32
