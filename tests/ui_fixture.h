#pragma once
// The Setup page of a Sombril map opened in the stand-in material editor, as
// the host opens it (through CreateParamDlg), and a person's mouse and menu
// answers for its gradient editor window. Every test ends with the script of
// modal answers used up and without failures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/win32.h"
#include "sim/ui/mtleditor.h"
#include "sim/win32/probe.h"
#include "sim/win32/script.h"
#include "support/map_seam.h"
#include "support/plugin_fixture.h"
#include "ui/gradientdlg.h"

namespace ui_test {

namespace probe = sim::win32;
namespace script = sim::win32;

// The map's dependents as one more reference maker sees them: a change
// message arrives with every NotifyChanged, and `onChange` runs inside it
// (to look at the map at that very moment).
class ChangeRecorder : public sombril_test::Holder {
public:
    explicit ChangeRecorder(ReferenceTarget* t) : Holder(t, LEAVE) {}
    RefResult NotifyRefChanged(Interval changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;

    int changes = 0;
    std::vector<std::string> seen; // what onChange returned, per change
    std::string (*onChange)(ReferenceTarget* target) = nullptr;
};

// "(r, g, b)" of a packed colour.
std::string Rgb(COLORREF c);
// "(pos r g b)" of each key 1..count.
std::string Keys(const KeyTable& keys);

class EditorTest : public sombril_test::PluginTest {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND Editor() const { return dlg->hEditor; }
    HWND Page() const { return dlg->hPanel; }
    KeyTable& Table() const { return Inside(map).keys; }

    // Mouse messages to the editor at client (x, y), as Windows sends them.
    void Down(int x, int y, WPARAM keyState = MK_LBUTTON);
    void Up(int x, int y);
    void Move(int x, int y, WPARAM keyState);
    // A right press whose popup (if one opens) is answered by `menu`.
    void RightClick(int x, int y, const script::Answer& menu);
    // The same, choosing `command`, which then runs (as the posted
    // WM_COMMAND) without anything being painted yet.
    void RightClickChoose(int x, int y, UINT command);
    // Dispatches the commands posted to the editor, and nothing else.
    void Commands();

    // Dispatches what is queued (posted commands, paints) and renders the
    // sample, as the host does when idle.
    void Pump() { editor->Pump(); }
    // The whole editor painted anew.
    void Repaint();
    // Nothing of the editor left to paint, and the records cleared.
    void Settle();

    // The editor's pixels as painted.
    probe::Surface Pixels() const { return probe::ClientPixels(Editor()); }
    probe::UpdateRegion EditorUpdate() const { return probe::Update(Editor()); }
    int Notified() const { return editor->MtlChangedCalls(); }

    sombril_test::MapPtr map;
    // A second map a test may show; it goes after the material editor.
    sombril_test::MapPtr other;
    std::unique_ptr<sim::ui::MaterialEditor> editor;
    GradientDlg* dlg = nullptr;
};

} // namespace ui_test
