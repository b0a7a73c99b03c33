#pragma once
// The host's small geometric value types.

class Point2 {
public:
    float x, y;
    Point2() : x(0.0f), y(0.0f) {}
    Point2(float px, float py) : x(px), y(py) {}
};

class Point3 {
public:
    float x, y, z;
    Point3() : x(0.0f), y(0.0f), z(0.0f) {}
    Point3(float px, float py, float pz) : x(px), y(py), z(pz) {}
};

class IPoint2 {
public:
    int x, y;
    IPoint2() : x(0), y(0) {}
    IPoint2(int px, int py) : x(px), y(py) {}
};

// An affine transform: three rows of rotation and scale, then translation.
class Matrix3 {
public:
    float m[4][3];
    Matrix3()
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] = (r == c) ? 1.0f : 0.0f;
    }
};
