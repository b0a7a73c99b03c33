/*
 * Turns the text of an event script into a list of events, or into a message naming the first line
 * that cannot be read. ParseEvents cuts the text into lines, Split breaks a line into words, and
 * ParseLine picks the event by the first word and hands the rest to small readers that share one
 * Words cursor. Trouble in a line is thrown as a Problem, which ParseEvents catches and turns into
 * the error text. The three AnswerText functions go the other way and word an rclick's stored
 * answers as a script would.
 */
#include "app/events.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "app/colourword.h"
#include "app/numbers.h"
#include "res/resource.h"
#include "texmap/functions.h"

namespace sombril::app {

namespace {

struct Word {
    std::string text;
    // Kept because keywords count only when unquoted: file cancel dismisses the dialog, while file
    // "cancel" names a file.
    bool quoted;
};

// A problem with the line being read; the reader adds "NAME:LINE: ".
struct Problem {
    std::string text;
};

bool Blank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsAnswerWord(const Word& w)
{
    return !w.quoted && (w.text == "choose" || w.text == "file" || w.text == "colours");
}

// Whether the words so far leave an rclick's colour list open (as Answers
// reads them), where a word "#..." is a colour and not a comment.
bool ColourListOpen(const std::vector<Word>& words)
{
    // Word 0 is the event's name and words 1 and 2 are X and Y, so the answers of an rclick start
    // at word 3.
    if (words.empty() || words[0].quoted || words[0].text != "rclick")
        return false;
    bool open = false;
    for (size_t i = 3; i < words.size(); ++i) {
        // choose and file take the next word whatever it is, so it is skipped here: in "file
        // colours" the second word is a path and opens no list. This scan has to stay in step with
        // Answers, or the two would disagree on which "#..." words are colours.
        if (IsAnswerWord(words[i])) {
            open = words[i].text == "colours";
            if (!open)
                ++i; // the answer's own word
        } else if (open && !words[i].quoted && words[i].text == "cancel") {
            // After cancel the list is closed, so in "colours #ff0000 cancel #done" the last word
            // starts a comment.
            open = false;
        }
    }
    return open;
}

// The words of one line, up to a comment: a word that starts with '#',
// except in a colour list, where "#ff8800" is a colour ("# ..." is still a
// comment there).
std::vector<Word> Split(const std::string& line)
{
    std::vector<Word> words;
    size_t i = 0;
    for (;;) {
        while (i < line.size() && Blank(line[i]))
            ++i;
        if (i == line.size())
            return words;
        // Tested only where a word begins, so a '#' inside a word, as in "a#b", is an ordinary
        // character.
        if (line[i] == '#' &&
            (i + 1 == line.size() || Blank(line[i + 1]) || !ColourListOpen(words)))
            return words;
        if (line[i] == '"') {
            // The text is already cut into lines, so a quoted word cannot span two of them. Two
            // quotes side by side give an empty quoted word, which still counts as a word.
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos)
                throw Problem{"a quoted word has no closing quote"};
            std::string text = line.substr(i + 1, close - i - 1);
            i = close + 1;
            if (i < line.size() && !Blank(line[i]))
                throw Problem{"\"" + Shown(text) + "\" runs on after its closing quote"};
            words.push_back(Word{text, true});
            continue;
        }
        const size_t start = i;
        while (i < line.size() && !Blank(line[i]))
            ++i;
        words.push_back(Word{line.substr(start, i - start), false});
    }
}

// The reader of one line's words after the event's name.
class Words {
public:
    // Holds the vector by reference, so the vector must outlive this reader and the references
    // Take and Peek hand out. Reading starts at 1 because word 0 is the event's name.
    explicit Words(const std::vector<Word>& w) : words(w), next(1) {}

    bool More() const { return next < words.size(); }
    // Call only while More() is true; the index is not checked here.
    const Word& Peek() const { return words[next]; }
    // The argument completes the message for a missing word, as in "down needs X and Y". Callers
    // that have just tested More() pass an empty text, since the message cannot arise there.
    const Word& Take(const std::string& what)
    {
        if (!More())
            throw Problem{Name() + " needs " + what};
        return words[next++];
    }
    const std::string& Name() const { return words[0].text; }

