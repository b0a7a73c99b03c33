// The gradient editor's edits keep the lookups' index of the keys current,
// so the sample the material editor renders after each of them shows what
// a plain scan of the keys gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gradient/gradientfile.h"
#include "host/win32.h"
#include "res/resource.h"
#include "support/reference_lookup.h"
#include "support/tempdir.h"
#include "texmap/wiremap.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

class EditorIndexTest : public EditorTest {
protected:
    // The index follows the keys, and the rendered sample slot (Horizontal,
    // intensity 1) holds the reference's colour at each pixel's u.
    void ExpectSampleFollowsKeys(const char* what)
    {
        Pump();
        EXPECT_TRUE(Table().IndexCurrent()) << what;
        const std::vector<AColor>& sample = editor->Sample();
        const int size = sim::ui::MaterialEditor::SAMPLE_SIZE;
        ASSERT_EQ(sample.size(), static_cast<size_t>(size * size)) << what;
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>((x + 0.5) / size);
            const AColor expected = reference::Lookup(Table(), static_cast<double>(u), false);
            EXPECT_TRUE(reference::SameBits(sample[static_cast<size_t>(x)], expected))
                << what << " x=" << x;
        }
    }
};

TEST_F(EditorIndexTest, InsertDragDeleteResetAndLoad)
{
    Down(150, 40); // a new key at 150, dragged on
    Move(30, 40, MK_LBUTTON);
    Up(30, 40);
    ExpectSampleFollowsKeys("insert and drag past a neighbour");

    RightClickChoose(30, 40, ID_KEY_DELETE);
    ExpectSampleFollowsKeys("delete");

    RightClickChoose(150, 12, ID_GRADIENT_RESET);
    ExpectSampleFollowsKeys("reset");

    const sombril_test::TempDir dir;
    const std::string file = dir / "index.TG";
    KeyTable keys{};
    keys.count = 3;
    keys.slots[1] = GradientKey{200, 10, 10, 10};
    keys.slots[2] = GradientKey{60, 250, 0, 0};
    keys.slots[3] = GradientKey{290, 0, 0, 250};
    char err[512];
    ASSERT_TRUE(WriteGradientFile(file.c_str(), keys, err, sizeof err)) << err;
    script::Give(script::Answer::Choose(ID_GRADIENT_LOAD));
    script::Give(script::Answer::FileName(file));
    SendMessageA(Editor(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(150, 12));
    Commands();
    ASSERT_EQ(Table().count, 3);
    ExpectSampleFollowsKeys("load");
}

} // namespace
} // namespace ui_test
