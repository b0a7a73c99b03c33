#pragma once
// The encase shape's positions for a viewport row, worked out in SSE2
// without the C library's atan2 and hypot: each within ENCASE_MARGIN of
// what EncaseOf gives (texmap/shapes.h), so that a lookup that knows the
// colour is the same over that margin takes it as the exact one's.

// Far beyond the estimate's own error (a few units in the 16th decimal) and
// that of any C library's atan2 and hypot (an ulp or so): about 5000 ulps
// of the largest position, 1.11.
constexpr double ENCASE_MARGIN = 1e-12;

// For columns u[0..n-1] of a row at v: out[x] within ENCASE_MARGIN of
// EncaseOf(u[x], v), or NaN at the centre (u and v both 0.5), where the
// angle has no direction to estimate; and unless mirror is null, mirror[x]
// the same of EncaseOf(u[x], 1 - v), the row as far below the middle as v
// is above (or above as it is below). Needs SSE2.
void EncaseEstimateRow(const float* u, float v, int n, double* out, double* mirror = nullptr);
