// The gradient editor driven as a person and the host drive it: the page of
// a map with an arbitrary key table opened in the stand-in material editor,
// then an arbitrary sequence of left and right presses, releases and moves
// anywhere (any key state), menus answered with any of their commands or
// none, those commands sent without a menu too, colour-dialog changes,
// gradient files of arbitrary bytes, missing files and cancelled dialogs,
// the sample channel switched, and the queue pumped (which paints). After
// every step:
// - the key count lies within 0-499, the selection and the menu key name a
//   slot, and the lookups' index matches the keys;
// - an edit that started from 2 or more keys leaves 2 or more (only a
//   loaded file brings another count);
// - no pen, brush or device context is left after a paint, and no menu
//   after a popup;
// - a gradient file the reader refuses (or a missing one, or a cancelled
//   dialog) leaves the table byte for byte as it was; one it takes replaces
//   count and keys by the file's; a saved file holds the table's words.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "gradient/gradientfile.h"
#include "host/win32.h"
#include "res/resource.h"
#include "sim/host.h"
#include "sim/ui/mtleditor.h"
#include "sim/win32/probe.h"
#include "sim/win32/script.h"
#include "ui/setupface.h"

namespace {

namespace probe = sim::win32;
namespace script = sim::win32;

// The gradient files the dialogs answer lie here.
const std::string& Folder()
{
    return sombril::fuzz::ScratchFolder("editor");
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    return bytes;
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

const UINT kCommands[] = {ID_KEY_DELETE,    ID_KEY_EDIT,      ID_KEY_COPY,       ID_KEY_PASTE,
                          ID_GRADIENT_LOAD, ID_GRADIENT_SAVE, ID_GRADIENT_RESET, 40001};

class Session {
public:
    explicit Session(FuzzedDataProvider& input) : in(input) {}

    void Run()
    {
        sim::ResetHostState();
        script::Reset();
        map = sombril::fuzz::NewMap(false);
        StartingTable();
        editor = std::make_unique<sim::ui::MaterialEditor>();
        FUZZ_CHECK(editor->Open(map));
        window = GradientEditorWindow(editor->FindPage(GRADIENT_PAGE_TITLE));
        FUZZ_CHECK(window != nullptr);
        editor->Pump();
        gdi = probe::LiveGdiObjects();
        dcs = probe::LiveDeviceContexts();
        menus = probe::LiveMenus();

        for (int step = 0; step < 48 && in.remaining_bytes() > 0; ++step) {
            const KeyTable before = map->Keys();
            loaded = false;
            Step();
            script::Reset();
            Check(before);
        }
        Paint();

        editor.reset();
        map->DeleteThis();
        map = nullptr;
        std::remove(LoadPath().c_str());
        std::remove(SavePath().c_str());
    }

private:
    std::string LoadPath() const { return Folder() + "/load.TG"; }
    std::string SavePath() const { return Folder() + "/save.TG"; }

    int32_t Coordinate(int32_t tameHigh)
    {
        return in.ConsumeBool() ? in.ConsumeIntegralInRange<int32_t>(0, tameHigh)
                                : in.ConsumeIntegral<uint16_t>();
    }

    LPARAM Point()
    {
        const int32_t x = Coordinate(310);
        const int32_t y = Coordinate(55);
        return MAKELPARAM(x, y);
    }

    WPARAM KeyState()
    {
        static const WPARAM kStates[] = {MK_LBUTTON, 0, MK_LBUTTON | MK_SHIFT,
                                         MK_LBUTTON | MK_CONTROL, MK_RBUTTON};
        return in.ConsumeBool() ? kStates[in.ConsumeIntegralInRange<size_t>(0, 4)]
                                : in.ConsumeIntegral<uint16_t>();
    }

    // Any keys a map can hold: 0-499 keys with positions and colours of
    // any value, given as a scene gives them. The editing state (selection,
    // menu key, clipboard, grey display) starts as a new map's and comes
    // from the steps, as a person's clicks and the samples make it.
    void StartingTable()
    {
        KeyTable keys = map->Keys();
        const bool tame = in.ConsumeBool();
        // Mostly a few keys: a table of hundreds in disorder repaints tens of
        // thousands of strip columns, each with a pen of its own.
        keys.count = in.ConsumeIntegralInRange<int32_t>(0, in.ConsumeBool() ? 12 : GRADIENT_MAX_KEYS);
        sombril::fuzz::ConsumeKeys(in, keys, tame);
        sombril::fuzz::GiveKeys(map, keys);
    }

    // The answers a command's dialogs will want, queued after the menu's.
    void AnswersFor(UINT command)
    {
        switch (command) {
        case ID_KEY_EDIT: {
            std::vector<DWORD> words;
            const int n = in.ConsumeIntegralInRange<int>(0, 3);
            for (int i = 0; i < n; ++i)
                words.push_back(in.ConsumeIntegral<uint32_t>());
            script::Give(script::Answer::ColourChanges(words));
            break;
        }
        case ID_GRADIENT_LOAD:
            loadAnswer = in.ConsumeIntegralInRange<int>(0, 2);
            if (loadAnswer == 0) {
                const std::vector<uint8_t> bytes =
                    in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 200));
                FUZZ_CHECK(WriteAll(LoadPath(), bytes));
                loadBytes = bytes;
                script::Give(script::Answer::FileName(LoadPath()));
            } else if (loadAnswer == 1) {
                std::remove(LoadPath().c_str());
                script::Give(script::Answer::FileName(LoadPath()));
            } else {
                script::Give(script::Answer::Cancel());
            }
            script::Give(script::Answer::Button(IDOK));
            loaded = true;
            break;
        case ID_GRADIENT_SAVE:
            saveChosen = in.ConsumeBool();
            std::remove(SavePath().c_str());
            script::Give(saveChosen ? script::Answer::FileName(SavePath()) : script::Answer::Cancel());
            script::Give(script::Answer::Button(IDOK));
            break;
        default:
            break;
        }
        lastCommand = command;
    }

