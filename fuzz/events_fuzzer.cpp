// The event-script reader of `sombril editor` over any bytes. For every text:
// - an accepted script gives events in line order, each on a line of the
//   text, with coordinates in -32768..32767, a command of 1..65535 or none,
//   a file answer that is either cancel or a non-empty name, colour words
//   only with a colours answer, a known function name, a finite intensity,
//   at least one finite spin value, and no field its kind does not carry;
// - a refused one says "NAME:LINE: the problem" with the given name, a line
//   within the text's line count and a bounded message (words are quoted
//   shortened, so even an endless line makes a short message);
// - reading the same text again, into the events of the first reading, gives
//   the same answer, the same events and the same message.
// An accepted script of up to MOST_PLAYED events is then played as
// `sombril editor` plays it (app/pages.h: page and close open and close
// further maps' pages), on maps made by the library's descriptor, with
// every file answer led to one file of a scratch folder (a script may name
// any path) and message boxes acknowledged; the play ends at the first
// event the tool refuses. After every event, on every page:
// - the map lives and holds 2-499 keys, each at a position of 0-301 with
//   channels of 0-255 (every table starts as the default one, and only
//   files saved from such tables are loaded), the selection and the menu
//   key name a slot, and the lookups' index matches the keys;
// - an open page's material editor, its queue pumped, shows in its sample
//   slot what a render of its map shows now: every change reached the
//   material editor of the page it was made on (an undo excepted, which
//   the host's material editor follows by itself);
// - no pen, brush, device context or menu is left.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/errors.h"
#include "app/events.h"
#include "app/numbers.h"
#include "app/pages.h"
#include "fuzz/fuzz_support.h"
#include "sim/host.h"
#include "sim/win32/probe.h"
#include "sim/win32/script.h"
#include "texmap/functions.h"

namespace {

#define CHECK(cond) FUZZ_CHECK(cond)

using sombril::app::Event;
using sombril::app::EventKind;

const char NAME[] = "fuzz.events";

// Lines as the reader counts them: each "\n" ends one, and bytes after the
// last "\n" make one more.
int LineCount(const std::string& text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    if (!text.empty() && text.back() != '\n')
        ++lines;
    return lines;
}

bool InRange(int32_t v)
{
    return v >= -32768 && v <= 32767;
}

bool Positioned(EventKind k)
{
    return k == EventKind::DOWN || k == EventKind::UP || k == EventKind::MOVE ||
           k == EventKind::RCLICK;
}

void CheckEvent(const Event& e)
{
    CHECK(InRange(e.x) && InRange(e.y));
    if (!Positioned(e.kind))
        CHECK(e.x == 0 && e.y == 0);

    // Buttons and keys: down always has the left button, up none, move any.
    if (e.kind == EventKind::DOWN)
        CHECK(e.left && !e.right);
    else if (e.kind != EventKind::MOVE)
        CHECK(!e.left && !e.right && !e.shift && !e.ctrl);

    if (e.kind == EventKind::RCLICK) {
        CHECK(e.command <= 65535);
        CHECK(e.menu || e.command == 0);
        CHECK(e.file || (!e.fileCancel && e.path.empty()));
        if (e.file)
            CHECK(e.fileCancel ? e.path.empty() : !e.path.empty());
        CHECK(e.colours || e.words.empty());
    } else {
        CHECK(!e.menu && e.command == 0 && !e.file && !e.fileCancel && e.path.empty() &&
              !e.colours && e.words.empty());
    }

    if (e.kind == EventKind::FUNCTION) {
        CHECK(FunctionNamed(e.text));
    } else if (e.kind == EventKind::INTENSITY) {
        float f;
        CHECK(sombril::app::ParseFloat32(e.text, f) && std::isfinite(f));
    } else {
        CHECK(e.text.empty());
    }

    if (e.kind == EventKind::SPIN) {
        CHECK(!e.values.empty());
        for (float v : e.values)
            CHECK(std::isfinite(v));
    } else {
        CHECK(e.values.empty() && !e.cancel);
    }
}

bool SameEvent(const Event& a, const Event& b)
{
    return a.kind == b.kind && a.line == b.line && a.x == b.x && a.y == b.y &&
           a.left == b.left && a.right == b.right && a.shift == b.shift && a.ctrl == b.ctrl &&
           a.menu == b.menu && a.command == b.command && a.file == b.file &&
           a.fileCancel == b.fileCancel && a.path == b.path && a.colours == b.colours &&
           a.words == b.words && a.text == b.text && a.cancel == b.cancel &&
           a.values.size() == b.values.size() &&
           (a.values.empty() ||
            std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(float)) == 0);
}

// The longest problem a line can give: a fixed text around at most two
// quoted words of 40 bytes, each byte shown as \xNN at worst.
const size_t MOST_PROBLEM = 512;

