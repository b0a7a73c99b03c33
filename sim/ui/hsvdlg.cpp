/*
 * Answers the modal colour dialog from a queue of prepared answers and plays each answer through
 * the caller's callback. HSVDlg_Do takes one answer through TakeAnswer, plays its colour words,
 * settles *colour and appends a record to the list in State(), which the query functions hand out
 * by reference. An answer has to be queued before the dialog opens, because a showing without one
 * fails at once.
 */
#include "sim/ui/hsvdlg.h"

#include "sim/statereset.h"
#include "sim/win32/script.h"

namespace {

struct Script {
    std::vector<sim::ui::ColourDialogCall> calls;
    std::vector<std::string> errors;
};

Script& State()
{
    static Script script;
    return script;
}

// The next answer of the host's modal queue, when it is one for this
// dialog; otherwise the failure, naming what was shown, is recorded.
bool TakeAnswer(const std::string& shown, std::vector<DWORD>& words, bool& cancelled)
{
    namespace script = sim::win32;
    // Failures() may already hold entries from earlier showings, so only those that Ask adds past
    // this count are copied. With 2 on record and one added, the loop copies index 2 alone.
    std::size_t failures = script::Failures().size();
    std::optional<script::Answer> a = script::Ask(script::Kind::Colours, shown);
    if (!a) {
        for (std::size_t i = failures; i < script::Failures().size(); ++i)
            State().errors.push_back(script::Failures()[i]);
        return false;
    }
    words = a->colours;
    cancelled = a->dismiss;
    return true;
}

} // namespace

// ---------------------------------------------------------------- host side

HSVCallback::~HSVCallback() {}

int HSVDlg_Do(HWND owner, DWORD* colour, IPoint2* position, HSVCallback* callback,
              const char* title)
{
    sim::ui::ColourDialogCall call{owner, colour ? *colour : 0u, position, title ? title : "",
                              false, {}, false, 0u};
    call.answered =
        TakeAnswer("colour dialog \"" + call.title + "\"", call.words, call.cancelled);
    if (call.answered) {
        for (DWORD word : call.words) {
            if (callback) {
                callback->ButtonDown();
                callback->ColorChanged(word, FALSE);
                callback->ButtonUp(TRUE);
            }
        }
        // With start 0x0000FF and words 0x00FF00, 0xFF0000 the callback hears both words; *colour
        // then ends as 0xFF0000, or as 0x0000FF again when cancelled. It is settled before
        // BeingDestroyed, so a callback that reads it there sees the final colour.
        if (colour && call.cancelled)
            *colour = call.start;
        else if (colour && !call.words.empty())
            *colour = call.words.back();
        if (callback)
            callback->BeingDestroyed(position ? *position : IPoint2(0, 0));
    }
    call.result = colour ? *colour : 0u;
    // Recorded last, so a callback that looks at ColourDialogCalls() during a showing does not
    // find that showing yet.
    State().calls.push_back(call);
    return call.answered && !call.cancelled ? 1 : 0;
}

// ---------------------------------------------------------------- script

namespace sim::ui {

void QueueColourAnswer(const std::vector<DWORD>& words, bool cancel)
{
    sim::win32::Give(sim::win32::Answer::ColourChanges(words, cancel));
}

const std::vector<ColourDialogCall>& ColourDialogCalls() { return State().calls; }
const std::vector<std::string>& ColourDialogErrors() { return State().errors; }
void ClearColourDialogCalls() { State() = Script(); }

namespace {

const HostStateReset theScriptReset(&ClearColourDialogCalls);

} // namespace
} // namespace sim::ui
