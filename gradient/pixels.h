#pragma once
// The viewport's pixels: a colour of the clamped lookup as the 16-bit
// channels of the host's 64-bit bitmaps.
#include "gradient/keytable.h"
#include "host/bitmap.h"
#include "host/color.h"

// Each channel times 65535 in double, truncated toward zero, the low 16
// bits kept; alpha 65535 whatever the colour's. Only a last key outside
// 0-255 gives channels outside 0-1 here; they wrap like any other integer
// cut to 16 bits.
BMM_Color_64 ViewportPixel(const AColor& colour);

// ViewportPixel of colours[0..n-1] into out[0..n-1].
void ViewportPixels(const AColor* colours, int n, BMM_Color_64* out);

// ViewportPixel of GradientLookupClamped at d[0..n-1] into out[0..n-1]: a
// viewport row.
void GradientLookupPixelRow(const KeyTable& keys, const double* d, int n, BMM_Color_64* out);
