// The six gradient functions through the map, as the renderer reaches them:
// one map of the plug-in given arbitrary key tables, function flags (any
// combination), intensities, times and particle indices, shaded at arbitrary
// (u, v) on no object, a plain object or a particle system of arbitrary age,
// life and size. For every shading point:
// - no undefined behaviour; mono values within 0-1; the sample kind is
//   recorded in greyDisplay; an empty table gives transparent black;
// - the particle system is asked only while a particle function's flag is
//   set, and always at the context's time and particle index;
// - where one function alone is set, the colour is the lookup at that
//   function's position times the intensity: u, v, (u + v) / 2, the larger
//   of u and v; on a particle system age / life when neither is negative
//   (else u), size times the 32-bit 0.1;
// - then the viewport texture and the shared sampling checks.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "sim/shading/shadecontext.h"
#include "texmap/functions.h"

namespace {

// Bit i of the input's flag byte is the function of priority i + 1.
const GradientFunction& FunctionOfBit(int i)
{
    return *GRADIENT_FUNCTIONS_BY_PRIORITY.rows[i];
}

struct Map {
    GradientMap* map = nullptr;
    ~Map()
    {
        if (map)
            map->DeleteThis();
    }
};

GradientMap* TheMap()
{
    static Map holder;
    if (!holder.map)
        holder.map = sombril::fuzz::NewMap(false);
    return holder.map;
}

float AnyFloat(FuzzedDataProvider& in, float lo, float hi)
{
    if (in.ConsumeBool())
        return in.ConsumeFloatingPointInRange<float>(lo, hi);
    const uint32_t bits = in.ConsumeIntegral<uint32_t>();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

float Scaled(float c, float factor)
{
    return static_cast<float>(static_cast<double>(c) * static_cast<double>(factor));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** argv)
{
    sombril::fuzz::OpenPlugin((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    GradientMap* map = TheMap();

    // Any count the table holds, with keys of any value, as a scene gives
    // them.
    KeyTable given = map->Keys();
    const bool tame = in.ConsumeBool();
    given.count = in.ConsumeIntegralInRange<int32_t>(0, GRADIENT_MAX_KEYS);
    sombril::fuzz::ConsumeKeys(in, given, tame);
    sombril::fuzz::GiveKeys(map, given);
    const KeyTable& keys = map->Keys();

    const uint8_t flags = in.ConsumeIntegral<uint8_t>() & ((1u << GRADIENT_NUM_FUNCTIONS) - 1);
    bool particleFlag = false; // a flag set that reads the particle
    const GradientFunction* only = nullptr; // the one flag set, if one is
    for (int i = 0; i < GRADIENT_NUM_FUNCTIONS; ++i) {
        const bool on = (flags >> i) & 1;
        sombril::fuzz::BlockOf(map)->SetValue(FunctionOfBit(i).param, 0, on ? 1 : 0);
        particleFlag = particleFlag || (on && FunctionOfBit(i).particle != ParticleInput::NONE);
        if (flags == 1u << i)
            only = &FunctionOfBit(i);
    }
    const float intensity = AnyFloat(in, 0.0f, 4.0f);
    sombril::fuzz::BlockOf(map)->SetValue(PB_INTENSITY, 0, intensity);
    Interval valid = FOREVER;
    map->Update(0, valid);

    sim::shading::SimShadeContext sc;
    sc.time = in.ConsumeIntegral<int32_t>();
    sc.mtlNum = in.ConsumeIntegral<int>();
    sc.du = AnyFloat(in, 0.0f, 0.01f);
    sc.dv = AnyFloat(in, 0.0f, 0.01f);
    sim::shading::PlainObject plain;
    const int kind = in.ConsumeIntegralInRange<int>(0, 2);
    const TimeValue age = in.ConsumeIntegral<int32_t>();
    const TimeValue life = in.ConsumeIntegral<int32_t>();
    const float particleSize = AnyFloat(in, 0.0f, 12.0f);
    sim::shading::ParticleSystem particles(age, life, particleSize);
    sc.evalObject = kind == 0 ? nullptr : kind == 1 ? static_cast<Object*>(&plain) : &particles;
    const bool onParticles = kind == 2;
    const bool asksParticles = onParticles && particleFlag;

    for (int n = 0; n < 16 && in.remaining_bytes() > 0; ++n) {
        const float u = AnyFloat(in, -0.25f, 1.25f);
        const float v = AnyFloat(in, -0.25f, 1.25f);
        sc.u = u;
        sc.v = v;
        const AColor colour = map->EvalColor(sc);
        FUZZ_CHECK(keys.greyDisplay == 0);
        const float mono = map->EvalMono(sc);
        FUZZ_CHECK(keys.greyDisplay == 1);
        FUZZ_CHECK(mono >= 0.0f && mono <= 1.0f);
        map->EvalNormalPerturb(sc);

        if (keys.count <= 0) {
            FUZZ_CHECK(sombril::fuzz::SameColour(colour, AColor(0.0f, 0.0f, 0.0f, 0.0f)) && mono == 0.0f);
            continue;
        }

        // The position of the one function set, where it is plain.
        const double du = u, dv = v;
        bool known = true;
        double d = du;
        switch (flags == 0 ? PB_HORIZONTAL : only ? only->param : -1) {
        case PB_HORIZONTAL:
            d = du;
            break;
        case PB_VERTICAL:
            d = dv;
            break;
        case PB_DIAGONAL:
            d = (du + dv) * 0.5;
            break;
        case PB_CUBIC:
            if (!onParticles)
                d = du > dv ? du : dv;
            else if (age >= 0 && life >= 0)
                d = static_cast<double>(age) / static_cast<double>(life);
            break;
        case PB_RADIAL:
            if (onParticles)
                d = static_cast<double>(particleSize) * static_cast<double>(0x1.99999Ap-4f);
            else
                known = false;
            break;
        default:
            known = false;
            break;
        }
        if (known) {
            const AColor c = GradientLookup(keys, d);
            const AColor expected(Scaled(c.r, intensity), Scaled(c.g, intensity),
                                  Scaled(c.b, intensity), Scaled(c.a, intensity));
            FUZZ_CHECK(sombril::fuzz::SameColour(colour, expected));
        }
    }

    if (!asksParticles)
        FUZZ_CHECK(particles.queries.empty());
    for (const sim::shading::ParticleSystem::Query& q : particles.queries)
        FUZZ_CHECK(q.t == sc.time && q.i == sc.mtlNum);

    sombril::fuzz::SampleMap(map);
    return 0;
}
