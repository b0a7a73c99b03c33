#include "bench/inputs.h"

#include <algorithm>
#include <random>
#include <utility>

namespace sombril_bench {

namespace {

// From -0.05 to 1.05: below the first key, across the whole gradient and
// beyond the last key's scaled position.
constexpr double LOW = -0.05;
constexpr double HIGH = 1.05;

Positions MakePositions()
{
    Positions p{};
    std::mt19937 rng(20240611u);
    std::size_t order[BATCH];
    for (std::size_t i = 0; i < BATCH; ++i)
        order[i] = i;
    std::shuffle(order, order + BATCH, rng);
    for (std::size_t i = 0; i < BATCH; ++i) {
        const double t = static_cast<double>(order[i]) / (BATCH - 1);
        p.u[i] = static_cast<float>(LOW + (HIGH - LOW) * t);
        p.d[i] = static_cast<double>(p.u[i]);
    }
    return p;
}

} // namespace

const Positions& SpreadPositions()
{
    static const Positions p = MakePositions();
    return p;
}

void FillTable(KeyTable& keys, int32_t n, bool sorted)
{
    std::mt19937 rng(static_cast<unsigned>(n) * 7919u + (sorted ? 1u : 2u));
    std::uniform_int_distribution<int32_t> channel(0, 255);
    keys.count = n;
    for (int32_t k = 1; k <= n; ++k) {
        // 0 for the first key, 300 for the last, rounded down in between;
        // with more keys than positions some keys share one.
        keys.slots[k].pos = static_cast<int32_t>(300 * static_cast<int64_t>(k - 1) / (n - 1));
        keys.slots[k].r = channel(rng);
        keys.slots[k].g = channel(rng);
        keys.slots[k].b = channel(rng);
    }
    // Out of order: each pair of neighbours swapped, so that no key stands
    // where a sorted table has it while positions across the whole range
    // still interpolate. (A random shuffle puts a key near 300 among the
    // first few, and every lookup then stops there without interpolating.)
    if (!sorted)
        for (int32_t k = 1; k + 1 <= n; k += 2)
            std::swap(keys.slots[k], keys.slots[k + 1]);
    keys.KeysChanged();
}

} // namespace sombril_bench
