#pragma once
// One Setup page of `sombril editor` played as a person and the host drive
// it (the event kinds of app/events.h that act on a page): mouse events are
// sent to the gradient editor window with the key state word they name;
// rclick queues its answers (menu first, then the file or colour dialog) and
// sends only the press, since the popup menu takes the release; function is
// a BM_CLICK on the radio button; intensity and spin go through the
// stand-in's custom-control drivers; paint is UpdateWindow of the page and
// the editor; undo is the host's undo. After each event the material editor
// pumps its queue (which also re-renders a stale sample). Save Gradient is
// the map's own save, at the name the script gave; a save it cannot write
// (its message box says why) fails the run.
#include <string>

#include "app/events.h"
#include "host/win32.h"
#include "sim/ui/mtleditor.h"
#include "sim/win32/script.h"

namespace sombril::app {

// The caption of the map's message box when its Save Gradient fails: the
// player makes it the run's failure, so it is not told as other boxes are.
constexpr const char* SAVE_FAILED_CAPTION = "Save Gradient";

// "events.txt:3" while an event plays, for what the message boxes say;
// empty between events.
extern std::string theWhere;

class Player {
public:
    // The "Sombril Setup" page that the map's dialog added to `editor`;
    // throws WorkFailed when there is none or it holds no gradient editor.
    Player(sim::ui::MaterialEditor& editor, const std::string& scriptName);

    HWND Editor() const { return window; }

    // One event, then the messages it queued, as the host pumps them when
    // it is idle. A modal call left unanswered, an answer no call took, a
    // file name the dialog cannot hold, or an undo with nothing to undo, is
    // an error of the script (BadInput); a save that the map cannot write
    // fails the work.
    // page and close are not the page's own: they are refused here.
    void Play(const Event& e);

    // Whatever is still invalid, painted.
    void Paint();

private:
    void FileChosen(const Event& e, const sim::win32::FileDialogShown& shown,
                    size_t boxesBefore);
    void Mouse(UINT message, const Event& e);

    sim::ui::MaterialEditor& editor;
    std::string name;
    bool saving = false; // the event answers a Save Gradient dialog
    HWND page = nullptr;
    HWND window = nullptr;
};

} // namespace sombril::app
