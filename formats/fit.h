#pragma once
// From a source gradient to the map's linear keys: every stop as a key
// (--exact), or the fewest keys whose colours, as the map's own lookup gives
// them, stay within a CIELAB difference of the source.
#include <vector>

#include "formats/source.h"
#include "gradient/keytable.h"

namespace sombril::formats {

// The error is measured at t = i/3000, i = 0..3000.
constexpr int FIT_SAMPLES = 3000;

// Each stop a key: position rounded to 0-300, colour to 8 bits. Throws
// FormatError naming the segment for a source that is not piecewise linear
// in RGB, or a stop outside 0-1.
std::vector<GradientKey> ExactKeys(const Source& src, const std::string& file);

// The largest ΔE*ab between the source and the map holding these keys, over
// the samples that lie more than 1/300 from every jump of the source.
double MaxError(const Source& src, const std::vector<GradientKey>& keys);

struct FitResult {
    std::vector<GradientKey> keys;
    double maxError; // MaxError(src, keys)
    bool met;        // maxError <= tolerance
};

// The table with the fewest keys (at most GRADIENT_MAX_KEYS) whose error is
// within tolerance, among the tables whose keys take the source's colour at
// whole positions (both colours at a jump); among equally short ones, the
// smallest error. When none is within tolerance, the table of at most
// GRADIENT_MAX_KEYS keys with the smallest error, and met false.
FitResult FitKeys(const Source& src, double tolerance);

// The table of at most `most` keys (1 to GRADIENT_MAX_KEYS) with the
// smallest error, among the tables FitKeys chooses from; among those as
// close, the fewest keys. met is true: there is no tolerance to meet.
FitResult FitKeysAtMost(const Source& src, int most);

} // namespace sombril::formats
