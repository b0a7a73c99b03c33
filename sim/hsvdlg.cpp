/*
 * Plays queued answers to a modal colour dialog and logs each showing. HSVDlg_Do takes the oldest
 * answer that Queue added, drives the callback with it and appends a Call, or logs an error when
 * none is waiting. All of this lives in the one Script that State returns, so Clear only has to
 * assign a new one.
 */
#include "sim/hsvdlg.h"

#include <deque>

namespace {

struct Script {
    std::deque<std::vector<DWORD>> answers;
    std::vector<sim::hsvscript::Call> calls;
    std::vector<std::string> errors;
};

Script& State()
{
    static Script script;
    return script;
}

} // namespace

// ---------------------------------------------------------------- host side

HSVCallback::~HSVCallback() {}

int HSVDlg_Do(HWND owner, DWORD* colour, IPoint2* position, HSVCallback* callback,
              const char* title)
{
    Script& s = State();
    sim::hsvscript::Call call{owner, colour ? *colour : 0u, position, title ? title : "",
                              false, {}, 0u};
    if (s.answers.empty()) {
        s.errors.push_back("the colour dialog \"" + call.title + "\" was shown with no answer");
        call.result = call.start;
        s.calls.push_back(call);
        return 0;
    }
    call.answered = true;
    call.words = s.answers.front();
    s.answers.pop_front();

    // This function writes *colour only after the loop: with words 5 and 9 the callback gets both
    // while *colour is still the starting colour, and then it becomes 9.
    for (DWORD word : call.words) {
        if (callback) {
            callback->ButtonDown();
            callback->ColorChanged(word, FALSE);
            callback->ButtonUp(TRUE);
        }
    }
    if (colour && !call.words.empty())
        *colour = call.words.back();
    if (callback)
        callback->BeingDestroyed(position ? *position : IPoint2(0, 0));
    call.result = colour ? *colour : 0u;
    s.calls.push_back(call);
    return 1;
}

// ---------------------------------------------------------------- script

namespace sim {
namespace hsvscript {

void Queue(const std::vector<DWORD>& words) { State().answers.push_back(words); }
std::size_t Pending() { return State().answers.size(); }
const std::vector<Call>& Calls() { return State().calls; }
const std::vector<std::string>& Errors() { return State().errors; }
void Clear() { State() = Script(); }

} // namespace hsvscript
} // namespace sim
