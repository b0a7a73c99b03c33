#pragma once
// What the fuzz targets of the gradient formats check of a reader's answer
// to any bytes:
// - a refused text throws FormatError with a message that starts with the
//   file's name and stays short (words are quoted shortened);
// - an accepted one gives segments in order, each within 0-1 and never
//   narrower than nothing, with end colours within 0-1; the colour anywhere
//   is finite and within 0-1; the jumps come in order of t;
// - its exact keys, where it has them, lie in 0-300 and 0-255 in order, at
//   most 499, measure a finite error, and written back in the same format
//   and read again give the same keys.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/fit.h"
#include "fuzz/check.h"
#include "formats/source.h"

namespace sombril::fuzz {

// Longest message a refusal may give: a file name, a line, a few quoted
// words of at most 40 bytes and the sentence.
constexpr size_t MAX_MESSAGE = 400;

inline void CheckRefusal(const sombril::formats::FormatError& e, const std::string& name)
{
    const std::string m = e.what();
    FUZZ_CHECK(m.compare(0, name.size(), name) == 0);
    FUZZ_CHECK(m.size() <= MAX_MESSAGE);
}

inline bool Within01(double v)
{
    return std::isfinite(v) && v >= 0.0 && v <= 1.0;
}

inline bool Within01(const sombril::formats::Rgb& c)
{
    return Within01(c.r) && Within01(c.g) && Within01(c.b);
}

inline bool SameKeys(const std::vector<GradientKey>& a, const std::vector<GradientKey>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].pos != b[i].pos || a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b)
            return false;
    return true;
}

// read(text) and write(keys) of one format.
template <class Read, class Write>
void CheckSource(const std::string& text, const std::string& name, Read read, Write write)
{
    namespace fm = sombril::formats;
    fm::Source src;
    try {
        src = read(text);
    } catch (const fm::FormatError& e) {
        CheckRefusal(e, name);
        return;
    }
    FUZZ_CHECK(!src.segments.empty());
    for (size_t i = 0; i < src.segments.size(); ++i) {
        const fm::Segment& s = src.segments[i];
        FUZZ_CHECK(s.left <= s.middle && s.middle <= s.right);
        if (src.coversRange)
            FUZZ_CHECK(s.left >= 0.0 && s.right <= 1.0);
        if (i > 0)
            FUZZ_CHECK(s.left >= src.segments[i - 1].right);
        FUZZ_CHECK(Within01(s.a) && Within01(s.b));
    }
    for (int i = -10; i <= 310; ++i)
        FUZZ_CHECK(Within01(src.At(i / 300.0)));
    const std::vector<fm::Discontinuity> jumps = src.Discontinuities();
    for (size_t i = 1; i < jumps.size(); ++i)
        FUZZ_CHECK(jumps[i - 1].t < jumps[i].t);

    std::vector<GradientKey> keys;
    try {
        keys = fm::ExactKeys(src, name);
    } catch (const fm::FormatError& e) {
        CheckRefusal(e, name);
        return;
    }
    FUZZ_CHECK(!keys.empty() && keys.size() <= 499);
    for (size_t i = 0; i < keys.size(); ++i) {
        const GradientKey& k = keys[i];
        FUZZ_CHECK(k.pos >= 0 && k.pos <= 300);
        FUZZ_CHECK(k.r >= 0 && k.r <= 255 && k.g >= 0 && k.g <= 255 && k.b >= 0 && k.b <= 255);
        if (i > 0)
            FUZZ_CHECK(keys[i - 1].pos <= k.pos);
    }
    const double error = fm::MaxError(src, keys);
    FUZZ_CHECK(std::isfinite(error) && error >= 0.0);
    FUZZ_CHECK(SameKeys(fm::ExactKeys(read(write(keys)), name), keys));
}

} // namespace sombril::fuzz
