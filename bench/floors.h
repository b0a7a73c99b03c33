#pragma once
// Floors that no change to the plug-in can move: code of the benchmarks'
// own, compiled apart so that every use is a call.
#include <cstdint>

#include "host/color.h"

namespace sombril::bench {

// One segment of a gradient as any lookup must have it once it has found
// it: where it starts, its 32-bit slopes and the colour it starts from.
struct Segment {
    double start;
    float slope[3];
    int32_t from[3];
};

// The segment from (0, 0, 0, 200) to (95, 180, 0, 210), the first of the
// default gradient.
const Segment& DefaultSegment();

// The interpolation arithmetic alone: the three channels at d on the
// segment, truncated toward zero and scaled by 1/255, returned as a colour.
// No search, no clamping, no saturation.
AColor InterpOnly(const Segment& s, double d);

// The segment as the lookup holds it once it has found its record: four
// lanes in double (the fourth gives the alpha), where it starts.
struct TightRecord {
    double slope[4];
    double from[4];
    double start;
};

// The default segment as such a record.
const TightRecord& DefaultTightRecord();

// The lookup's own arithmetic on one fixed record: from + (d - start) *
// slope in two lanes of double at a time, truncated, converted and scaled in
// one float multiplication, as the rendering lookup does once it holds its
// record, and the colour handed back as the lookup hands it back. No
// search, no clamping.
AColor InterpTight(const TightRecord& r, double d);

// A call that returns a colour made from d at once: what returning a
// colour from a function costs on this build.
AColor OpaqueColour(double d);

} // namespace sombril::bench
