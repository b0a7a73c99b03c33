#include "formats/source.h"

#include <algorithm>
#include <cmath>

namespace sombril::formats {

namespace {

const double PI = 3.14159265358979323846;

// The linear factor of position p in a segment whose middle lies at q.
double LinearFactor(double q, double p)
{
    if (p <= q)
        return q < 1e-10 ? 0.0 : 0.5 * p / q;
    const double p1 = p - q, q1 = 1.0 - q;
    return q1 < 1e-10 ? 1.0 : 0.5 + 0.5 * p1 / q1;
}

// The factor of the blends that bend the linear one: linear itself, the
// sine and the two quarter circles.
double Shaped(Blend blend, double linear)
{
    switch (blend) {
    case Blend::Sine:
        return (std::sin(-PI / 2.0 + PI * linear) + 1.0) / 2.0;
    case Blend::SphereIn: {
        const double l = linear - 1.0;
        return std::sqrt(1.0 - l * l);
    }
    case Blend::SphereOut:
        return 1.0 - std::sqrt(1.0 - linear * linear);
    default:
        return linear;
    }
}

double Factor(Blend blend, double q, double p)
{
    switch (blend) {
    case Blend::Curved:
        // ln q is 0 for a middle at the right end, which would make the
        // power infinite: the colour then holds until that end, as it does
        // for a middle just short of it.
        if (q < 1e-10)
            q = 1e-10;
        if (q > 1.0 - 1e-10)
            q = 1.0 - 1e-10;
        return std::pow(p, std::log(0.5) / std::log(q));
    case Blend::Step:
        return p >= q ? 1.0 : 0.0;
    default:
        return Shaped(blend, LinearFactor(q, p));
    }
}

// Whether the segment's colour jumps at its left end: a blend built on the
// linear factor with its middle there takes the left colour at the end
// itself and half the way (the factor 0.5) just past it.
bool JumpsAtLeft(const Segment& s)
{
    const double width = s.right - s.left;
    return !(width < 1e-10) && (s.middle - s.left) / width < 1e-10 && s.blend != Blend::Curved &&
           s.blend != Blend::Step;
}

double Mix(double x, double y, double f)
{
    return x + (y - x) * f;
}

double Hue(Colouring colouring, double hl, double hr, double f)
{
    double h;
    if (colouring == Colouring::HsvCcw) {
        h = hl < hr ? hl + (hr - hl) * f : hl + (1.0 - (hl - hr)) * f;
        if (h > 1.0)
            h -= 1.0;
    } else if (colouring == Colouring::HsvCw) {
        h = hr < hl ? hl - (hl - hr) * f : hl - (1.0 - (hr - hl)) * f;
        if (h < 0.0)
            h += 1.0;
    } else {
        h = Mix(hl, hr, f);
    }
    return h;
}

} // namespace

namespace {

Rgb ColourAtFactor(const Segment& s, double f)
{
    // The ends exactly: x + (y - x) * 1 can miss y by a unit in the last
    // place, and HSV and back can miss it too, which would make a jump of
    // nothing where two segments meet.
    if (f == 0.0)
        return s.a;
    if (f == 1.0)
        return s.b;
    if (s.mixer)
        return s.mixer->At(f);
    if (s.colouring == Colouring::Rgb)
        return Rgb{Mix(s.a.r, s.b.r, f), Mix(s.a.g, s.b.g, f), Mix(s.a.b, s.b.b, f)};
    const Hsv l = s.hsvGiven ? s.ha : ToHsv(s.a), r = s.hsvGiven ? s.hb : ToHsv(s.b);
    return FromHsv(Hsv{Hue(s.colouring, l.h, r.h, f), Mix(l.s, r.s, f), Mix(l.v, r.v, f)});
}

} // namespace

Rgb SegmentColour(const Segment& s, double t)
{
    double p = 0.5, q = 0.5;
    const double width = s.right - s.left;
    if (!(width < 1e-10)) {
        p = (t - s.left) / width;
        q = (s.middle - s.left) / width;
    }
    return ColourAtFactor(s, Factor(s.blend, q, p));
}

Rgb ColourPastLeft(const Segment& s)
{
    return JumpsAtLeft(s) ? ColourAtFactor(s, Shaped(s.blend, 0.5)) : SegmentColour(s, s.left);
}

namespace {

// The colours a segment starts and ends with; one of no width goes straight
// from its left colour to its right one.
Rgb StartColour(const Segment& s)
{
    return s.right - s.left < 1e-10 ? s.a : SegmentColour(s, s.left);
}

Rgb EndColour(const Segment& s)
{
    return s.right - s.left < 1e-10 ? s.b : SegmentColour(s, s.right);
}

} // namespace

Rgb Source::At(double t) const
{
    if (segments.empty())
        return Rgb{0.0, 0.0, 0.0};
    if (t < segments.front().left)
        return StartColour(segments.front());
    // The first segment whose right end reaches t, by halving: the ends are
    // in order.
    const auto at = std::lower_bound(segments.begin(), segments.end(), t,
                                     [](const Segment& s, double x) { return s.right < x; });
    if (at == segments.end())
        return EndColour(segments.back());
    // Two stops at one place: the colour there is the earlier one's, as on
    // any boundary (a segment file's own arithmetic gives no width a colour
    // halfway).
    if (fromStops && at->right - at->left < 1e-10)
        return at->a;
    return SegmentColour(*at, t);
}

std::vector<Discontinuity> Source::Discontinuities() const
{
    std::vector<Discontinuity> out;
    auto add = [&](double t, const Rgb& before, const Rgb& after) {
        if (before == after)
            return;
        // Jumps at one point (zero-wide segments in a row) make one.
        if (!out.empty() && out.back().t == t)
            out.back().after = after;
        else
            out.push_back(Discontinuity{t, before, after});
    };
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        const Rgb start = StartColour(s);
        const Rgb end = EndColour(s);
        if (i > 0)
            add(s.left, EndColour(segments[i - 1]), start);
        if (s.right - s.left < 1e-10)
            add(s.left, start, end);
        else if (s.blend == Blend::Step && s.middle > s.left && s.middle < s.right)
            add(s.middle, start, end);
        else if (JumpsAtLeft(s))
            add(s.left, start, ColourPastLeft(s));
    }
    return out;
}

Source FromStops(const std::vector<Stop>& stops, const std::vector<std::string>& names)
{
    Source src;
    src.fromStops = true;
    src.stops = stops;
    auto segment = [&](size_t i, size_t j) {
        const double mid = stops[i].t + (stops[j].t - stops[i].t) / 2.0;
        src.segments.push_back(Segment{stops[i].t, mid, stops[j].t, stops[i].c, stops[j].c,
                                       Blend::Linear, Colouring::Rgb, names[j]});
    };
    if (stops.size() == 1)
        segment(0, 0);
    for (size_t i = 1; i < stops.size(); ++i)
        segment(i - 1, i);
    return src;
}

void NoteOnce(std::vector<std::string>& notes, const std::string& note, const std::string& detail)
{
    for (const std::string& n : notes)
        if (n.compare(0, note.size(), note) == 0)
            return;
    notes.push_back(note + detail);
}

Rgb Clipped(const Rgb& c, const std::string& where, std::vector<std::string>& notes)
{
    auto clip = [](double v) { return v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v; };
    const Rgb out{clip(c.r), clip(c.g), clip(c.b)};
    if (out != c)
        NoteOnce(notes, "colours outside 0-1 clipped", " (first at " + where + ")");
    return out;
}

} // namespace sombril::formats
