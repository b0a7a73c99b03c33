#include "app/editorcmd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/errors.h"
#include "app/events.h"
#include "app/gradientcmd.h"
#include "app/mapsetup.h"
#include "app/numbers.h"
#include "app/outfile.h"
#include "app/pngfile.h"
#include "gradient/gradientfile.h"
#include "host/win32.h"
#include "res/resource.h"
#include "sim/ui/controls.h"
#include "sim/ui/hsvdlg.h"
#include "sim/ui/mtleditor.h"
#include "sim/graph/undo.h"
#include "sim/win32/probe.h"
#include "sim/win32/script.h"

namespace sombril {

namespace {

namespace script = sombril::win32script;

const char* const PAGE_TITLE = "Sombril Setup";

// The whole script; "-" is standard input, named "<stdin>" in messages.
std::string ReadEvents(const std::string& path, std::string& name)
{
    const bool standardInput = path == "-";
    name = standardInput ? "<stdin>" : path;
    FILE* f = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    if (!f)
        throw BadInput("--events: cannot read " + name + ": " + std::strerror(errno));
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    const int err = std::ferror(f) ? errno : 0;
    if (!standardInput)
        std::fclose(f);
    if (err != 0)
        throw BadInput("--events: cannot read " + name + ": " + std::strerror(err));
    return text;
}

// "events.txt:3" while an event plays, for what the message boxes say.
std::string theWhere;

// Message boxes are closed at once with their default button (OK for the
// plug-in's), as a person who reads them does; what they said goes to
// standard error, so a refused gradient file is seen and not mistaken for
// nothing happening.
void TellMessageBox(const script::MessageBoxShown& box)
{
    std::fprintf(stderr, "sombril: %s: message box \"%s\": %s\n", theWhere.c_str(),
                 box.caption.c_str(), box.text.c_str());
}

// Reads the library's message boxes with TellMessageBox while the editor is
// open; popup menus and file dialogs stay with the script.
class MessageBoxReader {
public:
    MessageBoxReader() { script::ReadMessageBoxes(&TellMessageBox); }
    ~MessageBoxReader() { script::ReadMessageBoxes(nullptr); }
    MessageBoxReader(const MessageBoxReader&) = delete;
    MessageBoxReader& operator=(const MessageBoxReader&) = delete;
};

// The gradient editor: the page's child dialog (the page's controls are
// of other classes).
HWND FindEditorWindow(HWND page)
{
    for (HWND w = GetWindow(page, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char name[16];
        if (GetClassNameA(w, name, sizeof name) > 0 && std::string(name) == "#32770")
            return w;
    }
    return nullptr;
}

int RadioButton(const std::string& function)
{
    if (function == "horizontal")
        return IDC_HORIZONTAL;
    if (function == "vertical")
        return IDC_VERTICAL;
    if (function == "encase")
        return IDC_ENCASE;
    if (function == "cubic")
        return IDC_CUBIC;
    if (function == "radial")
        return IDC_RADIAL;
    return IDC_DIAGONAL;
}

class Player {
public:
    Player(sim::MaterialEditor& e, const std::string& n) : editor(e), name(n)
    {
        page = editor.FindPage(PAGE_TITLE);
        if (!page)
            throw WorkFailed("the map's dialog added no \"" + std::string(PAGE_TITLE) + "\" page");
        window = FindEditorWindow(page);
        if (!window)
            throw WorkFailed("the \"" + std::string(PAGE_TITLE) + "\" page holds no gradient editor");
    }

    HWND Editor() const { return window; }

    // One event, then the messages it queued, as the host pumps them when
    // it is idle. A modal call left unanswered, or an answer no call took,
    // is an error of the script.
    void Play(const Event& e)
    {
        theWhere = name + ":" + std::to_string(e.line);
        const size_t failuresBefore = script::Failures().size();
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
                script::Give(e.fileCancel ? script::Answer::Cancel()
                                          : script::Answer::FileName(e.path));
                given.push_back(FileAnswerText(e));
            }
            if (e.colours) {
                sim::hsvscript::Queue(std::vector<DWORD>(e.words.begin(), e.words.end()));
                given.push_back(ColoursAnswerText(e));
            }
            // The button goes down; the popup menu takes its release.
            SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(e.x, e.y));
            break;
        case EventKind::FUNCTION:
            // As a person's click: the button checks itself, clears the rest
            // of its group and tells the page.
            SendMessageA(GetDlgItem(page, RadioButton(e.text)), BM_CLICK, 0, 0);
            break;
        case EventKind::INTENSITY:
            sim::TypeInEdit(GetDlgItem(page, IDC_INTENSITY_EDIT), e.text, true);
            break;
        case EventKind::SPIN:
            sim::SpinnerDrag(GetDlgItem(page, IDC_INTENSITY_SPIN), e.values, e.cancel);
            break;
        case EventKind::PAINT:
            UpdateWindow(page);
            UpdateWindow(window);
            break;
        case EventKind::UNDO:
            if (!sim::Undo())
                throw BadInput(theWhere + ": there is nothing to undo");
            break;
        }
        editor.Pump();

