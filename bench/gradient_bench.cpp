// The gradient model alone: both lookups on tables of 2, 4, 32 and 499
// keys, sorted and out of order, with positions replayed, random and in
// scanlines, each paired with the interpolation arithmetic alone on the
// same positions.
#include <memory>
#include <string>

#include "bench/floors.h"
#include "bench/inputs.h"
#include "bench/paired.h"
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

Side InterpOnlySide(Order order)
{
    auto stream = std::make_shared<PositionStream>(order);
    const Segment* s = &DefaultSegment();
    return Side{"InterpOnly",
                [stream, s] {
                    const double* d;
                    const float* u;
                    stream->Next(&d, &u);
                    for (std::size_t i = 0; i < BATCH; ++i)
                        Consume(InterpOnly(*s, d[i]));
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

// Every configuration of the rendering lookup is held to 2.8 times the
// arithmetic it cannot do without; the viewport's lookup is shown beside it.
constexpr double LOOKUP_TARGET = 2.8;

void Register()
{
    const Order orders[] = {Order::REPLAYED, Order::RANDOM, Order::SCANLINE};
    for (Order order : orders)
        AddPair(std::string("InterpOnly / OpaqueColour, ") + OrderName(order),
                InterpOnlySide(order), OpaqueSide(order));
    for (const char* variant : {"Lookup", "LookupClamped"})
        for (int32_t n : {2, 4, 32, 499})
            for (bool sorted : {true, false}) {
                auto keys = Table(n, sorted);
                for (Order order : orders) {
                    const std::string config = std::to_string(n) + " keys " +
                                               (sorted ? "sorted" : "unsorted") + ", " +
                                               OrderName(order);
                    const bool plain = std::string(variant) == "Lookup";
                    Side side = plain ? LookupSide<GradientLookup>(variant, keys, order)
                                      : LookupSide<GradientLookupClamped>(variant, keys, order);
                    AddPair(std::string(variant) + ", " + config + " / InterpOnly", std::move(side),
                            InterpOnlySide(order), plain ? LOOKUP_TARGET : 0.0);
                }
            }
}

} // namespace
} // namespace sombril::bench

int main(int argc, char** argv)
{
    sombril::bench::Register();
    return sombril::bench::RunRegistered(argc, argv);
}
