/*
 * Carries map values one way, to the page: colours packed for the swatches, flags for the buttons.
 */
#include "ui/pagecontrols.h"

#include <cstdint>

#include "gradient/truncate.h"
#include "host/customcontrols.h"
#include "res/resource.h"
#include "texmap/wiremap.h"

namespace {

COLORREF Channel(float v, int shift)
{
    // The 0.5 rounds, so 0.5 gives 128; above 1 the byte wraps: 1.01 gives 258, kept as 2.
    const int32_t c = TruncateToInt32(static_cast<double>(v) * 255.0 + 0.5);
    return (static_cast<COLORREF>(c) & 0xFFu) << shift;
}

}  // namespace

COLORREF WindowsColour(const Color& c)
{
    return Channel(c.r, 0) | Channel(c.g, 8) | Channel(c.b, 16);
}

// Each button follows its own flag; nothing here makes them exclusive.
void SetFunctionButtons(HWND hwnd, const GradientTexmap& map)
{
    SetCheckBox(hwnd, IDC_RADIAL, map.radial);
    SetCheckBox(hwnd, IDC_DIAGONAL, map.diagonal);
    SetCheckBox(hwnd, IDC_CUBIC, map.cubic);
    SetCheckBox(hwnd, IDC_HORIZONTAL, map.horizontal);
    SetCheckBox(hwnd, IDC_VERTICAL, map.vertical);
    SetCheckBox(hwnd, IDC_ENCASE, map.encase);
}
