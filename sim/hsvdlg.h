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
//
// Every call is recorded with its owner, starting colour, position pointer
// and title. A call that finds no answer queued is recorded as unanswered:
// the callback is not called, *colour stays, HSVDlg_Do returns 0 and the
// call shows up in Errors(), so a test or the tool can fail on it.
#include <cstddef>
#include <string>
#include <vector>

#include "host/hsvdlg.h"

namespace sim {
namespace hsvscript {

// One showing of the dialog.
struct Call {
    HWND owner;
    DWORD start;            // *colour when the dialog opened
    IPoint2* position;      // the caller's pointer, as given
    std::string title;      // empty for a null title
    bool answered;
    std::vector<DWORD> words; // the changes played (empty when unanswered)
    DWORD result;           // *colour when HSVDlg_Do returned
};

// Queues the answer to the next showing that has none yet.
HOSTAPI void Queue(const std::vector<DWORD>& words);
// Answers queued and not yet used.
HOSTAPI std::size_t Pending();

// Every showing since the last Clear, oldest first.
HOSTAPI const std::vector<Call>& Calls();
// One line per showing that found no answer, naming its title.
HOSTAPI const std::vector<std::string>& Errors();

// Drops queued answers, calls and errors (ResetHostState does this too).
HOSTAPI void Clear();

} // namespace hsvscript
} // namespace sim
