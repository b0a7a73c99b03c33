#pragma once
// The material editor's sample slot, simplified: a lit sphere over a
// checker background, the same for every run.
//
// The model: an orthographic view, looking down -z, of a sphere of radius 1
// at the origin, the image spanning -1.1..1.1 in x and y (y up). A pixel
// whose centre falls on the sphere samples the map at the visible point's
// longitude and latitude: u = 0.5 + atan2(x, z) / 2pi (the front half of
// the sphere shows u from 0.25 to 0.75, u 0.5 facing the viewer), v = 0.5 +
// asin(y) / pi (0 at the bottom, 1 at the top). The map's colour is the
// diffuse colour, lit by one directional light from the upper left front,
// direction (-1, 1, 2) normalised: light = 0.2 + 0.8 * max(0, n . l), with
// n the sphere's normal at the point. Other pixels show checker squares of
// an eighth of the image (at least a pixel), 64 and 128 grey, the dark one
// in the top left corner. One sample per pixel, all in double precision.
namespace sombril::app {

struct SlotPoint {
    bool onSphere;
    float u, v;     // the map's coordinates, on the sphere
    double light;   // the factor the diffuse colour is lit by, on the sphere
    int background; // the checker's grey 0-255, off the sphere
};

SlotPoint SampleSlotPoint(int x, int y, int size);

} // namespace sombril::app