    // Dispatches what is queued, paints included, and renders the sample.
    void Paint()
    {
        editor->Pump();
        FUZZ_CHECK(probe::LiveGdiObjects() == gdi);
        FUZZ_CHECK(probe::LiveDeviceContexts() == dcs);
    }

    void DispatchCommands()
    {
        MSG msg;
        while (PeekMessageA(&msg, window, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            DispatchMessageA(&msg);
    }

    void Step()
    {
        HWND hwnd = window;
        lastCommand = 0;
        switch (in.ConsumeIntegralInRange<int>(0, 6)) {
        case 0:
            SendMessageA(hwnd, WM_LBUTTONDOWN, KeyState(), Point());
            break;
        case 1:
            SendMessageA(hwnd, WM_LBUTTONUP, 0, Point());
            break;
        case 2:
            SendMessageA(hwnd, WM_MOUSEMOVE, KeyState(), Point());
            break;
        case 3: {
            // A popup answered with a command, no choice, or not at all.
            const LPARAM at = Point();
            switch (in.ConsumeIntegralInRange<int>(0, 2)) {
            case 0: {
                const UINT command = kCommands[in.ConsumeIntegralInRange<size_t>(0, 7)];
                script::Give(script::Answer::Choose(command));
                AnswersFor(command);
                break;
            }
            case 1:
                script::Give(script::Answer::NoChoice());
                break;
            default:
                break;
            }
            SendMessageA(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, at);
            FUZZ_CHECK(probe::LiveMenus() == menus);
            // The menu itself may have set the menu key.
            commandBefore = map->Keys();
            DispatchCommands();
            break;
        }
        case 4: {
            // A command without its menu, as any program may send one.
            const UINT command = kCommands[in.ConsumeIntegralInRange<size_t>(0, 7)];
            AnswersFor(command);
            commandBefore = map->Keys();
            SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
            break;
        }
        case 5:
            editor->SetChannel(in.ConsumeBool() ? sim::ui::MaterialEditor::BUMP
                                                : sim::ui::MaterialEditor::DIFFUSE);
            break;
        default:
            // A full repaint is the costly step of the stand-in: a few per
            // sequence, the last one at its end.
            if (paints < kPaints) {
                Paint();
                ++paints;
            }
            break;
        }
        FUZZ_CHECK(probe::LiveMenus() == menus);
    }

    void Check(const KeyTable& before)
    {
        const KeyTable& keys = map->Keys();
        FUZZ_CHECK(keys.count >= 0 && keys.count <= GRADIENT_MAX_KEYS);
        FUZZ_CHECK(keys.selected >= 0 && keys.selected <= GRADIENT_MAX_KEYS);
        FUZZ_CHECK(keys.menuKey >= 0 && keys.menuKey <= GRADIENT_MAX_KEYS);
        FUZZ_CHECK(keys.IndexCurrent());
        if (!loaded && before.count >= 2)
            FUZZ_CHECK(keys.count >= 2);

        if (lastCommand == ID_GRADIENT_LOAD && loaded) {
            // Whether the command ran at all (a popup may have turned it down).
            KeyTable expected = commandBefore;
            const bool takes = loadAnswer == 0 &&
                               ParseGradientBytes(loadBytes.data(), loadBytes.size(), expected,
                                                  "load.TG", nullptr, 0);
            if (!takes)
                FUZZ_CHECK(sombril::fuzz::SameTable(keys, commandBefore));
            else if (!sombril::fuzz::SameTable(keys, commandBefore))
                FUZZ_CHECK(sombril::fuzz::SameTable(keys, expected));
        }
        if (lastCommand == ID_GRADIENT_SAVE && saveChosen) {
            const std::vector<uint8_t> saved = ReadAll(SavePath());
            if (!saved.empty()) {
                std::vector<uint8_t> words(GRADIENT_FILE_MAX_SIZE);
                words.resize(EncodeGradient(keys, words.data(), words.size()));
                FUZZ_CHECK(saved == words);
            }
        }
    }

    FuzzedDataProvider& in;
    GradientMap* map = nullptr;
    std::unique_ptr<sim::ui::MaterialEditor> editor;
    HWND window = nullptr; // the gradient editor in the page
    static const int kPaints = 3;
    int gdi = 0, dcs = 0, menus = 0;
    int paints = 0;
    UINT lastCommand = 0;
    bool loaded = false;
    int loadAnswer = 0;
    std::vector<uint8_t> loadBytes;
    KeyTable commandBefore = {};
    bool saveChosen = false;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** argv)
{
    sombril::fuzz::OpenPlugin((*argv)[0]);
    Folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    Session(in).Run();
    return 0;
}
