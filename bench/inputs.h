#pragma once
// Key tables and gradient positions shared by the benchmark programs, so that
// every path and its floor see exactly the same data in the same order.
#include <cstddef>
#include <cstdint>

#include "gradient/keytable.h"

namespace sombril::bench {

// Positions per batch: one call of a side handles all of them.
constexpr std::size_t BATCH = 4096;

// The orders positions come in.
// - REPLAYED: the same BATCH positions, spread evenly from a little below 0
//   to a little beyond the last key at 300 in a fixed shuffled order, at
//   every call; a branch predictor learns them.
// - RANDOM: uniform random positions over the same range that do not
//   repeat within 2^20, far more than any predictor holds.
// - SCANLINE: the viewport's rows, u from 0 in steps of 1/512 accumulated
//   in 32-bit floats, eight rows per batch.
enum class Order { REPLAYED, RANDOM, SCANLINE };
const char* OrderName(Order order);

// Walks through the positions of one order, BATCH at a time, as doubles and
// as the same values in floats. Two streams of one order give the same
// batches in the same sequence, so both sides of a pair see the same data.
class PositionStream {
public:
    explicit PositionStream(Order order);
    // The next batch; the pointers stay valid for the program's life.
    void Next(const double** d, const float** u);

private:
    const double* d;
    const float* u;
    std::size_t size;
    std::size_t cursor;
};

// A table of n keys (2..GRADIENT_MAX_KEYS) with positions spread from 0 to
// 300 and fixed pseudo-random colours. Sorted keeps the positions ascending;
// otherwise each pair of neighbouring keys is swapped. The index the
// lookups search is brought up to date.
void FillTable(KeyTable& keys, int32_t n, bool sorted);

// The same keys sorted, with positions spread evenly over `span` whole
// positions centred on the editor's 0-300, so that the positions of the
// streams fall among the middle keys.
void FillSpreadTable(KeyTable& keys, int32_t n, int32_t span);

} // namespace sombril::bench
