#pragma once
// The gradient position: where on the key table a point of the map falls,
// from the six gradient-function flags, the point's (u, v) and, on a particle
// system, the particle being shaded. A pure function: no host call, no map.
#include <cstdint>

#include "host/maxtypes.h"
#include "texmap/functions.h"

// What the particle system answers for the particle being shaded. Only the
// values of flags that are on are read: age and life for cubic, size for
// radial.
struct ParticleValues {
    TimeValue age;  // negative: the host has none
    TimeValue life; // negative: the host has none
    float size;
};

// The position of (u, v) for `flags`. `particle` is null except when a
// particle system is being shaded, where cubic becomes age / life and radial
// becomes size * 0.1f. Among the flags that are on, the function of highest
// priority (texmap/functions.h) decides; a particle age without an age or a
// life for the particle leaves it to the next one on; with none on the
// position is u.
double GradientPosition(const GradientFlags& flags, float u, float v,
                        const ParticleValues* particle);

// The positions of n points (u[x], v) without a particle, a viewport row.
void GradientPositionRow(const GradientFlags& flags, const float* u, float v, int n, double* out);

// Which of u and v the position without a particle depends on: what the
// deciding function's shape reads, u alone with none set.
PositionInputs InputsOf(const GradientFlags& flags);
