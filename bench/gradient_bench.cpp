// The gradient model alone: both lookups on tables of 2, 4, 32 and 499
// keys, sorted and out of order, with positions replayed, random and in
// scanlines, each paired with the lookup's own arithmetic on one fixed
// record (InterpTight) and with the plainer arithmetic of one segment
// (InterpOnly) on the same positions; a chain of lookups each waiting for
// the last; a table whose keys spread too far for records; and the
// algorithms other gradient programs use, on the same positions.
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/floors.h"
#include "bench/inputs.h"
#include "bench/paired.h"
#include "gradient/colourreturn.h"
#include "gradient/keytable.h"

namespace sombril::bench {
namespace {

// What the tables of all rows share, kept for the program's life.
std::shared_ptr<KeyTable> Table(int32_t n, bool sorted)
{
    auto keys = std::make_shared<KeyTable>();
    FillTable(*keys, n, sorted);
    return keys;
}

std::string Config(int32_t n, bool sorted, Order order)
{
    return std::to_string(n) + " keys " + (sorted ? "sorted" : "unsorted") + ", " + OrderName(order);
}

template <AColor (*LOOKUP)(const KeyTable&, double)>
Side LookupSide(const std::string& name, std::shared_ptr<KeyTable> keys, Order order)
{
    auto stream = std::make_shared<PositionStream>(order);
    return Side{name,
                [keys, stream] {
                    const double* d;
                    const float* u;
                    stream->Next(&d, &u);
                    for (std::size_t i = 0; i < BATCH; ++i)
                        Consume(LOOKUP(*keys, d[i]));
                },
                static_cast<double>(BATCH)};
}

// The same lookups, each position waiting for the colour before it: the
// next position is or-ed with the first two channels' bits and-ed with a
// zero the compiler cannot see, which leaves it as it was. The next
// position is made right after the call, so that nothing between two
// calls goes through memory. STEP is the lookup, or the floor's arithmetic
// on its one record, in the same chain.
template <typename STEP>
Side ChainOf(const char* name, Order order, STEP step)
{
    auto stream = std::make_shared<PositionStream>(order);
    return Side{name,
                [stream, step] {
                    const double* d;
                    const float* u;
                    stream->Next(&d, &u);
                    __m128d zero = _mm_setzero_pd();
                    asm volatile("" : "+x"(zero));
                    __m128d next = _mm_load_sd(d);
                    for (std::size_t i = 1; i <= BATCH; ++i) {
                        const AColor c = step(_mm_cvtsd_f64(next));
                        double carry;
                        std::memcpy(&carry, &c.r, sizeof carry);
                        next = _mm_or_pd(_mm_load_sd(d + (i & (BATCH - 1))),
                                         _mm_and_pd(_mm_set_sd(carry), zero));
                    }
                    Consume(next);
                },
                static_cast<double>(BATCH)};
}

Side ChainSide(std::shared_ptr<KeyTable> keys, Order order)
{
    const KeyTable* table = keys.get();
    return ChainOf("Lookup chain", order,
                   [keys, table](double d) { return GradientLookup(*table, d); });
}

Side InterpTightChainSide(Order order)
{
    const TightRecord* r = &DefaultTightRecord();
    return ChainOf("InterpTight chain", order, [r](double d) { return InterpTight(*r, d); });
}

template <AColor (*FLOOR)(const Segment&, double)>
Side SegmentFloorSide(const char* name, Order order)
{
    auto stream = std::make_shared<PositionStream>(order);
    const Segment* s = &DefaultSegment();
    return Side{name,
                [stream, s] {
                    const double* d;
                    const float* u;
                    stream->Next(&d, &u);
                    for (std::size_t i = 0; i < BATCH; ++i)
                        Consume(FLOOR(*s, d[i]));
                },
                static_cast<double>(BATCH)};
}

Side InterpOnlySide(Order order)
{
    return SegmentFloorSide<InterpOnly>("InterpOnly", order);
}

Side InterpTightSide(Order order)
{
    auto stream = std::make_shared<PositionStream>(order);
    const TightRecord* r = &DefaultTightRecord();
    return Side{"InterpTight",
                [stream, r] {
                    const double* d;
                    const float* u;
                    stream->Next(&d, &u);
                    for (std::size_t i = 0; i < BATCH; ++i)
                        Consume(InterpTight(*r, d[i]));
                },
                static_cast<double>(BATCH)};
}

Side OpaqueSide(Order order)
{
    auto stream = std::make_shared<PositionStream>(order);
    return Side{"OpaqueColour",
                [stream] {
                    const double* d;
                    const float* u;
                    stream->Next(&d, &u);
                    for (std::size_t i = 0; i < BATCH; ++i)
                        Consume(OpaqueColour(d[i]));
                },
                static_cast<double>(BATCH)};
}

// ---------------------------------------------------------------- peers
//
// Models of how other gradient programs look a colour up, each written as
// fast as its algorithm allows and called as our lookup is, one call per
// position. They take the keys of a sorted table: positions as floats on
// the 0-1 scale, colours as floats of 0-1.

constexpr int32_t BAKED_PER_POSITION = 16;
constexpr int32_t BAKED_ENTRIES = 301 * BAKED_PER_POSITION;

struct PeerTable {
    int32_t n;
    float pos[GRADIENT_SLOTS];
    float inverseSpan[GRADIENT_SLOTS]; // 1 / (pos[i] - pos[i - 1]), 0 for none
    alignas(16) float colour[GRADIENT_SLOTS][4];
    alignas(16) AColor baked[BAKED_ENTRIES];
};

__m128 Blend(const PeerTable& p, int32_t i, float t)
{
    const __m128 c0 = _mm_load_ps(p.colour[i - 1]);
    const __m128 c1 = _mm_load_ps(p.colour[i]);
    const __m128 f = _mm_set1_ps((t - p.pos[i - 1]) * p.inverseSpan[i]);
    return _mm_add_ps(c0, _mm_mul_ps(_mm_sub_ps(c1, c0), f));
}

} // namespace
} // namespace sombril::bench

