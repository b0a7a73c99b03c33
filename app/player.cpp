#include "app/player.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/errors.h"
#include "app/numbers.h"
#include "res/resource.h"
#include "sim/graph/undo.h"
#include "sim/ui/controls.h"
#include "sim/ui/hsvdlg.h"
#include "sim/win32/script.h"
#include "texmap/functions.h"
#include "ui/setupface.h"

namespace sombril::app {

std::string theWhere;

namespace {

namespace script = sim::win32;

// What ends a folder in a path on this system.
#ifdef _WIN32
const char* const SEPARATORS = "\\/";
#else
const char* const SEPARATORS = "/";
#endif

std::string Asker(const std::string& answer)
{
    if (answer.compare(0, 6, "choose") == 0)
        return "popup menu";
    if (answer.compare(0, 4, "file") == 0)
        return "file dialog";
    return "colour dialog";
}

} // namespace

Player::Player(sim::ui::MaterialEditor& e, const std::string& n) : editor(e), name(n)
{
    page = editor.FindPage(GRADIENT_PAGE_TITLE);
    if (!page)
        throw WorkFailed("the map's dialog added no \"" + std::string(GRADIENT_PAGE_TITLE) + "\" page");
    window = GradientEditorWindow(page);
    if (!window)
        throw WorkFailed("the \"" + std::string(GRADIENT_PAGE_TITLE) + "\" page holds no gradient editor");
}

void Player::Play(const Event& e)
{
    theWhere = name + ":" + std::to_string(e.line);
    const size_t failuresBefore = script::Failures().size();
    const size_t dialogsBefore = script::FileDialogs().size();
    const size_t boxesBefore = script::MessageBoxes().size();
    saving = false;
    std::vector<std::string> given; // the answers queued, in the order taken
    switch (e.kind) {
    case EventKind::DOWN:
        Mouse(WM_LBUTTONDOWN, e);
        break;
    case EventKind::UP:
        Mouse(WM_LBUTTONUP, e);
        break;
    case EventKind::MOVE:
        Mouse(WM_MOUSEMOVE, e);
        break;
    case EventKind::RCLICK:
        // The menu opens first, then the dialog of the chosen command.
        if (e.menu) {
            script::Give(e.command ? script::Answer::Choose(e.command)
                                   : script::Answer::NoChoice());
            given.push_back(MenuAnswerText(e));
        }
        if (e.file) {
            saving = !e.fileCancel && e.menu && e.command == ID_GRADIENT_SAVE;
            script::Give(e.fileCancel ? script::Answer::Cancel()
                                      : script::Answer::FileName(e.path));
            given.push_back(FileAnswerText(e));
        }
        if (e.colours) {
            sim::ui::QueueColourAnswer(std::vector<DWORD>(e.words.begin(), e.words.end()),
                                       e.coloursCancel);
            given.push_back(ColoursAnswerText(e));
        }
        // The button goes down; the popup menu takes its release.
        SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(e.x, e.y));
        break;
    case EventKind::FUNCTION:
        // As a person's click: the button checks itself, clears the rest
        // of its group and tells the page.
        SendMessageA(GetDlgItem(page, FunctionNamed(e.text)->button), BM_CLICK, 0, 0);
        break;
    case EventKind::INTENSITY:
        sim::ui::TypeInEdit(GetDlgItem(page, IDC_INTENSITY_EDIT), e.text, true);
        break;
    case EventKind::SPIN:
        sim::ui::SpinnerDrag(GetDlgItem(page, IDC_INTENSITY_SPIN), e.values, e.cancel);
        break;
    case EventKind::PAINT:
        UpdateWindow(page);
        UpdateWindow(window);
        break;
    case EventKind::UNDO:
        if (!sim::graph::Undo())
            throw BadInput(theWhere + ": there is nothing to undo");
        break;
    case EventKind::PAGE:
    case EventKind::CLOSE:
        throw BadInput(theWhere + ": a page cannot play a page or close event");
    }
    editor.Pump();

    if (script::Failures().size() > failuresBefore)
        throw BadInput(theWhere + ": " + script::Failures()[failuresBefore]);
    const size_t unused = script::Unused();
    if (unused > 0) {
        const std::string& first = given[given.size() - unused];
        throw BadInput(theWhere + ": '" + Shown(first) + "' was given but no " + Asker(first) +
                       " was shown");
    }
    if (script::FileDialogs().size() > dialogsBefore)
        FileChosen(e, script::FileDialogs().back(), boxesBefore);
}

// A name longer than the dialog's buffer makes the map ignore the choice,
// which a person would see as nothing happening: the script meant something
// else, so it is an error. A save the map could not write fails the run,
// with the name as the script gave it (and the extension the dialog added).
void Player::FileChosen(const Event& e, const script::FileDialogShown& shown,
                        size_t boxesBefore)
{
    if (shown.cancelled)
        return;
    std::error_code ec;
    const std::string full =
        std::filesystem::absolute(shown.result, ec).lexically_normal().string();
    if (full.size() + 1 > shown.maxFile)
        throw BadInput(theWhere + ": '" + Shown(FileAnswerText(e)) + "' is " +
                       std::to_string(full.size()) + " characters as a full path; the " +
                       "file dialog takes at most " + std::to_string(shown.maxFile - 1));
    if (!saving)
        return;
    const std::vector<script::MessageBoxShown>& boxes = script::MessageBoxes();
    for (size_t b = boxesBefore; b < boxes.size(); ++b) {
        if (boxes[b].caption != SAVE_FAILED_CAPTION)
            continue;
        std::string problem = boxes[b].text;
        const std::string said = "cannot write " + shown.result + ": ";
        if (problem.compare(0, said.size(), said) == 0)
            problem = problem.substr(said.size());
        const size_t cut = e.path.find_last_of(SEPARATORS) + 1; // 0 when there is none
        const size_t last = shown.result.find_last_of(SEPARATORS) + 1;
        throw WorkFailed(theWhere + ": cannot write " + e.path.substr(0, cut) +
                         shown.result.substr(last) + ": " + problem);
    }
}

void Player::Paint()
{
    UpdateWindow(page);
    UpdateWindow(window);
}

void Player::Mouse(UINT message, const Event& e)
{
    WPARAM keys = 0;
    if (e.left)
        keys |= MK_LBUTTON;
    if (e.right)
        keys |= MK_RBUTTON;
    if (e.shift)
        keys |= MK_SHIFT;
    if (e.ctrl)
        keys |= MK_CONTROL;
    SendMessageA(window, message, keys, MAKELPARAM(e.x, e.y));
}

} // namespace sombril::app
