// Commands 40006 "Load Gradient" and 40007 "Save Gradient": gradient files
// chosen in the common open and save dialogs.
#include <cstring>

#include "gradient/gradientfile.h"
#include "gradient/keytable.h"
#include "host/win32.h"
#include "texmap/module.h"
#include "texmap/wiremap.h"
#include "ui/editor.h"
#include "ui/gradientdlg.h"

namespace {

const DWORD FILE_NAME_SIZE = 500;

// Room for a path that fills the name buffer and the reason.
const size_t MESSAGE_SIZE = FILE_NAME_SIZE + 200;

// Both dialogs: one filter entry, a 500-character name buffer that starts
// empty, the dialog's default folder, a default extension of "BLT" (so a name
// typed without one ends in .BLT although only *.TG files are listed).
void SetUpDialog(OPENFILENAMEA& ofn, HWND hwnd, char* file, const char* title, DWORD flags)
{
    std::memset(&ofn, 0, sizeof ofn);
    file[0] = '\0';
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwnd;
    ofn.hInstance = hInstance;
    ofn.lpstrFilter = "Tovaly Gradient Files *.TG\0*.TG\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = FILE_NAME_SIZE;
    ofn.lpstrTitle = title;
    ofn.Flags = flags;
    ofn.lpstrDefExt = "BLT";
}

// A cancelled dialog leaves the name empty. A dialog that fails otherwise,
// for instance on a path longer than the buffer (where Windows writes the
// needed size into the buffer), counts as cancelled too.
bool Chosen(BOOL ok, const char* file)
{
    return ok && file[0] != '\0';
}

void Tell(HWND hwnd, const char* message, const char* caption)
{
    MessageBoxA(hwnd, message, caption, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void LoadGradientFile(HWND hwnd, const GradientDlg& page)
{
    char file[FILE_NAME_SIZE];
    OPENFILENAMEA ofn;
    SetUpDialog(ofn, hwnd, file, "Load Gradient File..", OFN_FILEMUSTEXIST);
    if (!Chosen(GetOpenFileNameA(&ofn), file))
        return;

    // A file the reader refuses leaves the table as it was.
    char message[MESSAGE_SIZE];
    if (!ReadGradientFile(file, page.Keys(), message, sizeof message)) {
        Tell(hwnd, message, "Load Gradient");
        return;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyKeyChange(page);
}

void SaveGradientFile(HWND hwnd, GradientTexmap* map)
{
    char file[FILE_NAME_SIZE];
    OPENFILENAMEA ofn;
    SetUpDialog(ofn, hwnd, file, "Save Gradient File..", 0);
    if (!Chosen(GetSaveFileNameA(&ofn), file))
        return;

    // A failed save leaves any file already there as it was.
    char message[MESSAGE_SIZE];
    if (!WriteGradientFile(file, map->Keys(), message, sizeof message))
        Tell(hwnd, message, "Save Gradient");
}
