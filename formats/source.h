#pragma once
// A gradient as another program holds it: a colour c(t) of sRGB channels
// for t in 0-1, made of segments that blend two end colours, with what
// --exact needs to turn it into keys and the notes its reader made.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/colour.h"

namespace sombril::formats {

// Bad input: the message names the file and the line or element.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& message) : std::runtime_error(message) {}
};

// A format this build cannot read: the work cannot be done, the input may be fine.
class FormatUnavailable : public std::runtime_error {
public:
    explicit FormatUnavailable(const std::string& message) : std::runtime_error(message) {}
};

enum class Blend { Linear = 0, Curved = 1, Sine = 2, SphereIn = 3, SphereOut = 4, Step = 5 };

enum class Colouring {
    Rgb = 0,       // each channel from left to right
    HsvCcw = 1,    // hue the counter-clockwise way round
    HsvCw = 2,     // hue the clockwise way round
    HsvDirect = 3, // hue, saturation and value each straight from left to right
};

// A blend of two colours that a segment's own arithmetic does not give
// (the colour spaces of style sheets, alpha premultiplied): the colour at
// the blend factor f, 0 the left end and 1 the right.
class Mixer {
public:
    virtual ~Mixer() = default;
    virtual Rgb At(double f) const = 0;
};

// The colours of [left, right] with the given middle, blended as the
// segments of .ggr files are (also the stop lists of the other formats:
// linear, RGB, the middle centred).
struct Segment {
    double left, middle, right;
    Rgb a, b; // colours at left and right, channels 0-1
    Blend blend;
    Colouring colouring;
    // "segment 3 (line 6)", "line 4", for messages; empty for style sheets,
    // whose stops name themselves in the notes and in Source::notExact.
    std::string where;
    // The ends as hue, saturation and value, where the file gives them so
    // (a hue of 1 is a whole turn, not 0, and is blended as the number it
    // is); otherwise HSV blends take them from a and b.
    bool hsvGiven = false;
    Hsv ha{0.0, 0.0, 0.0}, hb{0.0, 0.0, 0.0};
    // When set, the colour at each factor comes from it instead (a and b
    // are its ends), whatever the colouring.
    std::shared_ptr<const Mixer> mixer = nullptr;
};

// The colour of a segment at t (the blend factor as the segment's own
// arithmetic gives it), for t within or at its ends.
Rgb SegmentColour(const Segment& s, double t);

// The colour just past a segment's left end: its colour there, but for a
// middle at that end, where the blend starts halfway at once.
Rgb ColourPastLeft(const Segment& s);

// A point where the colour jumps: its colour just before and just after.
struct Discontinuity {
    double t;
    Rgb before, after;
};

struct Stop {
    double t;
    Rgb c;
};

struct Source {
    std::vector<Segment> segments; // in order; t outside them takes the end colours
    // The formats of stop lists (SVG, CSS) keep their stops: --exact makes
    // each of them a key.
    bool fromStops = false;
    std::vector<Stop> stops;
    // Segments that must reach 0 and 1 (.ggr, .cpt): a flat segment at an
    // end only holds the end colour, as the map does beyond its end keys.
    bool coversRange = false;
    std::vector<std::string> notes; // what the reader dropped or changed
    // Why --exact cannot take the stops as keys (colours blended other than
    // straight in RGB), for its message; empty when it can.
    std::string notExact;

    // c(t): the first segment whose right end reaches t (a t on a boundary
    // belongs to the earlier one); before the first segment its start
    // colour, beyond the last its end colour.
    Rgb At(double t) const;
    // The jumps of c, in order of t.
    std::vector<Discontinuity> Discontinuities() const;
};

// The stops' gradient: linear RGB segments between neighbours, a zero-wide
// segment where two stops share a position; a single stop is one flat
// segment at its position. names[i] names stop i in messages.
Source FromStops(const std::vector<Stop>& stops, const std::vector<std::string>& names);

// Adds note + detail to notes unless a note starting with note is there.
void NoteOnce(std::vector<std::string>& notes, const std::string& note, const std::string& detail);

// Channels outside 0-1 become 0 or 1; the first time, a note says so.
Rgb Clipped(const Rgb& c, const std::string& where, std::vector<std::string>& notes);

} // namespace sombril::formats