void CheckError(const std::string& error, int lines)
{
    const std::string prefix = std::string(NAME) + ":";
    CHECK(error.compare(0, prefix.size(), prefix) == 0);
    size_t i = prefix.size();
    long line = 0;
    const size_t digits = i;
    while (i < error.size() && error[i] >= '0' && error[i] <= '9' && i - digits < 10)
        line = line * 10 + (error[i++] - '0');
    CHECK(i > digits);
    CHECK(line >= 1 && line <= lines);
    CHECK(error.compare(i, 2, ": ") == 0);
    CHECK(error.size() > i + 2);
    CHECK(error.size() - (i + 2) <= MOST_PROBLEM);
}

// Playing: each page opened paints, renders its sample and re-renders it
// after each event, so the scripts played are kept short.
const size_t MOST_PLAYED = 64;

namespace probe = sim::win32;
namespace script = sim::win32;

// The one file that every file answer names; each input removes it.
const std::string& GradientFile()
{
    static const std::string file = sombril::fuzz::ScratchFolder("events") + "/g.TG";
    return file;
}

void IgnoreMessageBox(const script::MessageBoxShown&) {}

bool SameSample(const std::vector<AColor>& a, const std::vector<AColor>& b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(AColor)) == 0);
}

void CheckPage(const sombril::app::Pages::Page& page)
{
    const KeyTable& keys = page.map->Keys();
    CHECK(keys.count >= 2 && keys.count <= GRADIENT_MAX_KEYS);
    for (int32_t k = 1; k <= keys.count; ++k) {
        const GradientKey& key = keys.slots[k];
        CHECK(key.pos >= 0 && key.pos <= 301);
        CHECK(key.r >= 0 && key.r <= 255 && key.g >= 0 && key.g <= 255 && key.b >= 0 &&
              key.b <= 255);
    }
    CHECK(keys.selected >= 0 && keys.selected <= GRADIENT_MAX_KEYS);
    CHECK(keys.menuKey >= 0 && keys.menuKey <= GRADIENT_MAX_KEYS);
    CHECK(keys.IndexCurrent());
    if (!page.editor)
        return;
    page.editor->Pump();
    const std::vector<AColor> shown = page.editor->Sample();
    page.editor->RenderSample();
    CHECK(SameSample(shown, page.editor->Sample()));
}

void Play(const std::vector<Event>& events)
{
    sim::ResetHostState();
    script::Reset();
    std::remove(GradientFile().c_str());
    script::ReadMessageBoxes(&IgnoreMessageBox);
    const int gdi = probe::LiveGdiObjects();
    const int dcs = probe::LiveDeviceContexts();
    const int menus = probe::LiveMenus();

    std::vector<GradientMap*> maps{sombril::fuzz::NewMap(false)};
    {
        sombril::app::Pages pages(
            maps.front(),
            [&maps] {
                maps.push_back(sombril::fuzz::NewMap(false));
                return maps.back();
            },
            0, sim::ui::MaterialEditor::DIFFUSE, NAME);
        for (size_t i = 0; i < events.size() && i < MOST_PLAYED; ++i) {
            Event e = events[i];
            if (e.file && !e.fileCancel)
                e.path = GradientFile();
            bool refused = false;
            try {
                pages.Play(e);
            } catch (const sombril::app::ToolError&) {
                refused = true;
            }
            script::Reset();
            script::ReadMessageBoxes(&IgnoreMessageBox);
            // An undone step reaches the map through its parameter block;
            // the host's material editor follows such a change of the map
            // itself, which the stand-in's does not, so it is done here.
            if (e.kind == EventKind::UNDO)
                for (const sombril::app::Pages::Page* page : pages.Used())
                    if (page->editor)
                        page->editor->RenderSample();
            for (const sombril::app::Pages::Page* page : pages.Used())
                CheckPage(*page);
            CHECK(probe::LiveGdiObjects() == gdi);
            CHECK(probe::LiveDeviceContexts() == dcs);
            CHECK(probe::LiveMenus() == menus);
            if (refused)
                break;
        }
    }
    for (GradientMap* map : maps)
        map->DeleteThis();
    script::Reset();
    std::remove(GradientFile().c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** argv)
{
    sombril::fuzz::OpenPlugin((*argv)[0]);
    GradientFile();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int lines = LineCount(text);

    std::vector<Event> events;
    std::string error;
    const bool ok = sombril::app::ParseEvents(text, NAME, events, error);
    if (ok) {
        int last = 0;
        for (const Event& e : events) {
            CHECK(e.line > last && e.line <= lines);
            last = e.line;
            CheckEvent(e);
        }
    } else {
        CheckError(error, lines);
    }

    // Again, into the vector already filled, with a message already there.
    std::vector<Event> again = events;
    std::string error2 = ok ? "left over" : error;
    const bool ok2 = sombril::app::ParseEvents(text, NAME, again, error2);
    CHECK(ok2 == ok);
    if (ok) {
        CHECK(again.size() == events.size());
        for (size_t i = 0; i < events.size(); ++i)
            CHECK(SameEvent(again[i], events[i]));
    } else {
        CHECK(error2 == error);
    }
    if (ok)
        Play(events);
    return 0;
}
