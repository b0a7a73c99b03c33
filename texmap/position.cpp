#include "texmap/position.h"

#include <cmath>

namespace {

// Particle sizes are scaled by the single-precision 0.1 (0x3DCCCCCD,
// 0.10000000149...), not by an exact tenth.
constexpr float PARTICLE_SIZE_SCALE = 0x1.99999Ap-4f;

// The shapes of the functions that read both coordinates, without a
// particle.

// The angle around the centre, 0 towards increasing v; not normalised, so
// it reaches 0.25 * sqrt(2) * pi towards decreasing v.
double EncaseOf(double du, double dv)
{
    const double theta = std::atan2(du - 0.5, dv - 0.5);
    return 0.25 * std::hypot(theta, theta);
}

inline double CubicOf(double du, double dv)
{
    return du > dv ? du : dv;
}

inline double RadialOf(double du, double dv)
{
    const double x = du - 0.5;
    const double y = dv - 0.5;
    const double r = 2.0 * std::sqrt(x * x + y * y);
    return r > 1.0 ? 1.0 : r;
}

inline double DiagonalOf(double du, double dv)
{
    return (du + dv) * 0.5;
}

// The positions of a row for one shape, which the loop inlines.
template <typename Shape>
void Row(Shape shape, const float* u, double dv, int n, double* out)
{
    for (int x = 0; x < n; ++x)
        out[x] = shape(static_cast<double>(u[x]), dv);
}

} // namespace

double GradientPosition(const GradientFlags& flags, float u, float v,
                        const ParticleValues* particle)
{
    const double du = static_cast<double>(u);
    const double dv = static_cast<double>(v);

    double d = du;
    if (flags.horizontal)
        d = du;
    if (flags.vertical)
        d = dv;
    if (flags.encase)
        d = EncaseOf(du, dv);
    if (flags.cubic) {
        if (particle) {
            // Without an age or a life for the particle the position stays
            // as it was.
            if (particle->age >= 0 && particle->life >= 0)
                d = static_cast<double>(particle->age) / static_cast<double>(particle->life);
        } else {
            d = CubicOf(du, dv);
        }
    }
    if (flags.radial) {
        if (particle)
            d = static_cast<double>(particle->size) * static_cast<double>(PARTICLE_SIZE_SCALE);
        else
            d = RadialOf(du, dv);
    }
    if (flags.diagonal)
        d = DiagonalOf(du, dv);
    return d;
}

void GradientPositionRow(const GradientFlags& flags, const float* u, float v, int n, double* out)
{
    // Without a particle every function that is on sets the position from
    // (u, v) alone, so the last one on decides by itself: one shape for the
    // whole row.
    const double dv = static_cast<double>(v);
    if (flags.diagonal)
        Row(DiagonalOf, u, dv, n, out);
    else if (flags.radial)
        Row(RadialOf, u, dv, n, out);
    else if (flags.cubic)
        Row(CubicOf, u, dv, n, out);
    else if (flags.encase)
        Row(EncaseOf, u, dv, n, out);
    else if (flags.vertical)
        Row([](double, double v) { return v; }, u, dv, n, out);
    else
        Row([](double u, double) { return u; }, u, dv, n, out);
}

PositionInputs InputsOf(const GradientFlags& flags)
{
    // The last function on wins (see GradientPosition); encase, cubic,
    // radial and diagonal all read both coordinates.
    if (flags.diagonal || flags.radial || flags.cubic || flags.encase)
        return PositionInputs::U_AND_V;
    return flags.vertical ? PositionInputs::V_ONLY : PositionInputs::U_ONLY;
}