        if (script::Failures().size() > failuresBefore)
            throw BadInput(theWhere + ": " + script::Failures()[failuresBefore]);
        const size_t unused = script::Unused();
        if (unused > 0) {
            const std::string& first = given[given.size() - unused];
            throw BadInput(theWhere + ": '" + first + "' was given but no " + Asker(first) +
                           " was shown");
        }
    }

    // Whatever is still invalid, painted.
    void Paint()
    {
        UpdateWindow(page);
        UpdateWindow(window);
    }

private:
    void Mouse(UINT message, const Event& e)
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

    static std::string Asker(const std::string& answer)
    {
        if (answer.compare(0, 6, "choose") == 0)
            return "popup menu";
        if (answer.compare(0, 4, "file") == 0)
            return "file dialog";
        return "colour dialog";
    }

    sim::MaterialEditor& editor;
    std::string name;
    HWND page = nullptr;
    HWND window = nullptr;
};

// The six flags in the order they are told: the first one set names the
// gradient function.
std::string FunctionName(GradientTexmap* map, TimeValue t)
{
    const struct {
        int param;
        const char* name;
    } flags[] = {{PB_HORIZONTAL, "horizontal"}, {PB_VERTICAL, "vertical"}, {PB_ENCASE, "encase"},
                 {PB_CUBIC, "cubic"},           {PB_RADIAL, "radial"},     {PB_DIAGONAL, "diagonal"}};
    for (const auto& f : flags) {
        int on = 0;
        Interval scratch = NEVER;
        map->pblock->GetValue(f.param, t, on, scratch);
        if (on)
            return f.name;
    }
    return "none";
}

void Print(GradientTexmap* map, sim::MaterialEditor& editor)
{
    const KeyTable& keys = map->keys;
    PrintKeys(keys);
    std::printf("selected %d\n", keys.selected);
    std::printf("menukey %d\n", keys.menuKey);
    if (keys.clipboard.pos == CLIPBOARD_EMPTY)
        std::printf("clipboard empty\n");
    else
        std::printf("clipboard %d %d %d %d\n", keys.clipboard.pos, keys.clipboard.r,
                    keys.clipboard.g, keys.clipboard.b);
    std::printf("grey %d\n", keys.greyDisplay);
    std::printf("function %s\n", FunctionName(map, editor.GetTime()).c_str());
    float intensity = 0.0f;
    Interval scratch = NEVER;
    map->pblock->GetValue(PB_INTENSITY, editor.GetTime(), intensity, scratch);
    std::printf("intensity %s\n", Format9(intensity).c_str());
    std::printf("notified %d\n", editor.MtlChangedCalls());
    for (const std::string& step : sim::UndoStepNames())
        std::printf("undo %s\n", step.c_str());
}

