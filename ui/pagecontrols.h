#pragma once
// The Setup page's controls as the map's values: shared by the page's
// message handling and the dialog's control loading.
#include "host/color.h"
#include "host/win32.h"

class GradientTexmap;

// A map colour as a Windows colour: each channel * 255 + 0.5, its integer
// part's low 8 bits; red in bits 0-7, green 8-15, blue 16-23.
COLORREF WindowsColour(const Color& c);

// The six gradient-function radio buttons of page hwnd from the map's flags.
void SetFunctionButtons(HWND hwnd, const GradientTexmap& map);
