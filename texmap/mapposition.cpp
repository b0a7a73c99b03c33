// The map's gradient position from its flags and the particle being shaded,
// and the colours it gives for rendering and for the viewport.
#include "texmap/position.h"
#include "texmap/wiremap.h"

namespace {

// The particle system being shaded, or null: without a shading context, or
// on any other object, the dual functions keep their Cubic and Radial shapes.
Object* ParticleSystemOf(ShadeContext* sc)
{
    if (!sc)
        return nullptr;
    Object* const obj = sc->GetEvalObject();
    return (obj && obj->IsParticleSystem()) ? obj : nullptr;
}

} // namespace

namespace {

// flagWord: bit i for flag i of the table, from bit 8 up the deciding row
// plus one (0: none set).
const int SHAPE_SHIFT = 8;
static_assert(GRADIENT_NUM_FUNCTIONS <= SHAPE_SHIFT, "a bit for each flag below the row");

} // namespace

void GradientTexmap::RefreshFlags()
{
    // Without a parameter block none is on, and the position is u.
    GradientFlags flags{};
    if (pblock) {
        Interval scratch = FOREVER;
        for (const GradientFunction& f : GRADIENT_FUNCTIONS)
            pblock->GetValue(f.param, 0, flags.*f.flag, scratch);
    }
    uint32_t word = static_cast<uint32_t>(DecidingRow(flags) + 1) << SHAPE_SHIFT;
    for (int i = 0; i < GRADIENT_NUM_FUNCTIONS; ++i)
        if (flags.*GRADIENT_FUNCTIONS[i].flag)
            word |= 1u << i;
    // A word samples on other threads read whole (relaxed: it orders
    // nothing else).
    __atomic_store_n(&flagWord, word, __ATOMIC_RELAXED);
}

uint32_t GradientTexmap::FlagWord() const
{
    return __atomic_load_n(&flagWord, __ATOMIC_RELAXED);
}

GradientFlags GradientTexmap::FlagsIn(uint32_t word)
{
    GradientFlags flags{};
    for (int i = 0; i < GRADIENT_NUM_FUNCTIONS; ++i)
        flags.*GRADIENT_FUNCTIONS[i].flag = (word >> i) & 1u;
    return flags;
}

int GradientTexmap::ShapeIn(uint32_t word)
{
    return static_cast<int>(word >> SHAPE_SHIFT) - 1;
}

double GradientTexmap::GradientPositionAt(float u, float v, ShadeContext* sc)
{
    // The flags as the block holds them now, not Update's copies.
    const uint32_t word = FlagWord();
    Object* const particles = ParticleSystemOf(sc);
    if (!particles)
        return ShapePosition(ShapeIn(word), u, v);
    const GradientFlags flags = FlagsIn(word);
    // The particle is asked only what the flags use, at the context's time
    // for the particle in mtlNum: age and life, then size.
    ParticleValues particle = {0, 0, 0.0f};
    const TimeValue t = sc->CurTime();
    const int index = sc->mtlNum;
    if (ReadsOfTheParticle(flags, ParticleInput::AGE)) {
        particle.age = particles->ParticleAge(t, index);
        particle.life = particles->ParticleLife(t, index);
    }
    if (ReadsOfTheParticle(flags, ParticleInput::SIZE))
        particle.size = particles->ParticleSize(t, index);
    return GradientPosition(flags, u, v, &particle);
}

AColor GradientTexmap::ViewportColorAt(const GradientFlags& flags, float u, float v)
{
    if (keys.count <= 0)
        return AColor(0.0f, 0.0f, 0.0f, 0.0f);
    return GradientLookupClamped(keys, GradientPosition(flags, u, v, nullptr));
}
