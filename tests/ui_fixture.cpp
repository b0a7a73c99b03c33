/*
 * Opens a material editor on a fresh map for each dialog test and drives its gradient window with
 * mouse messages. These are sent, not posted, so the handler has finished when a helper returns;
 * commands left in the queue run only when Commands or a pump takes them. Teardown then checks
 * that the scripted answers were used up without failures.
 */
#include "ui_fixture.h"

#include <cstdio>

#include "texmap/wiremap.h"

namespace ui_test {

RefResult ChangeRecorder::NotifyRefChanged(Interval changeInt, RefTargetHandle hTarget,
                                           PartID& partID, RefMessage message)
{
    if (message == REFMSG_CHANGE) {
        ++changes;
        // Taken during the notification, so each entry shows the state at that moment, before the
        // base class handles the message.
        if (onChange)
            seen.push_back(onChange(hTarget));
    }
    return Holder::NotifyRefChanged(changeInt, hTarget, partID, message);
}

std::string Rgb(COLORREF c)
{
    char buf[32];
    // COLORREF keeps red in its low byte: 0x030201 gives "(1, 2, 3)".
    std::snprintf(buf, sizeof buf, "(%u, %u, %u)", static_cast<unsigned>(c & 0xFFu),
                  static_cast<unsigned>((c >> 8) & 0xFFu), static_cast<unsigned>((c >> 16) & 0xFFu));
    return buf;
}

std::string Keys(const KeyTable& keys)
{
    std::string s;
    // Keys sit in slots 1 to count; slot 0 is left out, and a count of 0 gives an empty string.
    for (int32_t k = 1; k <= keys.count; ++k) {
        const GradientKey& key = keys.slots[k];
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s(%d %d %d %d)", k > 1 ? " " : "", key.pos, key.r, key.g,
                      key.b);
        s += buf;
    }
    return s;
}

void EditorTest::SetUp()
{
    PluginTest::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so it must be tested here.
    if (HasFatalFailure())
        return;
    script::Reset();
    map = NewMap();
    ASSERT_NE(map, nullptr);
    editor = std::make_unique<sim::ui::MaterialEditor>();
    ASSERT_TRUE(editor->Open(map.get()));
    dlg = static_cast<GradientDlg*>(editor->Dialog());
    ASSERT_NE(dlg, nullptr);
    ASSERT_NE(dlg->hEditor, nullptr);
    Settle();
}

void EditorTest::TearDown()
{
    // The material editor deletes the dialog before the map goes.
    editor.reset();
    other.reset();
    map.reset();
    // Checked after the editor and maps are gone, so failures recorded during their destruction
    // count too.
    EXPECT_EQ(script::Failures(), std::vector<std::string>{});
    EXPECT_EQ(script::Unused(), 0u);
    PluginTest::TearDown();
}

void EditorTest::Down(int x, int y, WPARAM keyState)
{
    SendMessageA(Editor(), WM_LBUTTONDOWN, keyState, MAKELPARAM(x, y));
}

void EditorTest::Up(int x, int y)
{
    SendMessageA(Editor(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void EditorTest::Move(int x, int y, WPARAM keyState)
{
    SendMessageA(Editor(), WM_MOUSEMOVE, keyState, MAKELPARAM(x, y));
}

void EditorTest::RightClick(int x, int y, const script::Answer& menu)
{
    // Queued first, because SendMessageA returns only after the click has been handled.
    script::Give(menu);
    SendMessageA(Editor(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
}

void EditorTest::RightClickChoose(int x, int y, UINT command)
{
    RightClick(x, y, script::Answer::Choose(command));
    Commands();
}

void EditorTest::Commands()
{
    MSG msg;
    while (PeekMessageA(&msg, Editor(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
        DispatchMessageA(&msg);
}

void EditorTest::Repaint()
{
    InvalidateRect(Editor(), nullptr, FALSE);
    Pump();
}

void EditorTest::Settle()
{
    // Pumping before clearing also drops the records that pending messages make.
    Pump();
    editor->ClearRecords();
}

} // namespace ui_test
