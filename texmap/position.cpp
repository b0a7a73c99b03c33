#include "texmap/position.h"

#include <cmath>

namespace {

// Particle sizes are scaled by the single-precision 0.1 (0x3DCCCCCD,
// 0.10000000149...), not by an exact tenth.
constexpr float PARTICLE_SIZE_SCALE = 0x1.99999Ap-4f;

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
    if (flags.encase) {
        // The angle around the centre, 0 towards increasing v; not
        // normalised, so it reaches 0.25 * sqrt(2) * pi towards decreasing v.
        const double theta = std::atan2(du - 0.5, dv - 0.5);
        d = 0.25 * std::hypot(theta, theta);
    }
    if (flags.cubic) {
        if (particle) {
            // Without an age or a life for the particle the position stays
            // as it was.
            if (particle->age >= 0 && particle->life >= 0)
                d = static_cast<double>(particle->age) / static_cast<double>(particle->life);
        } else {
            d = du > dv ? du : dv;
        }
    }
    if (flags.radial) {
        if (particle) {
            d = static_cast<double>(particle->size) * static_cast<double>(PARTICLE_SIZE_SCALE);
        } else {
            const double x = du - 0.5;
            const double y = dv - 0.5;
            const double r = 2.0 * std::sqrt(x * x + y * y);
            d = r > 1.0 ? 1.0 : r;
        }
    }
    if (flags.diagonal)
        d = (du + dv) * 0.5;
    return d;
}
