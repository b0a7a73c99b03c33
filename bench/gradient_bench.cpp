// The gradient model alone: both lookups on tables of 2, 4, 32 and 499
// keys, sorted and out of order, over positions spread across the whole
// range, and the bare loop over those positions that bounds them.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/inputs.h"
#include "gradient/keytable.h"

namespace sombril_bench {
namespace {

void SetItems(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(BATCH));
}

// Floor: the loop over the positions with no lookup, each position passed
// on as the lookups' colours are.
void InputLoop(benchmark::State& state)
{
    const Positions& p = SpreadPositions();
    for (auto _ : state)
        for (std::size_t i = 0; i < BATCH; ++i) {
            const float f = static_cast<float>(p.d[i]);
            Consume(AColor(f, f, f, f));
        }
    SetItems(state);
}
BENCHMARK(InputLoop);

template <AColor (*LOOKUP)(const KeyTable&, double)>
void Lookup(benchmark::State& state)
{
    // A key table is 10 KB; keep it off the stack.
    auto keys = std::make_unique<KeyTable>();
    FillTable(*keys, static_cast<int32_t>(state.range(0)), state.range(1) != 0);
    const Positions& p = SpreadPositions();
    for (auto _ : state)
        for (std::size_t i = 0; i < BATCH; ++i)
            Consume(LOOKUP(*keys, p.d[i]));
    SetItems(state);
}

void LookupArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"keys", "sorted"});
    for (int64_t sorted : {1, 0})
        for (int64_t n : {2, 4, 32, 499})
            b->Args({n, sorted});
}

BENCHMARK_TEMPLATE(Lookup, GradientLookup)->Name("Lookup")->Apply(LookupArgs);
BENCHMARK_TEMPLATE(Lookup, GradientLookupClamped)->Name("LookupClamped")->Apply(LookupArgs);

} // namespace
} // namespace sombril_bench

BENCHMARK_MAIN();