    // Nothing may follow what the event took.
    void End()
    {
        if (More())
            throw Problem{"unexpected '" + Shown(words[next].text) + "' after " + Name()};
    }

private:
    const std::vector<Word>& words;
    size_t next;
};

int32_t Coordinate(Words& w, const char* axis)
{
    const std::string& word = w.Take(std::string("X and Y")).text;
    int32_t n;
    if (!ParseInt32(word, n))
        throw Problem{std::string(axis) + " '" + Shown(word) + "' is not a whole number"};
    // The bounds are those of a signed 16-bit number; -32768 and 32767 themselves are accepted.
    if (n < -32768 || n > 32767)
        // A whole number may carry any number of leading zeros, so it is
        // shortened as every quoted word is.
        throw Problem{std::string(axis) + " " + Shown(word) + " is outside -32768-32767"};
    return n;
}

void Position(Words& w, Event& e)
{
    e.x = Coordinate(w, "X");
    e.y = Coordinate(w, "Y");
}

// Flags named after the position, each at most once.
void Flags(Words& w, Event& e, bool buttons)
{
    // Each word is mapped to the field it sets, and no field means the word is not allowed here.
    // The test for a repeat relies on those fields starting out false. For down, buttons is false,
    // so "left" is refused as unexpected, not as given twice.
    while (w.More()) {
        const Word& word = w.Take("");
        bool* flag = nullptr;
        if (word.text == "shift")
            flag = &e.shift;
        else if (word.text == "ctrl")
            flag = &e.ctrl;
        else if (buttons && word.text == "left")
            flag = &e.left;
        else if (buttons && word.text == "right")
            flag = &e.right;
        if (!flag || word.quoted)
            throw Problem{"unexpected '" + Shown(word.text) + "' after " + w.Name() + " X Y; " +
                          (buttons ? "left, right, shift and ctrl may follow"
                                   : "shift and ctrl may follow")};
        if (*flag)
            throw Problem{"'" + word.text + "' is given twice"};
        *flag = true;
    }
}

// The popup menus' commands by name: each item's text in any case, without
// its "..." and the key number of "Delete Key #x"; "delete", "load" and
// "save" stand for the whole texts too.
const struct {
    const char* name;
    uint32_t command;
} MENU_NAMES[] = {
    {"edit settings", ID_KEY_EDIT},     {"copy", ID_KEY_COPY},
    {"paste", ID_KEY_PASTE},            {"delete key", ID_KEY_DELETE},
    {"delete", ID_KEY_DELETE},          {"load gradient", ID_GRADIENT_LOAD},
    {"load", ID_GRADIENT_LOAD},         {"save gradient", ID_GRADIENT_SAVE},
    {"save", ID_GRADIENT_SAVE},         {"reset", ID_GRADIENT_RESET},
};

std::string Lower(std::string s)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A menu command after choose: a number 1-65535 or a name, which may be
// two words ("edit settings") or one quoted word ("Edit Settings").
uint32_t MenuCommand(Words& w, std::string& given)
{
    const Word& c = w.Take("a command number, a menu item's name or none after choose");
    given = c.text;
    int32_t n;
    // Numbers are tried before names. 0 is refused because a command of 0 in the event stands for
    // a dismissed menu, which a script asks for with none.
    if (ParseInt32(c.text, n)) {
        if (n < 1 || n > 65535)
            throw Problem{"choose: " + Shown(c.text) + " is outside the command numbers 1-65535"};
        return static_cast<uint32_t>(n);
    }
    std::string name = Lower(c.text);
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "...") == 0)
        name.erase(name.size() - 3);
    // The two-word names go first: with "choose delete key", matching "delete" alone would leave
    // "key" behind for Answers to reject. The second word is taken only on a match, so in "choose
    // load file x.TG" the pair "load file" fails, "load" matches below, and file is still there as
    // the next answer.
    if (!c.quoted && w.More() && !w.Peek().quoted) {
        const std::string two = name + " " + Lower(w.Peek().text);
        for (const auto& m : MENU_NAMES)
            if (two == m.name) {
                given += " " + w.Take("").text;
                return m.command;
            }
    }
    for (const auto& m : MENU_NAMES)
        if (name == m.name)
            return m.command;
    throw Problem{"choose: '" + Shown(c.text) +
                  "' is no menu item; the names are edit settings, copy, paste, delete, load, "
                  "save and reset (or the command numbers 40005, 40009, 40010, 40002, 40006, "
                  "40007 and 40008), and none dismisses the menu"};
}

