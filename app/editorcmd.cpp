#include "app/editorcmd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/errors.h"
#include "app/events.h"
#include "app/gradientkeys.h"
#include "app/mapsetup.h"
#include "app/mapstate.h"
#include "app/numbers.h"
#include "app/outfile.h"
#include "app/pages.h"
#include "app/player.h"
#include "app/pngfile.h"
#include "app/pngname.h"
#include "files/boundedread.h"
#include "files/reader.h"
#include "gradient/gradientfile.h"
#include "host/win32.h"
#include "sim/graph/undo.h"
#include "sim/win32/probe.h"
#include "sim/win32/script.h"
#include "texmap/functions.h"

namespace sombril::app {

namespace {

namespace script = sim::win32;

// The most an event script may hold: a person's session is some kilobytes
// of events; a script larger than this is refused unread.
const size_t MAX_EVENTS_SIZE = 16u * 1024 * 1024;

// The whole script; "-" is standard input, named "<stdin>" in messages.
std::string ReadEvents(const std::string& path, std::string& name)
{
    const bool standardInput = path == "-";
    name = standardInput ? "<stdin>" : path;
    FILE* f = standardInput ? stdin : files::OpenForReading(path.c_str());
    if (!f)
        throw BadInput("--events: cannot read " + name + ": " + std::strerror(errno));
    std::string text;
    bool tooLong = false;
    const bool read = files::ReadWhole(f, MAX_EVENTS_SIZE, text, tooLong);
    const int err = errno;
    if (!standardInput)
        std::fclose(f);
    if (tooLong)
        throw BadInput("--events: " + name + ": larger than " + files::SizeText(MAX_EVENTS_SIZE) +
                       ", more than any script of events holds; not read further");
    if (!read)
        throw BadInput("--events: cannot read " + name + ": " + std::strerror(err != 0 ? err : EIO));
    return text;
}

// Message boxes are closed at once with their default button (OK for the
// plug-in's), as a person who reads them does; what they said goes to
// standard error, so a refused gradient file is seen and not mistaken for
// nothing happening. The text is the library's, and may hold a name as the
// script gave it: it is shown escaped and cut, as one line.
void TellMessageBox(const script::MessageBoxShown& box)
{
    if (box.caption == SAVE_FAILED_CAPTION)
        return; // the player fails the run with it
    const size_t MOST = 500;
    std::fprintf(stderr, "sombril: editor: %s: message box \"%s\": %s\n", theWhere.c_str(),
                 Shown(box.caption, MOST).c_str(), Shown(box.text, MOST).c_str());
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

// One map's block of --print: its keys, their state, its function and
// intensity at time t, and the MtlChanged calls of its material editor.
void Print(GradientMap* map, TimeValue t, int notified)
{
    const KeyTable& keys = map->Keys();
    PrintKeys(keys);
    std::printf("selected %d\n", keys.selected);
    std::printf("menukey %d\n", keys.menuKey);
    if (keys.clipboard.pos == CLIPBOARD_EMPTY)
        std::printf("clipboard empty\n");
    else
        std::printf("clipboard %d %d %d %d\n", keys.clipboard.pos, keys.clipboard.r,
                    keys.clipboard.g, keys.clipboard.b);
    std::printf("grey %d\n", keys.greyDisplay);
    PrintFunction(FlagsOf(map, t));
    std::printf("intensity %s\n", Format9(Intensity(map, t)).c_str());
    std::printf("notified %d\n", notified);
}

// Each page's block in page order, headed "page N" when there are several,
// then the host's undo steps, which are the host's and not a page's.
void Print(const Pages& pages, TimeValue t)
{
    const std::vector<const Pages::Page*> used = pages.Used();
    for (const Pages::Page* p : used) {
        if (used.size() > 1)
            std::printf("page %d\n", p->number);
        Print(p->map, t, p->Notified());
    }
    for (const std::string& step : sim::graph::UndoStepNames())
        std::printf("undo %s\n", step.c_str());
}

// The editor's client area as painted, 8-bit RGB.
Image Snapshot(HWND window)
{
    const sim::win32::Surface s = sim::win32::ClientPixels(window);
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
        "Play a person's edits on the map's Setup page: it is opened as the host's material "
        "editor opens it, a script of mouse clicks, menu choices and dialog answers is played "
        "on it, then the map's state is printed, its keys saved and a picture taken of its "
        "gradient editor.");
    AddMapOptions(*cmd, a.map);
    AddChoiceOption(*cmd, "--channel", a.channel, {"diffuse", "bump"},
                    "The channel the map is shown in by the material editor's sample: "
                    "diffuse (its colours) or bump (its mono values, after which the gradient "
                    "editor paints its strip grey); default diffuse")
        ->type_name("CHANNEL");
    cmd->add_option("--events", a.events,
                    "The events to play, one a line (- for standard input):\n"
                    "down X Y [shift] [ctrl]; up X Y: the left button;\n"
                    "move X Y [left] [right] [shift] [ctrl];\n"
                    "rclick X Y [choose ITEM|none] [file PATH|cancel] [colours COLOUR... "
                    "[cancel]]: the right button, and the answers to the menu (an item's name, "
                    "e.g. copy, or number), the file dialog and the colour dialog (#rrggbb, "
                    "#rgb, r,g,b, a CSS name, or the Windows word 0x00BBGGRR);\n"
                    "function NAME; intensity X; spin X... [cancel];\n"
                    "paint; undo;\n"
                    "page N: the events that follow go to page N (1-8), a map of its own;\n"
                    "close N: page N closes, its map stays.\n"
                    "X Y are the gradient editor's own coordinates; # starts a comment. A "
                    "message box is closed with OK and its text goes to standard error.")
        ->type_name("FILE");
    cmd->add_flag("--print", a.print,
                  "Print the map's state after the events: count N, key I POS R G B per key, "
                  "selected S, menukey M, clipboard empty|POS R G B, grey G, function "
                  "NAME|none, intensity X, notified N (the times the map told the material "
                  "editor it changed, MtlChanged); each page's block after a line page N when "
                  "several pages were used; then undo NAME per undo step, oldest first");
    cmd->add_option("--save", a.save,
                    "Write the current page's keys to this gradient file, as the editor's Save "
                    "Gradient does, or - for standard output")
        ->type_name("FILE.TG");
    cmd->add_option("--snapshot", a.snapshot,
                    "Write a picture of the current page's gradient editor as painted (304 x "
                    "50, 8-bit RGB), a name ending in .png or -")
        ->type_name("FILE.png");
    return cmd;
}

int RunEditor(const EditorArgs& a, const char* argv0)
{
    // A run that plays, prints and writes nothing would end unseen.
    if (a.events.empty() && !a.print && a.save.empty() && a.snapshot.empty() &&
        a.map.saveScene.empty())
        throw BadInput("nothing to do: give --events, --print, --save, --snapshot or "
                       "--save-scene");
    std::vector<Event> events;
    std::string name;
    if (!a.events.empty()) {
        const std::string text = ReadEvents(a.events, name);
        std::string error;
        if (!ParseEvents(text, name, events, error))
            throw BadInput(error);
    }

    std::vector<RunFile> inputs = MapInputs(a.map);
    inputs.push_back({"--events", a.events});
    std::vector<RunFile> outputs = MapOutputs(a.map);
    if (a.print)
        outputs.insert(outputs.begin(), {"--print", "-"});
    outputs.push_back({"--save", a.save});
    outputs.push_back({"--snapshot", a.snapshot});
    CheckOutputs(inputs, outputs, {{"--scene", "--save-scene"}, {"--gradient", "--save"}});
    if (!a.snapshot.empty())
        CheckPngName("--snapshot", a.snapshot);
    // Made now, so that an output that cannot be written is told before
    // anything is played; nothing appears at any target until all are
    // ready, after the last event.
    std::unique_ptr<OutputFile> save, snapshot;
    if (!a.save.empty())
        save = std::make_unique<OutputFile>(a.save);
    if (!a.snapshot.empty())
        snapshot = std::make_unique<OutputFile>(a.snapshot);
    const std::unique_ptr<OutputFile> scene = SceneOutput(a.map);

    MapSession session(a.map, argv0);
    {
        // Gone before the maps and the library: the pages close their maps'
        // dialogs first, then the message boxes go back to the script.
        MessageBoxReader boxes;
        Pages pages(
            session.Map(), [&session] { return session.AnotherMap(); }, session.Time(),
            a.channel == "bump" ? sim::ui::MaterialEditor::BUMP : sim::ui::MaterialEditor::DIFFUSE, name);

        for (const Event& e : events)
            pages.Play(e);
        theWhere.clear();
        pages.Paint();

        // The outputs take the current page.
        const Pages::Page& current = pages.Current();
        if (snapshot && !current.player)
            throw BadInput("--snapshot: page " + std::to_string(current.number) +
                           " is closed; its gradient editor is gone");
        if (a.print)
            Print(pages, session.Time());
        if (save)
            WriteGradient(*save, current.map->Keys());
        if (snapshot)
            WritePng(*snapshot, Snapshot(current.player->Editor()));
    }
    // The map as the events left it, its page closed.
    if (scene)
        session.WriteScene(*scene);
    CommitAll({save.get(), snapshot.get(), scene.get()});
    return 0;
}

} // namespace sombril::app
