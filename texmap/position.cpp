#include "texmap/position.h"

#include <emmintrin.h>

#include "gradient/lookuppath.h"

namespace {

// Particle sizes are scaled by the single-precision 0.1 (0x3DCCCCCD,
// 0.10000000149...), not by an exact tenth.
constexpr float PARTICLE_SIZE_SCALE = 0x1.99999Ap-4f;

// The positions of a row for one shape, which the loop inlines.
template <double (*Shape)(double, double)>
void Row(const float* u, double dv, int n, double* out)
{
    for (int x = 0; x < n; ++x)
        out[x] = Shape(static_cast<double>(u[x]), dv);
}

// The cubic shape's row two at a time where the processor has SSE2: max
// answers its first operand only when it is the greater, as CubicOf does
// (the compiler, left to itself, compares the floats one at a time).
template <>
void Row<CubicOf>(const float* u, double dv, int n, double* out)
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
        return ShapePosition(static_cast<int>(&f - GRADIENT_FUNCTIONS), u, v);
    }
    return static_cast<double>(u);
}

void GradientPositionRow(const GradientFlags& flags, const float* u, float v, int n, double* out)
{
    // One loop for the whole row, its shape inlined; with none set the
    // position is u, as for Horizontal.
    const double dv = static_cast<double>(v);
    const int row = DecidingRow(flags);
    if (row == NO_FUNCTION) {
        Row<HorizontalOf>(u, dv, n, out);
        return;
    }
    VisitRow(row, [u, dv, n, out](auto r) {
        Row<GRADIENT_FUNCTIONS[decltype(r)::value].shape>(u, dv, n, out);
    });
}

PositionInputs InputsOf(const GradientFlags& flags)
{
    const int row = DecidingRow(flags);
    return row == NO_FUNCTION ? PositionInputs::U_ONLY : GRADIENT_FUNCTIONS[row].inputs;
}
