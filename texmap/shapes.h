#pragma once
// The formulas of the gradient functions' shapes: the position of (u, v)
// without a particle. Each row of the table of functions (texmap/
// functions.h) names its formula; the code that speeds one of them up (the
// position's rows, the viewport) names the formula it stands in for.
#include <cmath>

inline double HorizontalOf(double du, double /*dv*/)
{
    return du;
}

inline double VerticalOf(double /*du*/, double dv)
{
    return dv;
}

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
