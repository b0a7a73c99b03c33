#pragma once
// The host's modal HSV colour dialog (HSVDlg_Do, host/hsvdlg.h), answered
// from a script as a person would answer it.
//
// A scripted answer is the sequence of colours the person sets in the dialog,
// one packed colour word per change (red in bits 0-7, green 8-15, blue
// 16-23). For each word, in order, the dialog calls its callback as the host's
// dialog does for a click in its colour field:
//     ButtonDown(); ColorChanged(word, FALSE); ButtonUp(TRUE);
// and when the person closes it, BeingDestroyed(position) (the position the
// caller gave, or 0,0). The last word is what the dialog leaves in *colour;
// an empty answer closes the dialog at once and leaves *colour as it was.
// A cancelled answer plays its words the same way, then puts the starting
// colour back in *colour, without a further ColorChanged (as the host's
// dialog does: the callback heard only the person's changes), and
// HSVDlg_Do returns 0 instead of 1.
//
// Answers come from the host's one queue of modal answers, the script of
// sim/win32/script.h, shared with popup menus, file dialogs and message
// boxes and taken in order, so a colour answer must come where the colour
// dialog opens (QueueColourAnswer gives one, as win32::Give(Answer::ColourChanges(
// words, cancel)) does).
//
// Every showing is recorded with its owner, starting colour, position
// pointer and title. A showing that finds no colour answer next is recorded
// as unanswered: the callback is not called, *colour stays, HSVDlg_Do
// returns 0 and the failure shows up in ColourDialogErrors() (and in
// win32::Failures()), so a test or the tool can fail on it.
#include <string>
#include <vector>

#include "host/hsvdlg.h"

namespace sim::ui {

// One showing of the dialog.
struct ColourDialogCall {
    HWND owner;
    DWORD start;            // *colour when the dialog opened
    IPoint2* position;      // the caller's pointer, as given
    std::string title;      // empty for a null title
    bool answered;
    std::vector<DWORD> words; // the changes played (empty when unanswered)
    bool cancelled;           // the person cancelled after the changes
    DWORD result;           // *colour when HSVDlg_Do returned
};

// Queues the answer to a showing of the dialog.
HOSTAPI void QueueColourAnswer(const std::vector<DWORD>& words, bool cancel = false);

// Every showing since the last ClearColourDialogCalls, oldest first.
HOSTAPI const std::vector<ColourDialogCall>& ColourDialogCalls();
// One line per showing that found no answer, naming its title.
HOSTAPI const std::vector<std::string>& ColourDialogErrors();

// Forgets the showings and errors (ResetHostState does this too); the
// queued answers are the script's, emptied by sim::win32::Reset.
HOSTAPI void ClearColourDialogCalls();

} // namespace sim::ui
