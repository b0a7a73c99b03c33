#pragma once
// Scripted answers for the calls that wait for a person: TrackPopupMenu,
// GetOpenFileNameA, GetSaveFileNameA and MessageBoxA, in the native build of
// its Win32 stand-in and in the windows build of the real API (the
// library's imports led to them, sim/realwin32/), and the stand-in host's
// colour dialog, which keeps its own record but takes its answers from the
// same queue.
//
// Answers are taken in the order they were given. A modal call that finds no
// answer, or one meant for another kind of call, records a failure and
// behaves as if the person had dismissed it (no command, cancel, a message
// box result of 0); an answer it cannot take (a command that is not in the
// menu or is greyed, a file that the open dialog refuses, a button that the
// message box does not have) records a failure too. Callers check Failures()
// and Unused() after each step: asked but not answered, and answered but
// not asked, are both errors of the script.
//
// Each call records what a person would have seen, at the moment it was
// shown, and what came of it.

#include "host/maxtypes.h"
#include "host/win32.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sim::win32 {

enum class Kind { Menu, File, MessageBox, Colours };

// "popup menu", "file dialog", "message box", "colour dialog".
HOSTAPI const char* KindName(Kind kind);

struct HOSTAPI Answer {
    Kind kind = Kind::Menu;
    bool dismiss = false;       // Menu: no command chosen; File, Colours: cancelled
    UINT command = 0;           // Menu
    std::string path;           // File: the name as typed
    int button = 0;             // MessageBox: IDOK, IDCANCEL, ...
    std::vector<DWORD> colours; // Colours: each change the person makes

    static Answer Choose(UINT command);
    static Answer NoChoice();
    static Answer FileName(std::string path);
    static Answer Cancel();
    static Answer Button(int id);
    // `cancel`: the person cancels the dialog after the changes.
    static Answer ColourChanges(std::vector<DWORD> words, bool cancel = false);
};

HOSTAPI void Give(const Answer& answer);
// Answers given that no call has taken yet.
HOSTAPI std::size_t Unused();

// For the modal calls themselves (the stand-in's and the stand-in host's):
// the next answer if it is of `kind`, else nothing, with a failure recorded
// that names `shown`, a description of what was on screen.
HOSTAPI std::optional<Answer> Ask(Kind kind, const std::string& shown);
HOSTAPI void Fail(const std::string& message);
HOSTAPI const std::vector<std::string>& Failures();

struct MenuItemShown {
    UINT id = 0;      // command; 0 for separators and popup items
    std::string text; // empty for separators
    UINT flags = 0;   // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP, ...
};

struct MenuShown {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    int x = 0;
    int y = 0;
    UINT flags = 0; // TPM_*
    std::vector<MenuItemShown> items;
    UINT chosen = 0; // the command chosen, 0 for none
};

struct FileDialogShown {
    bool save = false;
    HWND owner = nullptr;
    HINSTANCE instance = nullptr;
    std::string title; // as shown: lpstrTitle, or "Open" / "Save As"
    std::vector<std::pair<std::string, std::string>> filter; // description, pattern
    DWORD filterIndex = 0;
    bool customFilter = false; // lpstrCustomFilter given
    std::string initialFile;   // lpstrFile when the dialog opened
    bool hasInitialDir = false;
    std::string initialDir;
    DWORD flags = 0;
    bool hasDefaultExtension = false;
    std::string defaultExtension;
    DWORD maxFile = 0;
    bool hook = false;         // lpfnHook given
    bool templateName = false; // lpTemplateName given
    LPARAM custData = 0;
    bool cancelled = false;
    std::string result; // the full path the dialog answered (also when it did not fit)
};

struct MessageBoxShown {
    HWND owner = nullptr;
    std::string text;
    std::string caption; // "Error" when none was given
    UINT type = 0;
    int result = 0;
};

HOSTAPI const std::vector<MenuShown>& Menus();
HOSTAPI const std::vector<FileDialogShown>& FileDialogs();
HOSTAPI const std::vector<MessageBoxShown>& MessageBoxes();

HOSTAPI void Record(const MenuShown& shown);
HOSTAPI void Record(const FileDialogShown& shown);
HOSTAPI void Record(const MessageBoxShown& shown);

// TrackPopupMenu answered from the script, the same in both builds, on the
// menu calls of the build's Win32: the owner is told the menu loop begins
// (WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, unless TPM_NONOTIFY),
// the items are read as a person sees them (command, text, state), the
// script's command is taken unless it is no command item of the menu (its
// submenus too) or is greyed, what was shown and chosen is recorded, the
// loop ends (WM_UNINITMENUPOPUP, WM_EXITMENULOOP); then with TPM_RETURNCMD
// the command (0 for none) is the answer, else a chosen command is posted to
// the owner as WM_COMMAND and the answer is TRUE. FALSE, with the error of
// Windows, for a menu or owner that is not (or no longer) there.
HOSTAPI BOOL AnswerPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner);

// The file system as the answered file dialogs see it: a name made absolute
// and normal (as the dialog answers it), why a path is no existing regular
// file ("" when it is one), whether the folder a path names its file in
// exists. script_files.cpp answers through std::filesystem;
// script_files_win32.cpp through Win32, for the host in the Microsoft ABI,
// which has no C++ library to give std::filesystem.
std::string FullPath(const std::string& name);
std::string NotAFile(const std::string& path);
bool ParentIsFolder(const std::string& path);

// A name or answer as a message quotes it: at most its first 40 bytes, then
// "...", and a byte that is not printable ASCII as \xNN.
std::string Quoted(const std::string& s);

// The part of GetOpenFileNameA / GetSaveFileNameA that both builds share,
// for an `ofn` the caller has already checked: records what the dialog
// showed, takes its answer from the script and fills ofn's buffers.
//
// The answer is the name as a person types it: a name whose file part has
// no extension gets "." and the first three characters of lpstrDefExt, and
// the dialog answers the full path. The open dialog with OFN_FILEMUSTEXIST
// (and any dialog with OFN_PATHMUSTEXIST) does not close on a name it
// refuses, so such an answer is a failure of the script and the call ends
// as if cancelled. A path that does not fit in nMaxFile characters ends
// TooSmall, the needed size (with the terminating null) in the buffer's
// first two bytes. `separators` are the characters that end a folder in a
// path on this platform.
enum class FileDialogEnd { Chosen, Cancelled, TooSmall };
HOSTAPI FileDialogEnd AnswerFileDialog(LPOPENFILENAMEA ofn, bool save, const char* separators);

// The part of MessageBoxA that both builds share, for an owner the caller
// has already checked: records the box and answers the scripted button,
// which must be one of the box's buttons; 0 when there is none. While a
// reader is set (ReadMessageBoxes), the box takes no answer from the queue.
HOSTAPI int AnswerMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// While `reader` is set, each message box is closed with its default
// button, as a person who reads it and presses Enter closes it, and is
// given to `reader` as recorded (with that result); the script's answers
// are left for the other calls. Null gives the boxes back to the script.
// The tool, whose scripts cannot know when a box comes, reads them so.
HOSTAPI void ReadMessageBoxes(void (*reader)(const MessageBoxShown& shown));

// Forgets every answer, record and failure, and the message box reader.
HOSTAPI void Reset();

} // namespace sim::win32
