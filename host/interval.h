/*
 * Represents a closed span of ticks over which something holds, and combines spans by
 * intersection. A caller narrowing a validity starts from FOREVER and applies &= for each
 * contributing span. NEVER absorbs whatever it is intersected with, so one empty contribution
 * leaves the result empty.
 */
#pragma once
// The host's time interval: two signed 32-bit times, both ends included.
#include "host/maxtypes.h"

class Interval {
public:
    Interval() : start(TIME_NegInfinity), end(TIME_NegInfinity) {}
    Interval(TimeValue s, TimeValue e) : start(s), end(e) {}

    TimeValue Start() const { return start; }
    TimeValue End() const { return end; }
    void Set(TimeValue s, TimeValue e) { start = s; end = e; }
    void SetEmpty() { start = end = TIME_NegInfinity; }
    void SetInfinite() { start = TIME_NegInfinity; end = TIME_PosInfinity; }
    bool Empty() const { return start == TIME_NegInfinity && end == TIME_NegInfinity; }
    BOOL InInterval(TimeValue t) const { return !Empty() && start <= t && t <= end; }

    // Intersection; disjoint intervals give the empty interval.
    Interval& operator&=(const Interval& o)
    {
        if (Empty() || o.Empty()) {
            SetEmpty();
            return *this;
        }
        // [0, 100] with [50, 200] gives [50, 100]. Touching ends still meet: [0, 10] with [10, 20]
        // keeps tick 10, while [0, 10] with [11, 20] becomes empty.
        TimeValue s = start > o.start ? start : o.start;
        TimeValue e = end < o.end ? end : o.end;
        if (s > e)
            SetEmpty();
        else
            Set(s, e);
        return *this;
    }
    bool operator==(const Interval& o) const { return start == o.start && end == o.end; }
    bool operator!=(const Interval& o) const { return !(*this == o); }

private:
    TimeValue start, end;
};

// The empty interval and the whole time line.
const Interval NEVER(TIME_NegInfinity, TIME_NegInfinity);
const Interval FOREVER(TIME_NegInfinity, TIME_PosInfinity);
