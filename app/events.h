#pragma once
// The event scripts of `sombril editor`: what a person does with the Setup
// page and its gradient editor, one event a line. The reader is a pure
// function of the text, so it can be tried on any bytes.
//
// A line holds words separated by blanks (spaces, tabs); a word may be put
// in double quotes to hold blanks or '#' (no escapes inside). A word that
// starts with an unquoted '#' begins a comment, which runs to the end of the
// line; empty and comment lines are skipped. Lines end in "\n" or "\r\n".
// Coordinates X Y are whole numbers in -32768..32767, client coordinates
// of the gradient editor window as a mouse message carries them.
//
//   down X Y [shift] [ctrl]      the left button pressed
//   up X Y                       the left button released
//   move X Y [left] [right] [shift] [ctrl]
//                                the pointer moved with those buttons and
//                                keys down (none named: nothing down)
//   rclick X Y [choose COMMAND|none] [file PATH|cancel] [colours COLOUR... [cancel]]
//                                the right button pressed; the answers for
//                                what opens: the popup menu (a menu item's
//                                name, e.g. copy or edit settings, in any
//                                case, or a command number 1-65535, or none
//                                to dismiss it), the file dialog the command
//                                opens (the name as typed, or cancel; a
//                                quoted "cancel" is a file of that name), the
//                                colour dialog (each colour one change, in
//                                the forms of app/colourword.h, the Windows
//                                word 0x00BBGGRR too; a word "#..." there
//                                is a colour, "# ..." a comment; no colour:
//                                closed without a change; cancel after the
//                                colours: the dialog is cancelled once they
//                                are played). Each answer at most once, in
//                                any order.
//   function NAME                click the radio button of the function the
//                                tool names so (texmap/functions.h)
//   intensity X                  type X (a number) in the intensity field
//                                and press Enter
//   spin X... [cancel]           drag the spinner through the values (at
//                                least one), then release, or cancel
//   paint                        repaint what is invalid
//   undo                         the host's undo of its newest step
//   page N                       N 1-8: the events that follow go to page
//                                N, a map of its own in a material editor of
//                                its own (page 1 until the first page event)
//   close N                      N 1-8: page N's material editor closes;
//                                its map stays
#include <cstdint>
#include <string>
#include <vector>

namespace sombril::app {

enum class EventKind { DOWN, UP, MOVE, RCLICK, FUNCTION, INTENSITY, SPIN, PAINT, UNDO, PAGE, CLOSE };

// The pages a script can name: 1 to MOST_PAGES.
const int MOST_PAGES = 8;

struct Event {
    EventKind kind = EventKind::PAINT;
    int line = 0; // 1 for the first line of the text

    // down, up, move, rclick
    int32_t x = 0;
    int32_t y = 0;
    // move: the buttons down; down: the left button always.
    bool left = false;
    bool right = false;
    bool shift = false;
    bool ctrl = false;

    // rclick: the answers given, each with whether it was given.
    bool menu = false;
    uint32_t command = 0; // 0: none, the popup dismissed
    std::string choice;   // the command as the script named it
    bool file = false;
    bool fileCancel = false;
    std::string path;
    bool colours = false;
    std::vector<uint32_t> words;
    bool coloursCancel = false; // the colour dialog cancelled after the words

    // function: the name; intensity: the text typed (a number).
    std::string text;
    // spin
    std::vector<float> values;
    bool cancel = false;

    // page, close: 1 to MOST_PAGES.
    int page = 0;
};

// Reads the whole text. On success fills events (one per event line, in
// order) and answers true; otherwise answers false with error
// "NAME:LINE: the problem" for the first bad line, events then unspecified.
bool ParseEvents(const std::string& text, const std::string& name, std::vector<Event>& events,
                 std::string& error);

// The rclick answer as the script gave it, e.g. "choose 40006", "choose
// copy", "file x.TG"; the colours as their Windows words, "colours
// 0x000000FF 0x00000080", "colours 0x000000FF cancel"; for messages.
std::string MenuAnswerText(const Event& e);
std::string FileAnswerText(const Event& e);
std::string ColoursAnswerText(const Event& e);

} // namespace sombril::app
