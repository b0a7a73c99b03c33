#include "texmap/position.h"

#include <emmintrin.h>

#include "gradient/lookuppath.h"
#include "texmap/shapes.h"

namespace {

// Particle sizes are scaled by the single-precision 0.1 (0x3DCCCCCD,
// 0.10000000149...), not by an exact tenth.
constexpr float PARTICLE_SIZE_SCALE = 0x1.99999Ap-4f;

// The positions of a row for one shape, which the loop inlines.
template <typename Shape>
void Row(Shape shape, const float* u, double dv, int n, double* out)
{
    for (int x = 0; x < n; ++x)
        out[x] = shape(static_cast<double>(u[x]), dv);
}

// The cubic shape's row two at a time where the processor has SSE2: max
// answers its first operand only when it is the greater, as CubicOf does
// (the compiler, left to itself, compares the floats one at a time).
void CubicRow(const float* u, double dv, int n, double* out)
{
    int x = 0;
    if (GradientLookupUsesSse2()) {
        const __m128d v = _mm_set1_pd(dv);
        for (; x + 2 <= n; x += 2)
            _mm_storeu_pd(out + x, _mm_max_pd(_mm_cvtps_pd(_mm_setr_ps(u[x], u[x + 1], 0.0f, 0.0f)), v));
    }
    for (; x < n; ++x)
        out[x] = CubicOf(static_cast<double>(u[x]), dv);
}

} // namespace

double GradientPosition(const GradientFlags& flags, float u, float v,
                        const ParticleValues* particle)
{
    // From the highest priority down, the first function on that has a
    // position decides.
    for (int i = GRADIENT_NUM_FUNCTIONS - 1; i >= 0; --i) {
        const GradientFunction& f = *GRADIENT_FUNCTIONS_BY_PRIORITY.rows[i];
        if (!(flags.*f.flag))
            continue;
        if (particle && f.particle == ParticleInput::AGE) {
            // Without an age or a life for the particle the position is the
            // one the functions below would give.
            if (particle->age >= 0 && particle->life >= 0)
                return static_cast<double>(particle->age) / static_cast<double>(particle->life);
            continue;
        }
        if (particle && f.particle == ParticleInput::SIZE)
            return static_cast<double>(particle->size) * static_cast<double>(PARTICLE_SIZE_SCALE);
        return ShapePosition(f.shape, u, v);
    }
    return static_cast<double>(u);
}

PositionShape ShapeOf(const GradientFlags& flags)
{
    const GradientFunction* f = DecidingFunction(flags);
    return f ? f->shape : PositionShape::U;
}

void GradientPositionRow(const GradientFlags& flags, const float* u, float v, int n, double* out)
{
    // One loop for the whole row, its shape inlined.
    const double dv = static_cast<double>(v);
    switch (ShapeOf(flags)) {
    case PositionShape::DIAGONAL:
        Row(DiagonalOf, u, dv, n, out);
        break;
    case PositionShape::RADIAL:
        Row(RadialOf, u, dv, n, out);
        break;
    case PositionShape::CUBIC:
        CubicRow(u, dv, n, out);
        break;
    case PositionShape::ENCASE:
        Row(EncaseOf, u, dv, n, out);
        break;
    case PositionShape::V:
        Row([](double, double v) { return v; }, u, dv, n, out);
        break;
    case PositionShape::U:
        Row([](double u, double) { return u; }, u, dv, n, out);
        break;
    }
}

PositionInputs InputsOf(const GradientFlags& flags)
{
    // Encase, cubic, radial and diagonal all read both coordinates.
    switch (ShapeOf(flags)) {
    case PositionShape::U:
        return PositionInputs::U_ONLY;
    case PositionShape::V:
        return PositionInputs::V_ONLY;
    default:
        return PositionInputs::U_AND_V;
    }
}
