/*
 * Converts map values for the page's controls: float channels become packed colour bytes, flags
 * become button checks.
 */
#include "ui/pagecontrols.h"

#include <cstdint>

#include "gradient/truncate.h"
#include "host/customcontrols.h"
#include "res/resource.h"
#include "texmap/functions.h"
#include "texmap/wiremap.h"

namespace {

COLORREF Channel(float v, int shift)
{
    const int32_t c = TruncateToInt32(static_cast<double>(v) * 255.0 + 0.5);
    // Wraps instead of clamping, so channels never overlap: 1.01 gives 258, kept as 2.
    return (static_cast<COLORREF>(c) & 0xFFu) << shift;
}

}  // namespace

COLORREF WindowsColour(const Color& c)
{
    return Channel(c.r, 0) | Channel(c.g, 8) | Channel(c.b, 16);
}

void SetFunctionButtons(HWND hwnd, const GradientTexmap& map)
{
    const GradientFlags flags = map.CachedFlags();
    // Each table entry pairs a button with its flag's member pointer.
    for (const GradientFunction& f : GRADIENT_FUNCTIONS)
        SetCheckBox(hwnd, f.button, flags.*f.flag);
}