void Answers(Words& w, Event& e)
{
    while (w.More()) {
        const Word& key = w.Take("");
        if (key.quoted || !IsAnswerWord(key))
            throw Problem{"unexpected '" + Shown(key.text) +
                          "' after rclick X Y; choose, file and colours may follow"};
        // The flags menu, file and colours double as the record of which answers this line has
        // already given.
        if ((key.text == "choose" && e.menu) || (key.text == "file" && e.file) ||
            (key.text == "colours" && e.colours))
            throw Problem{"'" + key.text + "' is given twice"};
        if (key.text == "choose") {
            e.menu = true;
            // Only menu is set for none; command keeps its 0, which marks the popup as dismissed.
            if (w.More() && w.Peek().text == "none" && !w.Peek().quoted) {
                w.Take("");
                continue;
            }
            e.command = MenuCommand(w, e.choice);
        } else if (key.text == "file") {
            const Word& p = w.Take("a file name or cancel after file");
            e.file = true;
            if (p.text == "cancel" && !p.quoted)
                e.fileCancel = true;
            else if (p.text.empty())
                throw Problem{"file: the name is empty; a cancelled dialog is 'file cancel'"};
            else
                e.path = p.text;
        } else {
            e.colours = true;
            // The list runs to the next unquoted answer word, to cancel or to the end of the line.
            // It may be empty: colours is then true with no words stored.
            while (w.More() && !IsAnswerWord(w.Peek())) {
                const Word& next = w.Take("");
                if (next.text == "cancel" && !next.quoted) {
                    e.coloursCancel = true;
                    break;
                }
                uint32_t word;
                std::string why;
                if (!ParseColourWord(next.text, word, why))
                    throw Problem{"colours: " + why};
                e.words.push_back(word);
            }
        }
    }
}

float FiniteNumber(const std::string& word, const std::string& what)
{
    float f;
    // The parse alone is not enough: should an infinity or a NaN get through it, isfinite turns it
    // away.
    if (!ParseFloat32(word, f) || !std::isfinite(f))
        throw Problem{what + ": '" + Shown(word) + "' is not a finite number"};
    return f;
}

int PageNumber(Words& w)
{
    const std::string& word = w.Take("a page number").text;
    int32_t n;
    if (!ParseInt32(word, n) || n < 1 || n > MOST_PAGES)
        throw Problem{w.Name() + ": '" + Shown(word) + "' is not a page number (1-" +
                      std::to_string(MOST_PAGES) + ")"};
    w.End();
    return n;
}

// "horizontal, vertical, ...": the functions as the tool lists them.
std::string FunctionList()
{
    std::string list;
    for (const GradientFunction* f : GRADIENT_FUNCTIONS_BY_PRIORITY.rows)
        list += (list.empty() ? "" : ", ") + std::string(f->name);
    return list;
}