// The ramp and the segment search hand their colour back as our lookup
// does (gradient/colourreturn.h).
extern "C" {

// A ramp of stops searched from the first: the first stop at or beyond t,
// then a float blend with the stop before it.
__attribute__((noinline, aligned(64))) static ReturnedColour sombril_bench_ramp(const sombril::bench::PeerTable& p, double d)
{
    const float t = static_cast<float>(d);
    if (!(t > p.pos[0]))
        return ReturnColour(_mm_load_ps(p.colour[0]));
    int32_t i = 1;
    while (i < p.n && p.pos[i] < t)
        ++i;
    if (i == p.n)
        return ReturnColour(_mm_load_ps(p.colour[p.n - 1]));
    return ReturnColour(sombril::bench::Blend(p, i, t));
}

// The same segment found by halving the stops, each step without a branch.
__attribute__((noinline, aligned(64))) static ReturnedColour sombril_bench_segment_search(const sombril::bench::PeerTable& p, double d)
{
    const float t = static_cast<float>(d);
    if (!(t > p.pos[0]))
        return ReturnColour(_mm_load_ps(p.colour[0]));
    if (!(t <= p.pos[p.n - 1]))
        return ReturnColour(_mm_load_ps(p.colour[p.n - 1]));
    // The first stop at or beyond t lies in base..base + len - 1.
    int32_t base = 1;
    int32_t len = p.n - 1;
    while (len > 1) {
        const int32_t half = len / 2;
        base = p.pos[base + half - 1] >= t ? base : base + half;
        len -= half;
    }
    return ReturnColour(sombril::bench::Blend(p, base, t));
}

} // extern "C"

