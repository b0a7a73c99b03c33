#pragma once
// The host's colour records: three or four 32-bit float channels, nominally
// 0-1. Plain values; the host's arithmetic on them is not needed here.

class Color {
public:
    float r, g, b;
    Color() : r(0.0f), g(0.0f), b(0.0f) {}
    Color(float red, float green, float blue) : r(red), g(green), b(blue) {}
    // Each channel limited to 0..1, as the host's ClampMinMax does.
    void ClampMinMax()
    {
        r = r < 0.0f ? 0.0f : (r > 1.0f ? 1.0f : r);
        g = g < 0.0f ? 0.0f : (g > 1.0f ? 1.0f : g);
        b = b < 0.0f ? 0.0f : (b > 1.0f ? 1.0f : b);
    }
};

class AColor {
public:
    float r, g, b, a;
    AColor() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    AColor(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}
};
