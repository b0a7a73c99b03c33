// comdlg32's open and save dialogs, user32's MessageBoxA and comctl32's
// InitCommonControls in the stand-in. The dialogs and message boxes are
// answered from the script (script.h).
//
// The file dialogs answer through script::AnswerFileDialog, which the
// windows build shares; here a path that does not fit in nMaxFile fails with
// FNERR_BUFFERTOOSMALL.

#include "sim/fakewin32/state.h"
#include "sim/win32/counters.h"
#include "sim/win32/script.h"

namespace sim::fakewin32 {

namespace {

namespace script = sim::win32;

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
    switch (script::AnswerFileDialog(ofn, save, "/")) {
    case script::FileDialogEnd::Chosen:
        return TRUE;
    case script::FileDialogEnd::TooSmall:
        s.commDlgError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    case script::FileDialogEnd::Cancelled:
        break;
    }
    return FALSE;
}

} // namespace

} // namespace sim::fakewin32

using namespace sim::fakewin32;
namespace script = sim::win32;

extern "C" {

void WINAPI InitCommonControls(void)
{
    sim::win32::NoteCommonControlsInit();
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

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    if (owner && !WindowOf(owner))
        return 0;
    return script::AnswerMessageBox(owner, text, caption, type);
}

} // extern "C"