// Needs at least one word. Each branch has to use up the line, through End or by reading until
// More() is false, or stray words would pass unnoticed. Fields that belong to other kinds of event
// keep their defaults.
Event ParseLine(const std::vector<Word>& words)
{
    Words w(words);
    Event e;
    const std::string& name = words[0].text;
    if (words[0].quoted)
        throw Problem{"the event \"" + Shown(name) + "\" is quoted"};
    if (name == "down") {
        e.kind = EventKind::DOWN;
        Position(w, e);
        e.left = true;
        Flags(w, e, false);
    } else if (name == "up") {
        e.kind = EventKind::UP;
        Position(w, e);
        w.End();
    } else if (name == "move") {
        e.kind = EventKind::MOVE;
        Position(w, e);
        Flags(w, e, true);
    } else if (name == "rclick") {
        e.kind = EventKind::RCLICK;
        Position(w, e);
        Answers(w, e);
    } else if (name == "function") {
        e.kind = EventKind::FUNCTION;
        e.text = w.Take("a function name").text;
        if (!FunctionNamed(e.text))
            throw Problem{"function: '" + Shown(e.text) + "' is none of " + FunctionList()};
        w.End();
    } else if (name == "intensity") {
        e.kind = EventKind::INTENSITY;
        e.text = w.Take("a number").text;
        // Called only for its check; the event keeps the text as typed, not the number.
        FiniteNumber(e.text, "intensity");
        w.End();
    } else if (name == "spin") {
        e.kind = EventKind::SPIN;
        while (w.More()) {
            const Word& v = w.Take("");
            if (v.text == "cancel" && !v.quoted) {
                e.cancel = true;
                // cancel must be the last word, so "spin 1 cancel 2" is refused, and "spin cancel"
                // fails below for want of a value.
                w.End();
                break;
            }
            e.values.push_back(FiniteNumber(v.text, "spin"));
        }
        if (e.values.empty())
            throw Problem{"spin needs at least one value"};
    } else if (name == "paint") {
        e.kind = EventKind::PAINT;
        w.End();
    } else if (name == "undo") {
        e.kind = EventKind::UNDO;
        w.End();
    } else if (name == "page") {
        e.kind = EventKind::PAGE;
        e.page = PageNumber(w);
    } else if (name == "close") {
        e.kind = EventKind::CLOSE;
        e.page = PageNumber(w);
    } else {
        throw Problem{"unknown event '" + Shown(name) +
                      "'; the events are down, up, move, rclick, function, intensity, spin, "
                      "paint, undo, page and close"};
    }
    return e;
}

} // namespace

bool ParseEvents(const std::string& text, const std::string& name, std::vector<Event>& events,
                 std::string& error)
{
    events.clear();
    size_t start = 0;
    int line = 0;
    while (start < text.size()) {
        // Counts empty and comment lines too, so the numbers in messages match the script as an
        // editor shows it.
        ++line;
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string content = text.substr(start, end - start);
        if (!content.empty() && content.back() == '\r')
            content.pop_back();
        // Steps over the line break. For a last line without one, start passes the end of the text
        // and the loop stops; a final line break adds no extra line.
        start = end + 1;
        try {
            const std::vector<Word> words = Split(content);
            if (words.empty())
                continue;
            Event e = ParseLine(words);
            e.line = line;
            events.push_back(std::move(e));
        } catch (const Problem& p) {
            // Reading stops at the first bad line, with the events of earlier lines still in the
            // vector, so a caller must not play them after false.
            error = name + ":" + std::to_string(line) + ": " + p.text;
            return false;
        }
    }
    return true;
}

std::string MenuAnswerText(const Event& e)
{
    // Tests the command, not the choice, since choice stays empty when the menu was dismissed.
    return e.command == 0 ? "choose none" : "choose " + e.choice;
}

std::string FileAnswerText(const Event& e)
{
    return e.fileCancel ? "file cancel" : "file " + e.path;
}

std::string ColoursAnswerText(const Event& e)
{
    std::string s = "colours";
    for (uint32_t w : e.words) {
        // Each colour takes 11 characters (a blank, "0x" and eight digits) and the closing null,
        // so 16 bytes hold any 32-bit word.
        char buf[16];
        std::snprintf(buf, sizeof buf, " 0x%08X", w);
        s += buf;
    }
    if (e.coloursCancel)
        s += " cancel";
    return s;
}

} // namespace sombril::app
