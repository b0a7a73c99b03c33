// The six gradient functions from (u, v) to a gradient position, and the
// colours they give for rendering and for the viewport.
#include <cmath>

#include "texmap/wiremap.h"

namespace {

// Particle sizes are scaled by the single-precision 0.1 (0x3DCCCCCD,
// 0.10000000149...), not by an exact tenth.
constexpr float PARTICLE_SIZE_SCALE = 0x1.99999Ap-4f;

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

double GradientTexmap::GradientPosition(float u, float v, ShadeContext* sc)
{
    // The flags are read at every call, not taken from Update's caches.
    int32_t radialOn = 0, diagonalOn = 0, cubicOn = 0;
    int32_t horizontalOn = 0, verticalOn = 0, encaseOn = 0;
    Interval scratch = FOREVER;
    pblock->GetValue(PB_RADIAL, 0, radialOn, scratch);
    pblock->GetValue(PB_DIAGONAL, 0, diagonalOn, scratch);
    pblock->GetValue(PB_CUBIC, 0, cubicOn, scratch);
    pblock->GetValue(PB_HORIZONTAL, 0, horizontalOn, scratch);
    pblock->GetValue(PB_VERTICAL, 0, verticalOn, scratch);
    pblock->GetValue(PB_ENCASE, 0, encaseOn, scratch);

    const double du = static_cast<double>(u);
    const double dv = static_cast<double>(v);

    // Every set flag applies in this order, the last one winning; with none
    // set the position is u, as for Horizontal.
    double d = du;
    if (horizontalOn)
        d = du;
    if (verticalOn)
        d = dv;
    if (encaseOn) {
        // The angle around the centre, 0 towards increasing v; not
        // normalised, so it reaches 0.25 * sqrt(2) * pi towards decreasing v.
        const double theta = std::atan2(du - 0.5, dv - 0.5);
        d = 0.25 * std::hypot(theta, theta);
    }
    if (cubicOn) {
        if (Object* const particles = ParticleSystemOf(sc)) {
            const TimeValue t = sc->CurTime();
            const int index = sc->mtlNum;
            const TimeValue age = particles->ParticleAge(t, index);
            const TimeValue life = particles->ParticleLife(t, index);
            // A negative age or life means the host has none for this
            // particle; the position stays as it was.
            if (age >= 0 && life >= 0)
                d = static_cast<double>(age) / static_cast<double>(life);
        } else {
            d = du > dv ? du : dv;
        }
    }
    if (radialOn) {
        if (Object* const particles = ParticleSystemOf(sc)) {
            const float size = particles->ParticleSize(sc->CurTime(), sc->mtlNum);
            d = static_cast<double>(size) * static_cast<double>(PARTICLE_SIZE_SCALE);
        } else {
            const double x = du - 0.5;
            const double y = dv - 0.5;
            const double r = 2.0 * std::sqrt(x * x + y * y);
            d = r > 1.0 ? 1.0 : r;
        }
    }
    if (diagonalOn)
        d = (du + dv) * 0.5;
    return d;
}

AColor GradientTexmap::ColorAt(float u, float v, ShadeContext& sc)
{
    return GradientLookup(keys, GradientPosition(u, v, &sc));
}

AColor GradientTexmap::ViewportColorAt(float u, float v)
{
    if (keys.count <= 0)
        return AColor(0.0f, 0.0f, 0.0f, 0.0f);
    return GradientLookupClamped(keys, GradientPosition(u, v, nullptr));
}