// The editor's client area as painted, 8-bit RGB.
Image Snapshot(HWND window)
{
    const win32probe::Surface s = win32probe::ClientPixels(window);
    Image image(s.width, s.height, PixelFormat::RGB8);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const COLORREF c = s.At(x, y);
            image.SetRGB8(x, y, GetRValue(c), GetGValue(c), GetBValue(c));
        }
    return image;
}

} // namespace

CLI::App* AddEditorCommand(CLI::App& tool, EditorArgs& a)
{
    CLI::App* cmd = tool.add_subcommand(
        "editor",
        "Open the map's Setup page in the stand-in material editor (through CreateParamDlg), "
        "play a script of a person's events on it, then print the map's state, save its keys "
        "and draw the gradient editor");
    AddMapOptions(*cmd, a.map);
    cmd->add_option("--channel", a.channel,
                    "The material editor's sample slot: diffuse renders EvalColor, bump "
                    "EvalMono, which makes the gradient editor paint grey (default diffuse)")
        ->transform(CLI::IsMember({"diffuse", "bump"}, CLI::ignore_case))
        ->type_name("CHANNEL");
    cmd->add_option("--events", a.events,
                    "The events to play, one a line ('-': standard input): down X Y [shift] "
                    "[ctrl]; up X Y; move X Y [left] [right] [shift] [ctrl]; rclick X Y "
                    "[choose COMMAND|none] [file PATH|cancel] [colours WORD...]; function "
                    "NAME; intensity X; spin X... [cancel]; paint; undo. '#' starts a comment. "
                    "X Y are the gradient editor's client coordinates. Message boxes are "
                    "acknowledged with OK and their text goes to standard error")
        ->type_name("FILE");
    cmd->add_flag("--print", a.print,
                  "Print count N, key I POS R G B per key, selected S, menukey M, clipboard "
                  "empty|POS R G B, grey G, function NAME|none, intensity X, notified N "
                  "(MtlChanged calls since the page opened) and undo NAME per undo step, oldest "
                  "first");
    cmd->add_option("--save", a.save,
                    "Write the map's keys to this gradient file as Save Gradient does")
        ->type_name("FILE.TG");
    cmd->add_option("--snapshot", a.snapshot,
                    "Write the gradient editor's client area (304 x 50) as painted, 8-bit RGB")
        ->type_name("FILE.png");
    return cmd;
}

int RunEditor(const EditorArgs& a, const char* argv0)
{
    std::vector<Event> events;
    std::string name;
    if (!a.events.empty()) {
        const std::string text = ReadEvents(a.events, name);
        std::string error;
        if (!ParseEvents(text, name, events, error))
            throw BadInput(error);
    }

    MapSession session(a.map, argv0);
    // Made now, so that an output that cannot be written is told before
    // anything is played; nothing appears at the target until Commit.
    std::unique_ptr<OutputFile> snapshot;
    if (!a.snapshot.empty())
        snapshot = std::make_unique<OutputFile>(a.snapshot);

    // Gone before the map and the library: the editor closes the map's
    // dialog first, then the message boxes go back to the script.
    MessageBoxReader boxes;
    sim::MaterialEditor editor;
    editor.SetTime(session.Time());
    editor.SetChannel(a.channel == "bump" ? sim::MaterialEditor::BUMP
                                          : sim::MaterialEditor::DIFFUSE);
    if (!editor.Open(session.Map()))
        throw WorkFailed("the map gave the material editor no dialog");
    Player player(editor, name);
    // The page's first paint and the sample's first render.
    editor.Pump();

    for (const Event& e : events)
        player.Play(e);
    theWhere.clear();
    player.Paint();

    if (a.print)
        Print(session.Map(), editor);
    if (!a.save.empty()) {
        char err[512];
        if (!WriteGradientFile(a.save.c_str(), session.Map()->keys, err, sizeof err))
            throw WorkFailed(err);
    }
    if (snapshot)
        WritePng(*snapshot, Snapshot(player.Editor()));
    return 0;
}

} // namespace sombril