namespace sombril::bench {
namespace {

#if COLOUR_RETURNS_PAIR
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattribute-alias"
AColor RampLookup(const PeerTable& p, double d) __attribute__((alias("sombril_bench_ramp")));
AColor SegmentSearchLookup(const PeerTable& p, double d)
    __attribute__((alias("sombril_bench_segment_search")));
#pragma GCC diagnostic pop
#else
__attribute__((noinline)) AColor RampLookup(const PeerTable& p, double d)
{
    return sombril_bench_ramp(p, d);
}

__attribute__((noinline)) AColor SegmentSearchLookup(const PeerTable& p, double d)
{
    return sombril_bench_segment_search(p, d);
}
#endif

// A table baked from the gradient: the position scaled to an entry,
// clamped and truncated, one load.
__attribute__((noinline)) AColor BakedLookup(const PeerTable& p, double d)
{
    // max and min without a branch; NaN becomes 0.
    const __m128d scaled =
        _mm_min_sd(_mm_max_sd(_mm_set_sd(d * BAKED_ENTRIES), _mm_setzero_pd()),
                   _mm_set_sd(BAKED_ENTRIES - 1.0));
    return p.baked[_mm_cvttsd_si32(scaled)];
}

std::shared_ptr<PeerTable> PeerOf(const KeyTable& keys)
{
    auto p = std::make_shared<PeerTable>();
    p->n = keys.count;
    for (int32_t k = 1; k <= keys.count; ++k) {
        const GradientKey& key = keys.slots[k];
        const int32_t i = k - 1;
        p->pos[i] = static_cast<float>(ScaledPosition(key.pos));
        p->colour[i][0] = key.r / 255.0f;
        p->colour[i][1] = key.g / 255.0f;
        p->colour[i][2] = key.b / 255.0f;
        p->colour[i][3] = 1.0f;
        p->inverseSpan[i] = i > 0 && p->pos[i] > p->pos[i - 1] ? 1.0f / (p->pos[i] - p->pos[i - 1]) : 0.0f;
    }
    // Each entry the exact colour at its middle.
    for (int32_t e = 0; e < BAKED_ENTRIES; ++e)
        p->baked[e] = GradientLookup(keys, (e + 0.5) / BAKED_ENTRIES);
    return p;
}

using PeerLookup = AColor (*)(const PeerTable&, double);

// Out of the first 2^16 positions of the order, how many the peer answers
// with our lookup's colour to the bit.
double ExactShare(const KeyTable& keys, const PeerTable& p, PeerLookup peer, Order order)
{
    PositionStream stream(order);
    int64_t same = 0, all = 0;
    for (int b = 0; b < 16; ++b) {
        const double* d;
        const float* u;
        stream.Next(&d, &u);
        for (std::size_t i = 0; i < BATCH; ++i, ++all) {
            const AColor a = GradientLookup(keys, d[i]);
            const AColor c = peer(p, d[i]);
            same += std::memcmp(&a, &c, sizeof a) == 0;
        }
    }
    return 100.0 * static_cast<double>(same) / static_cast<double>(all);
}

template <PeerLookup PEER>
Side PeerSide(const std::string& name, std::shared_ptr<PeerTable> p, Order order)
{
    auto stream = std::make_shared<PositionStream>(order);
    return Side{name,
                [p, stream] {
                    const double* d;
                    const float* u;
                    stream->Next(&d, &u);
                    const PeerTable& table = *p;
                    for (std::size_t i = 0; i < BATCH; ++i)
                        Consume(PEER(table, d[i]));
                },
                static_cast<double>(BATCH)};
}

void RegisterPeers(const Order (&orders)[3])
{
    struct Peer {
        const char* name;
        PeerLookup lookup;
        Side (*side)(const std::string&, std::shared_ptr<PeerTable>, Order);
    };
    const Peer peers[] = {
        {"Ramp", RampLookup, PeerSide<RampLookup>},
        {"SegmentSearch", SegmentSearchLookup, PeerSide<SegmentSearchLookup>},
        {"BakedTable", BakedLookup, PeerSide<BakedLookup>},
    };
    for (int32_t n : {4, 32, 499}) {
        auto keys = Table(n, true);
        auto peer = PeerOf(*keys);
        for (const Peer& p : peers)
            for (Order order : orders) {
                // Ours no slower than a scan or a search where the table
                // has more than a handful of keys; within a quarter of one
                // load from a baked table; within a quarter of the scan at
                // 4 keys, where a predictable scan is at its best.
                const bool baked = p.lookup == BakedLookup;
                const double target = baked ? 1.25 : n >= 32 ? 1.0 : p.lookup == RampLookup ? 1.25 : 0.0;
                char exact[64];
                std::snprintf(exact, sizeof exact, " (%s exact on %.1f%%)", p.name,
                              ExactShare(*keys, *peer, p.lookup, order));
                AddPair("Lookup, " + Config(n, true, order) + " / " + p.name + exact,
                        LookupSide<GradientLookup>("Lookup", keys, order), p.side(p.name, peer, order),
                        target);
            }
    }
}

// Every configuration of the rendering lookup is held to twice the
// lookup's own arithmetic on one record; a chain of lookups to 2.5 times
// the independent ones; a table too wide for records to 1.5 times one that
// has them.
constexpr double LOOKUP_TARGET = 2.0;
constexpr double CHAIN_TARGET = 2.5;
constexpr double SPREAD_TARGET = 1.5;

void Register()
{
    const Order orders[] = {Order::REPLAYED, Order::RANDOM, Order::SCANLINE};
    for (Order order : orders) {
        AddPair(std::string("InterpOnly / OpaqueColour, ") + OrderName(order), InterpOnlySide(order),
                OpaqueSide(order));
        AddPair(std::string("InterpTight / OpaqueColour, ") + OrderName(order), InterpTightSide(order),
                OpaqueSide(order));
    }
    for (const char* variant : {"Lookup", "LookupClamped"})
        for (int32_t n : {2, 4, 32, 499})
            for (bool sorted : {true, false}) {
                auto keys = Table(n, sorted);
                for (Order order : orders) {
                    const std::string name = std::string(variant) + ", " + Config(n, sorted, order);
                    const bool plain = std::string(variant) == "Lookup";
                    auto side = [&] {
                        return plain ? LookupSide<GradientLookup>(variant, keys, order)
                                     : LookupSide<GradientLookupClamped>(variant, keys, order);
                    };
                    AddPair(name + " / InterpTight", side(), InterpTightSide(order),
                            plain ? LOOKUP_TARGET : 0.0);
                    AddPair(name + " / InterpOnly", side(), InterpOnlySide(order));
                }
            }
    // A chain against the independent lookups, and against the record
    // arithmetic's own chain with no index: what the lookup adds to a chain.
    for (int32_t n : {4, 499}) {
        auto keys = Table(n, true);
        for (Order order : {Order::RANDOM, Order::SCANLINE}) {
            AddPair("Lookup chain, " + Config(n, true, order) + " / Lookup", ChainSide(keys, order),
                    LookupSide<GradientLookup>("Lookup", keys, order), CHAIN_TARGET);
            AddPair("Lookup chain, " + Config(n, true, order) + " / InterpTight chain",
                    ChainSide(keys, order), InterpTightChainSide(order));
        }
    }
    {
        auto spread = std::make_shared<KeyTable>();
        FillSpreadTable(*spread, 499, 4096);
        auto keys = Table(499, true);
        for (Order order : orders)
            AddPair(std::string("Lookup, 499 keys over 4096 positions, ") + OrderName(order) +
                        " / Lookup, 499 keys over 300",
                    LookupSide<GradientLookup>("Lookup spread", spread, order),
                    LookupSide<GradientLookup>("Lookup", keys, order), SPREAD_TARGET);
    }
    RegisterPeers(orders);
}

} // namespace
} // namespace sombril::bench

int main(int argc, char** argv)
{
    sombril::bench::Register();
    return sombril::bench::RunRegistered(argc, argv);
}
