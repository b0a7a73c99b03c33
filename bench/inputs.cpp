#include "bench/inputs.h"

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace sombril::bench {

namespace {

// From -0.05 to 1.05: below the first key, across the whole gradient and
// beyond the last key's scaled position.
constexpr double LOW = -0.05;
constexpr double HIGH = 1.05;

constexpr std::size_t RANDOM_SIZE = std::size_t{1} << 20;
constexpr int SCANLINE_WIDTH = 512;

struct Pool {
    std::vector<double> d;
    std::vector<float> u;

    void Add(float f)
    {
        u.push_back(f);
        d.push_back(static_cast<double>(f));
    }
};

Pool Replayed()
{
    Pool p;
    std::mt19937 rng(20240611u);
    std::vector<std::size_t> order(BATCH);
    for (std::size_t i = 0; i < BATCH; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    for (std::size_t i = 0; i < BATCH; ++i)
        p.Add(static_cast<float>(LOW + (HIGH - LOW) * static_cast<double>(order[i]) / (BATCH - 1)));
    return p;
}

Pool Random()
{
    Pool p;
    std::mt19937 rng(0x51A7E5u);
    std::uniform_real_distribution<double> spread(LOW, HIGH);
    for (std::size_t i = 0; i < RANDOM_SIZE; ++i)
        p.Add(static_cast<float>(spread(rng)));
    return p;
}

Pool Scanline()
{
    Pool p;
    const float step = static_cast<float>(1.0 / SCANLINE_WIDTH);
    while (p.u.size() < BATCH) {
        float u = 0.0f;
        for (int x = 0; x < SCANLINE_WIDTH; ++x) {
            p.Add(u);
            u = static_cast<float>(static_cast<double>(u) + static_cast<double>(step));
        }
    }
    return p;
}

const Pool& PoolOf(Order order)
{
    static const Pool replayed = Replayed();
    static const Pool random = Random();
    static const Pool scanline = Scanline();
    return order == Order::REPLAYED ? replayed : order == Order::RANDOM ? random : scanline;
}

} // namespace

const char* OrderName(Order order)
{
    return order == Order::REPLAYED ? "replayed" : order == Order::RANDOM ? "random" : "scanline";
}

PositionStream::PositionStream(Order order)
{
    const Pool& p = PoolOf(order);
    d = p.d.data();
    u = p.u.data();
    size = p.d.size();
    cursor = 0;
}

void PositionStream::Next(const double** batchD, const float** batchU)
{
    *batchD = d + cursor;
    *batchU = u + cursor;
    cursor = (cursor + BATCH) % size;
}

void FillSpreadTable(KeyTable& keys, int32_t n, int32_t span)
{
    FillTable(keys, n, true);
    const int32_t first = 150 - span / 2;
    for (int32_t k = 1; k <= n; ++k)
        keys.slots[k].pos = first + static_cast<int32_t>(span * static_cast<int64_t>(k - 1) / (n - 1));
    keys.KeysChanged();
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

} // namespace sombril::bench
