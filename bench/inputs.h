#pragma once
// Key tables and gradient positions shared by the benchmark programs, so that
// every path and its floor see exactly the same data.
#include <cstddef>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "gradient/keytable.h"

namespace sombril_bench {

// Positions per batch: one benchmark iteration handles all of them, and
// the items reported are positions (or samples).
constexpr std::size_t BATCH = 4096;

// BATCH positions spaced evenly from a little below 0 to a little beyond the
// last key at 300 (the range the gradient functions produce), in a fixed
// shuffled order so that no search profits from the previous position.
struct Positions {
    float u[BATCH];
    double d[BATCH]; // the same values in double, as the lookups get them
};
const Positions& SpreadPositions();

// A table of n keys (2..GRADIENT_MAX_KEYS) with positions spread from 0 to
// 300 and fixed pseudo-random colours. Sorted keeps the positions ascending;
// otherwise each pair of neighbouring keys is swapped. The index the
// lookups search is brought up to date.
void FillTable(KeyTable& keys, int32_t n, bool sorted);

// Keeps the compiler from dropping a colour it can see is unused: the
// colour is stored, nothing more, so a floor pays as little for it as the
// path it bounds.
inline void Consume(AColor c)
{
    benchmark::DoNotOptimize(c);
}

} // namespace sombril_bench
