#pragma once
// The shapes of the gradient functions without a particle, shared by the
// position function (position.cpp) and the map's samples, which inline them.
#include <cmath>

// The shape of the position without a particle: every function that is on
// sets it from (u, v) alone, so the one of highest priority decides by
// itself (u with none on).
enum class PositionShape { U, V, ENCASE, CUBIC, RADIAL, DIAGONAL };

// The angle around the centre, 0 towards increasing v; not normalised, so
// it reaches 0.25 * sqrt(2) * pi towards decreasing v.
inline double EncaseOf(double du, double dv)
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

// The position of (u, v) for `shape`: GradientPosition(flags, u, v, nullptr)
// for shape == ShapeOf(flags) (texmap/position.h).
inline double ShapePosition(PositionShape shape, float u, float v)
{
    const double du = static_cast<double>(u);
    const double dv = static_cast<double>(v);
    switch (shape) {
    case PositionShape::V:
        return dv;
    case PositionShape::ENCASE:
        return EncaseOf(du, dv);
    case PositionShape::CUBIC:
        return CubicOf(du, dv);
    case PositionShape::RADIAL:
        return RadialOf(du, dv);
    case PositionShape::DIAGONAL:
        return DiagonalOf(du, dv);
    case PositionShape::U:
        break;
    }
    return du;
}
