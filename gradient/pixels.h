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

// The same for positions each known only to lie within `margin` (far less
// than a 4096th of a whole position's span, S / 4096) of d[i]: where every
// position of that
// span gives one pixel, out[i] is it and sure[i] is 1; elsewhere (a span
// that holds a change of colour or of segment, a NaN, a table whose
// channels leave 0-255, a processor without SSE2) sure[i] is 0 and out[i]
// is left for the caller to work out. Returns how many are not sure.
int GradientLookupPixelRowWithin(const KeyTable& keys, const double* d, double margin, int n,
                                 BMM_Color_64* out, unsigned char* sure);

// The pixels of buckets of positions, for rows whose positions are known
// only within a margin and would each need the test above: out[b], for b =
// 0 .. count - 1, is the pixel of every position from low + b * width -
// slack to low + (b + 1) * width + slack, or has alpha 0 (no pixel of
// ViewportPixel has) where that span holds a change of pixel. Returns how
// many buckets have alpha 0, or -1, leaving out as it was, where the table
// takes no buckets: those the test above is never sure of, and tables with
// more whole steps of their channels (the sum of the channels' differences
// between neighbouring keys) than `most`, each step a change of pixel that
// costs about as much to find as a few hundred buckets of no change.
int GradientPixelBuckets(const KeyTable& keys, double low, double width, double slack, int count, int most,
                         BMM_Color_64* out);
