#include "formats/css.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/colourspace.h"
#include "formats/csscolour.h"
#include "formats/format.h"
#include "formats/table.h"
#include "formats/words.h"

namespace sombril::formats {

namespace {

// ---- Finding the gradients of a text ------------------------------------

// The text with its comments (/* ... */) blanked, line ends kept, so that a
// gradient commented out is not read and offsets stay those of the text.
std::string WithoutComments(std::string_view text)
{
    std::string out(text);
    for (size_t at = out.find("/*"); at != std::string::npos; at = out.find("/*", at)) {
        const size_t end = out.find("*/", at + 2);
        const size_t stop = end == std::string::npos ? out.size() : end + 2;
        for (size_t i = at; i < stop; ++i)
            if (out[i] != '\n' && out[i] != '\r')
                out[i] = ' ';
        at = stop;
    }
    return out;
}

bool IdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// One gradient function of the text: its name as written in lower case
// ("-webkit-repeating-linear-gradient"), its kind without prefix and
// repeating- ("linear", "radial", "conic", or "legacy" for
// -webkit-gradient), and where its arguments lie.
struct Found {
    std::string name;
    std::string kind;
    bool repeating = false;
    bool prefixed = false;
    size_t start = 0, open = 0, close = 0; // name, "(", ")"
};

// The name of a gradient function, or false.
bool GradientName(const std::string& name, Found& f)
{
    std::string rest = name;
    for (const char* prefix : {"-webkit-", "-moz-", "-o-", "-ms-"})
        if (rest.compare(0, std::strlen(prefix), prefix) == 0) {
            rest.erase(0, std::strlen(prefix));
            f.prefixed = true;
            break;
        }
    if (f.prefixed && rest == "gradient" && name == "-webkit-gradient") {
        f.kind = "legacy";
        return true;
    }
    if (rest.compare(0, 10, "repeating-") == 0) {
        rest.erase(0, 10);
        f.repeating = true;
    }
    for (const char* kind : {"linear", "radial", "conic"})
        if (rest == std::string(kind) + "-gradient") {
            f.kind = kind;
            return true;
        }
    return false;
}

// Every gradient function of the text in order: the layers of a
// background, or of the whole sheet. Strings are skipped; a function
// without its closing parenthesis is refused.
std::vector<Found> FindGradients(const std::string& text, const std::string& file)
{
    std::vector<Found> found;
    const size_t n = text.size();
    size_t i = 0;
    // From one "(" (or quote) to the next: a function's name ends just before its "(".
    while ((i = text.find_first_of("(\"'", i)) != std::string::npos) {
        if (text[i] != '(') {
            const size_t end = text.find(text[i], i + 1);
            i = end == std::string::npos ? n : end + 1;
            continue;
        }
        size_t start = i;
        while (start > 0 && IdentChar(text[start - 1]))
            --start;
        Found f;
        if (start == i || !GradientName(Lower(std::string_view(text).substr(start, i - start)), f)) {
            ++i;
            continue;
        }
        f.name = Lower(std::string_view(text).substr(start, i - start));
        f.start = start;
        f.open = i;
        int depth = 0;
        size_t k = i;
        for (; k < n; ++k) {
            depth += text[k] == '(' ? 1 : text[k] == ')' ? -1 : 0;
            if (depth == 0)
                break;
        }
        if (k >= n)
            throw FormatError(At(file, static_cast<size_t>(std::count(text.begin(),
                                                                       text.begin() + start, '\n'))) +
                              f.name + "( has no closing parenthesis");
        f.close = k;
        found.push_back(f);
        i = k + 1;
    }
    return found;
}

// ---- Arguments and their parts ---------------------------------------------

// An argument (between top-level commas) with the line it starts on, and
// its parts: the words and functions between blanks.
struct Argument {
    std::string_view text;
    size_t line;
    std::vector<std::string_view> parts;
};

// The arguments of inner, which starts on line `line`: one pass, the line
// counted as it goes.
std::vector<Argument> Arguments(std::string_view inner, size_t line)
{
    // One pass: commas at depth 0 end an argument, blanks at depth 0 end a
    // part of it, and the line is counted as it goes.
    std::vector<Argument> args;
    Argument arg{std::string_view(), line, {}};
    int depth = 0;
    size_t argFrom = std::string_view::npos, argEnd = 0, partFrom = std::string_view::npos;
    const size_t n = inner.size();
    auto endPart = [&](size_t i) {
        if (partFrom != std::string_view::npos)
            arg.parts.push_back(inner.substr(partFrom, i - partFrom));
        partFrom = std::string_view::npos;
    };
    auto endArg = [&](size_t i) {
        endPart(i);
        arg.text = argFrom == std::string_view::npos ? std::string_view()
                                                     : inner.substr(argFrom, argEnd - argFrom);
        args.push_back(std::move(arg));
        arg = Argument{std::string_view(), line, {}};
        argFrom = std::string_view::npos;
    };
    for (size_t i = 0; i < n; ++i) {
        const char c = inner[i];
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
        if (depth == 0 && c == ',') {
            endArg(i);
            continue;
        }
        if (blank) {
            if (depth == 0)
                endPart(i);
            if (c == '\n')
                ++line;
            continue;
        }
        if (argFrom == std::string_view::npos) {
            argFrom = i;
            arg.line = line;
        }
        if (partFrom == std::string_view::npos)
            partFrom = i;
        argEnd = i + 1;
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    }
    endArg(n);
    return args;
}

// ---- The first argument: direction, shape, interpolation ------------------

struct Interpolation {
    bool given = false;
    Space space = Space::Srgb;
    HueMethod hue = HueMethod::Shorter;
};

bool IsSide(const std::string& w)
{
    return w == "left" || w == "right" || w == "top" || w == "bottom";
}

bool IsLengthPercentage(std::string_view w)
{
    if (w == "0" || w == "+0" || w == "-0")
        return true;
    const size_t unit = w.find_first_not_of("+-.0123456789eE");
    double v;
    if (unit == std::string_view::npos || unit == 0 || !ParseNumber(w.substr(0, unit), v))
        return false;
    static const char* const units[] = {"%",  "px", "em", "rem", "ex",   "ch",   "vw", "vh",
                                        "vmin", "vmax", "cm", "mm", "q",  "in",   "pt", "pc"};
    const std::string u = Lower(w.substr(unit));
    for (const char* known : units)
        if (u == known)
            return true;
    return false;
}

bool IsPositionWord(std::string_view w)
{
    const std::string l = Lower(w);
    return IsSide(l) || l == "center" || IsLengthPercentage(w);
}

// "in SPACE [METHOD hue]" at parts[i]; i moves past it.
bool ReadInterpolation(const std::vector<std::string_view>& parts, size_t& i, Interpolation& in,
                       std::string& why)
{
    if (i + 1 >= parts.size()) {
        why = "'in' wants a colour space";
        return false;
    }
    if (!SpaceNamed(Lower(parts[i + 1]), in.space)) {
        why = Quoted(parts[i + 1]) + " is not a colour space (srgb, srgb-linear, display-p3, "
                                     "a98-rgb, prophoto-rgb, rec2020, lab, oklab, xyz, xyz-d50, "
                                     "xyz-d65, hsl, hwb, lch, oklch)";
        return false;
    }
    in.given = true;
    i += 2;
    if (i + 1 < parts.size() && Lower(parts[i + 1]) == "hue") {
        static const struct {
            const char* name;
            HueMethod method;
        } methods[] = {{"shorter", HueMethod::Shorter}, {"longer", HueMethod::Longer},
                       {"increasing", HueMethod::Increasing}, {"decreasing", HueMethod::Decreasing}};
        const std::string m = Lower(parts[i]);
        bool known = false;
        for (const auto& x : methods)
            if (m == x.name)
                in.hue = x.method, known = true;
        if (!known) {
            why = Quoted(parts[i]) + " is not a hue method (shorter, longer, increasing, decreasing)";
            return false;
        }
        if (!IsPolar(in.space)) {
            why = "a hue method is for hsl, hwb, lch and oklch, not " + Quoted(parts[i - 1]);
            return false;
        }
        i += 2;
    }
    return true;
}

// What the first argument may hold besides the interpolation, for each
// kind. i moves past what is taken; false with why on anything else.
bool ReadLinearPrelude(const std::vector<std::string_view>& parts, size_t& i, bool prefixed,
                       std::string& why)
{
    double angle;
    if (ParseAngle(parts[i], false, angle)) {
        ++i;
        return true;
    }
    const bool to = Lower(parts[i]) == "to";
    size_t j = i + (to ? 1 : 0);
    if (!to && !prefixed) {
        why = Quoted(parts[i]) + " is neither a direction (an angle, \"to\" and a side or "
                                 "corner), \"in\" and a colour space, nor a colour";
        return false;
    }
    int sides = 0;
    bool vertical = false, horizontal = false;
    for (; j < parts.size() && sides < 2 && IsSide(Lower(parts[j])); ++j, ++sides) {
        const std::string s = Lower(parts[j]);
        bool& axis = (s == "left" || s == "right") ? horizontal : vertical;
        if (axis) {
            why = "two sides of one axis in " + Quoted(parts[i]);
            return false;
        }
        axis = true;
    }
    if (sides == 0) {
        why = (to ? "'to' wants a side or corner, not " : "") +
              Quoted(j < parts.size() ? parts[j] : parts[i]) +
              (to ? std::string() : std::string(" is neither a direction nor a colour"));
        return false;
    }
    i = j;
    return true;
}

bool ReadPosition(const std::vector<std::string_view>& parts, size_t& i)
{
    size_t n = 0;
    while (i < parts.size() && n < 4 && IsPositionWord(parts[i]))
        ++i, ++n;
    return n > 0;
}

bool ReadRadialPrelude(const std::vector<std::string_view>& parts, size_t& i, bool prefixed,
                       std::string& why)
{
    const size_t from = i;
    bool shape = false, size = false;
    while (i < parts.size()) {
        const std::string w = Lower(parts[i]);
        if (!shape && (w == "circle" || w == "ellipse")) {
            shape = true;
            ++i;
        } else if (!size && (w == "closest-side" || w == "closest-corner" ||
                             w == "farthest-side" || w == "farthest-corner" ||
                             (prefixed && (w == "cover" || w == "contain")))) {
            size = true;
            ++i;
        } else if (!size && IsLengthPercentage(parts[i])) {
            // One length is a circle's radius, two an ellipse's.
            size = true;
            ++i;
            if (i < parts.size() && IsLengthPercentage(parts[i]))
                ++i;
        } else if (w == "at") {
            ++i;
            if (!ReadPosition(parts, i)) {
                why = "'at' wants a position";
                return false;
            }
        } else if (prefixed && i == from && IsPositionWord(parts[i])) {
            // The prefixed forms begin with the centre: "center", "50% 50%".
            ReadPosition(parts, i);
        } else {
            break;
        }
    }
    if (i == from) {
        why = Quoted(parts[i]) + " is neither a shape, a size or \"at\" and a position, \"in\" "
                                 "and a colour space, nor a colour";
        return false;
    }
    return true;
}

bool ReadConicPrelude(const std::vector<std::string_view>& parts, size_t& i, std::string& why)
{
    const size_t from = i;
    while (i < parts.size()) {
        const std::string w = Lower(parts[i]);
        double angle;
        if (w == "from" && i + 1 < parts.size() && ParseAngle(parts[i + 1], false, angle)) {
            i += 2;
        } else if (w == "at") {
            ++i;
            if (!ReadPosition(parts, i)) {
                why = "'at' wants a position";
                return false;
            }
        } else {
            break;
        }
    }
    if (i == from) {
        why = Quoted(parts[i]) + " is neither \"from\" and an angle, \"at\" and a position, "
                                 "\"in\" and a colour space, nor a colour";
        return false;
    }
    return true;
}

// The first argument when it is no colour stop: all of it must be the
// kind's own syntax and the interpolation, in either order.
Interpolation ReadPrelude(const Argument& arg, const Found& f, const std::string& at)
{
    Interpolation in;
    std::string why;
    size_t i = 0;
    bool own = false;
    while (i < arg.parts.size()) {
        if (Lower(arg.parts[i]) == "in" && !in.given) {
            if (!ReadInterpolation(arg.parts, i, in, why))
                throw FormatError(at + why);
            continue;
        }
        if (own)
            throw FormatError(at + Quoted(arg.parts[i]) + " is not understood in the first "
                                                          "argument");
        const bool ok = f.kind == "linear"   ? ReadLinearPrelude(arg.parts, i, f.prefixed, why)
                        : f.kind == "radial" ? ReadRadialPrelude(arg.parts, i, f.prefixed, why)
                                             : ReadConicPrelude(arg.parts, i, why);
        if (!ok)
            throw FormatError(at + why);
        own = true;
    }
    return in;
}

// ---- Colour stops --------------------------------------------------------

// More stops (and hints) than any gradient holds in earnest; a gradient of
// more is refused, which bounds the memory of the source.
const size_t MAX_STOPS = 10000;

struct CssStop {
    bool hint = false; // a position alone: where the blend is halfway
    CssColour colour;
    bool hasPos = false;
    double pos = 0.0;
    int number = 0;   // of the colour stop, or of the one a hint follows
    size_t line = 0;  // counted from 0
};

// "colour stop 3 (line 2)", "the hint after colour stop 3 (line 2)": made
// only for the messages and notes that name a stop.
std::string Where(const CssStop& s)
{
    return std::string(s.hint ? "the hint after " : "") + "colour stop " +
           std::to_string(s.number) + " (line " + std::to_string(s.line + 1) + ")";
}

// A position: a percentage or 0, or for a conic gradient an angle (a turn
// being 0-1); a length is refused: it needs the box the gradient fills.
bool Position(std::string_view word, bool conic, double& t, std::string& why)
{
    if (word == "0" || word == "+0" || word == "-0") {
        t = 0.0;
        return true;
    }
    if (!word.empty() && word.back() == '%' && ParseNumber(word.substr(0, word.size() - 1), t)) {
        t /= 100.0;
        return true;
    }
    double degrees;
    if (conic && ParseAngle(word, false, degrees)) {
        t = degrees / 360.0;
        return true;
    }
    if (IsLengthPercentage(word))
        why = "position " + Quoted(word) + " is a length; only percentages" +
              (conic ? " and angles" : "") + " are taken";
    else
        why = Quoted(word) + " is not a position";
    return false;
}

// The colour stops and hints of the arguments from `first` on.
std::vector<CssStop> ReadStops(const std::vector<Argument>& args, size_t first, const Found& f,
                               const std::string& file)
{
    std::vector<CssStop> stops;
    stops.reserve(args.size() - std::min(first, args.size()));
    int colours = 0;
    for (size_t i = first; i < args.size(); ++i) {
        const Argument& arg = args[i];
        // The messages' beginnings, made only for a message.
        const auto at = [&] { return At(file, arg.line) + f.name + "(): "; };
        const int number = colours + 1;
        const auto where = [&] { return "colour stop " + std::to_string(number); };
        if (arg.parts.empty())
            throw FormatError(at() + "an empty argument");
        if (stops.size() >= MAX_STOPS)
            throw FormatError(at() + "more than " + std::to_string(MAX_STOPS) +
                              " colour stops and hints");
        CssStop stop;
        stop.number = number;
        stop.line = arg.line;
        std::string why;
        if (!ParseCssColour(arg.parts[0], stop.colour, why)) {
            double t;
            std::string ignored;
            if (arg.parts.size() == 1 && Position(arg.parts[0], f.kind == "conic", t, ignored)) {
                if (stops.empty() || stops.back().hint)
                    throw FormatError(at() + "a colour hint (" + Quoted(arg.parts[0]) +
                                      ") stands between two colour stops");
                CssStop hint;
                hint.hint = true;
                hint.hasPos = true;
                hint.pos = t;
                hint.number = stops.back().number;
                hint.line = arg.line;
                stops.push_back(hint);
                continue;
            }
            throw FormatError(at() + where() + ": " + why);
        }
        if (arg.parts.size() > 3)
            throw FormatError(at() + where() + " has more than a colour and two positions");
        ++colours;
        for (size_t w = 1; w < arg.parts.size(); ++w) {
            if (!Position(arg.parts[w], f.kind == "conic", stop.pos, why))
                throw FormatError(at() + where() + ": " + why);
            stop.hasPos = true;
            // A second position is a second stop of the same colour.
            if (w == 1 && arg.parts.size() == 3)
                stops.push_back(stop);
        }
        stops.push_back(stop);
    }
    if (!stops.empty() && stops.back().hint)
        throw FormatError(At(file, args.back().line) + f.name +
                          "(): a colour hint stands between two colour stops, not at the end");
    return stops;
}

// Positions as style sheets fix them up: the ends default to 0% and 100%,
// a position below the largest one before it (of a stop or a hint) is
// raised to that, and the stops without one are spread evenly between the
// stops around them that have one.
void FixPositions(std::vector<CssStop>& stops)
{
    if (!stops.front().hasPos)
        stops.front().hasPos = true, stops.front().pos = 0.0;
    if (!stops.back().hasPos)
        stops.back().hasPos = true, stops.back().pos = 1.0;
    double most = stops.front().pos;
    for (CssStop& s : stops)
        if (s.hasPos) {
            s.pos = std::max(s.pos, most);
            most = s.pos;
        }
    for (size_t i = 1; i < stops.size(); ++i) {
        if (stops[i].hasPos)
            continue;
        size_t before = i - 1;
        while (stops[before].hint)
            --before;
        size_t j = i;
        while (!stops[j].hasPos || stops[j].hint)
            ++j;
        size_t unplaced = 0;
        for (size_t k = before + 1; k < j; ++k)
            unplaced += stops[k].hint ? 0 : 1;
        const double a = stops[before].pos, b = stops[j].pos;
        size_t n = 0;
        for (size_t k = before + 1; k < j; ++k)
            if (!stops[k].hint) {
                ++n;
                stops[k].pos = a + (b - a) * static_cast<double>(n) / static_cast<double>(unplaced + 1);
                stops[k].hasPos = true;
            }
        i = j;
    }
}

// ---- From stops to the source ------------------------------------------

// Two stops blended in a space with alpha premultiplied, each colour as
// the map takes it: mapped into sRGB, alpha dropped.
class CssMixer : public Mixer {
public:
    CssMixer(const Colour& a, const Colour& b, const Interpolation& in) : a(a), b(b), in(in) {}
    Rgb At(double f) const override
    {
        bool mapped;
        return ToSrgbGamut(Interpolated(a, b, f, in.space, in.hue), mapped);
    }
    bool Mapped(double f) const
    {
        bool mapped;
        ToSrgbGamut(Interpolated(a, b, f, in.space, in.hue), mapped);
        return mapped;
    }

private:
    Colour a, b;
    Interpolation in;
};

// A stop's own colour: in sRGB's gamut, channels within 0-1.
Rgb StopColour(const CssStop& s, std::vector<std::string>& notes)
{
    if (s.colour.mapped)
        NoteOnce(notes, "colours outside sRGB mapped into it as style sheets map them",
                 " (first at " + Where(s) + ")");
    const Rgb c = s.colour.rgb;
    if (c.r >= 0.0 && c.r <= 1.0 && c.g >= 0.0 && c.g <= 1.0 && c.b >= 0.0 && c.b <= 1.0)
        return c;
    return Clipped(c, Where(s), notes);
}

// The segments between the stops: straight in sRGB where the stops are
// plain, through a mixer where the space, alpha or a missing component
// asks for one, bent by a hint (the style sheets' formula, the curved
// blend's power) where there is one.
Source Build(const std::vector<CssStop>& stops, Interpolation in, std::vector<std::string> notes)
{
    std::vector<const CssStop*> colours;
    colours.reserve(stops.size());
    for (const CssStop& s : stops)
        if (!s.hint)
            colours.push_back(&s);
    bool legacy = true, alpha = false;
    for (const CssStop* s : colours) {
        legacy = legacy && s->colour.legacy;
        alpha = alpha || s->colour.alpha != 1.0;
    }
    // With no space named, legacy colours blend in sRGB and others in Oklab.
    if (!in.given)
        in.space = legacy ? Space::Srgb : Space::Oklab;
    if (alpha)
        NoteOnce(notes, "opacity other than 1 dropped", " (first at " + [&] {
            for (const CssStop* s : colours)
                if (s->colour.alpha != 1.0)
                    return Where(*s);
            return std::string();
        }() + ")");

    Source src;
    src.fromStops = true;
    src.stops.reserve(colours.size());
    src.segments.reserve(colours.size());
    std::vector<Rgb> own;
    own.reserve(colours.size());
    for (const CssStop* s : colours) {
        own.push_back(StopColour(*s, notes));
        src.stops.push_back(Stop{s->pos, own.back()});
    }
    if (colours.size() == 1) {
        src.segments.push_back(Segment{colours[0]->pos, colours[0]->pos, colours[0]->pos, own[0],
                                       own[0], Blend::Linear, Colouring::Rgb, std::string()});
        src.notes = notes;
        return src;
    }
    size_t k = 0; // colour index
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        if (stops[i].hint)
            continue;
        const CssStop& a = stops[i];
        const CssStop* hint = stops[i + 1].hint ? &stops[i + 1] : nullptr;
        const CssStop& b = stops[i + (hint ? 2 : 1)];
        const Rgb ca = own[k], cb = own[k + 1];
        ++k;
        const double l = a.pos, r = b.pos;
        const bool plain = in.space == Space::Srgb && a.colour.alpha == b.colour.alpha &&
                           !a.colour.colour.missing[0] && !a.colour.colour.missing[1] &&
                           !a.colour.colour.missing[2] && !b.colour.colour.missing[0] &&
                           !b.colour.colour.missing[1] && !b.colour.colour.missing[2] &&
                           !a.colour.mapped && !b.colour.mapped;
        // The segments' own names stay empty: the stops name themselves in
        // the notes and in notExact.
        Segment seg{l, l + (r - l) / 2.0, r, ca, cb, Blend::Linear, Colouring::Rgb, std::string()};
        if (!plain && r > l) {
            auto mixer = std::make_shared<CssMixer>(a.colour.colour, b.colour.colour, in);
            // The ends are the stops' own colours, which the segments on
            // either side share exactly (a round trip through the space
            // could part them by a last digit: a jump of nothing); a stop
            // of no alpha takes the colour its neighbour fades from.
            const bool aClear = a.colour.alpha == 0.0 && b.colour.alpha != 0.0;
            const bool bClear = b.colour.alpha == 0.0 && a.colour.alpha != 0.0;
            seg.a = aClear ? mixer->At(0.0) : ca;
            seg.b = bClear ? mixer->At(1.0) : cb;
            for (int j = 0; j <= 16; ++j)
                if (mixer->Mapped(j / 16.0)) {
                    NoteOnce(notes, "colours outside sRGB mapped into it as style sheets map them",
                             " (first at " + Where(b) + ")");
                    break;
                }
            seg.mixer = mixer;
            if (src.notExact.empty())
                src.notExact = Where(b) + " is blended " +
                               (in.space != Space::Srgb ? std::string("in another space than sRGB")
                                                        : std::string("with alpha premultiplied"));
        }
        if (hint && r > l) {
            const double h = std::min(std::max(hint->pos, l), r);
            if (src.notExact.empty())
                src.notExact = Where(*hint) + " bends the blend";
            if (h <= l) {
                // Halfway at the first stop: the second colour at once.
                src.segments.push_back(Segment{l, l, l, seg.a, seg.b, Blend::Linear,
                                               Colouring::Rgb, std::string()});
                seg.a = seg.b;
                seg.mixer = nullptr;
            } else if (h >= r) {
                // Halfway at the second: the first colour up to it.
                src.segments.push_back(Segment{l, l + (r - l) / 2.0, r, seg.a, seg.a,
                                               Blend::Linear, Colouring::Rgb, std::string()});
                seg = Segment{r, r, r, seg.a, seg.b, Blend::Linear, Colouring::Rgb, std::string()};
            } else {
                seg.blend = Blend::Curved;
                seg.middle = h;
            }
        }
        src.segments.push_back(seg);
    }
    src.notes = notes;
    return src;
}

// ---- The legacy -webkit-gradient(type, points, stops) ---------------------

std::vector<CssStop> ReadLegacy(const std::vector<Argument>& args, const Found& f,
                                const std::string& file)
{
    const std::string at = At(file, args.empty() ? 0 : args[0].line) + f.name + "(): ";
    if (args.empty() || args[0].parts.size() != 1)
        throw FormatError(at + "the first argument is linear or radial");
    const std::string type = Lower(args[0].text);
    if (type != "linear" && type != "radial")
        throw FormatError(at + Quoted(args[0].text) + " is not linear or radial");
    // linear: two points; radial: point, radius, point, radius.
    const size_t geometry = type == "linear" ? 2 : 4;
    if (args.size() < 1 + geometry)
        throw FormatError(at + "a " + type + " gradient wants " + std::to_string(geometry) +
                          " arguments of points" + (type == "radial" ? " and radii" : ""));
    for (size_t i = 1; i <= geometry; ++i) {
        size_t j = 0;
        const bool radius = type == "radial" && i % 2 == 0;
        double v;
        const bool ok = radius ? args[i].parts.size() == 1 && ParseNumber(args[i].parts[0], v)
                               : ReadPosition(args[i].parts, j) && j == args[i].parts.size();
        if (!ok)
            throw FormatError(At(file, args[i].line) + f.name + "(): " + Quoted(args[i].text) +
                              (radius ? " is not a radius" : " is not a point"));
    }
    std::vector<CssStop> stops;
    for (size_t i = 1 + geometry; i < args.size(); ++i) {
        const Argument& arg = args[i];
        const std::string here = At(file, arg.line) + f.name + "(): ";
        if (stops.size() >= MAX_STOPS)
            throw FormatError(here + "more than " + std::to_string(MAX_STOPS) + " colour stops");
        const std::string text = Lower(arg.text);
        CssStop stop;
        stop.number = static_cast<int>(stops.size()) + 1;
        stop.line = arg.line;
        stop.hasPos = true;
        std::string_view colour;
        const size_t open = arg.text.find('(');
        if (arg.text.empty() || arg.text.back() != ')' || open == std::string_view::npos)
            throw FormatError(here + Quoted(arg.text) + " is not from(), to() or color-stop()");
        const std::string fn = Lower(arg.text.substr(0, open));
        const std::string_view inner = arg.text.substr(open + 1, arg.text.size() - open - 2);
        if (fn == "from" || fn == "to") {
            stop.pos = fn == "from" ? 0.0 : 1.0;
            colour = inner;
        } else if (fn == "color-stop") {
            const std::vector<Argument> two = Arguments(inner, arg.line);
            std::string why;
            const std::string_view p = two.empty() ? std::string_view() : two[0].text;
            if (two.size() != 2 ||
                !(ParseNumber(p, stop.pos) || Position(p, false, stop.pos, why)))
                throw FormatError(here + "color-stop() takes a position and a colour");
            colour = two[1].text;
        } else {
            throw FormatError(here + Quoted(arg.text) + " is not from(), to() or color-stop()");
        }
        std::string why;
        if (!ParseCssColour(colour, stop.colour, why))
            throw FormatError(here + Where(stop) + ": " + why);
        stops.push_back(stop);
    }
    // The stops in order of position, those at one position as given.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const CssStop& a, const CssStop& b) { return a.pos < b.pos; });
    return stops;
}

} // namespace

Source ReadCss(const std::string& text, const std::string& file, int layer)
{
    const std::string clean = WithoutComments(text);
    const std::vector<Found> layers = FindGradients(clean, file);
    if (layers.empty())
        throw FormatError(file + ": no linear-gradient(), radial-gradient(), conic-gradient() "
                                 "or their repeating- and prefixed forms found");
    if (layer < 1 || static_cast<size_t>(layer) > layers.size())
        throw FormatError(file + ": --layer " + std::to_string(layer) + ": the text has " +
                          std::to_string(layers.size()) + " gradient" +
                          (layers.size() == 1 ? "" : "s"));
    const Found& f = layers[static_cast<size_t>(layer) - 1];
    std::vector<std::string> notes;
    if (layers.size() > 1)
        notes.push_back("the text has " + std::to_string(layers.size()) + " gradients (layers); "
                        "read " + std::to_string(layer) + ", " + f.name + "() (--layer picks another)");
    const size_t line = static_cast<size_t>(std::count(clean.begin(), clean.begin() + f.open, '\n'));
    const std::vector<Argument> args =
        Arguments(std::string_view(clean).substr(f.open + 1, f.close - f.open - 1), line);

    Interpolation in;
    std::vector<CssStop> stops;
    if (f.kind == "legacy") {
        stops = ReadLegacy(args, f, file);
    } else {
        size_t first = 0;
        CssColour ignored;
        std::string why;
        if (!args.empty() && !args[0].parts.empty() && !ParseCssColour(args[0].parts[0], ignored, why)) {
            double t;
            // A lone position first is a misplaced hint, which ReadStops tells.
            if (!(args[0].parts.size() == 1 && Position(args[0].parts[0], f.kind == "conic", t, why))) {
                in = ReadPrelude(args[0], f, At(file, args[0].line) + f.name + "(): ");
                first = 1;
            }
        }
        // The prefixed radial forms give the centre, then shape and size,
        // in arguments of their own.
        if (first == 1 && f.prefixed && f.kind == "radial" && args.size() > 1 &&
            !args[1].parts.empty() && !ParseCssColour(args[1].parts[0], ignored, why)) {
            const Interpolation more = ReadPrelude(args[1], f, At(file, args[1].line) + f.name + "(): ");
            if (more.given)
                in = more;
            first = 2;
        }
        stops = ReadStops(args, first, f, file);
    }
    // Style sheets ask for two stops; one is taken as the plain colour it
    // means, which is also how a table of one key is written.
    if (stops.empty())
        throw FormatError(At(file, line) + f.name + "() has no colour stops");
    FixPositions(stops);
    if (f.repeating) {
        const double a = stops.front().pos, b = stops.back().pos;
        if (!(b > a))
            throw FormatError(At(file, line) + f.name + "(): the repeated stops span no length");
        for (CssStop& s : stops)
            s.pos = (s.pos - a) / (b - a);
        notes.push_back("one period of the repeating gradient, stretched over 0-1");
    }
    return Build(stops, in, notes);
}

std::string WriteCss(const std::vector<GradientKey>& keys)
{
    std::string out = "background: linear-gradient(to right";
    // Seven significant digits give back each position, a 300th of 100%.
    for (const GradientKey& k : keys)
        out += Printed(", rgb(%d, %d, %d) %.7g%%", k.r, k.g, k.b, k.pos / 3.0);
    return out + ");\n";
}

namespace {

Source Read(const std::string& text, const std::string& file, const ReadOptions& options)
{
    return ReadCss(text, file, options.layer);
}

std::string Write(const std::vector<GradientKey>& keys, const std::string&)
{
    return WriteCss(keys);
}

bool Recognised(const std::string& head)
{
    return Lower(Head(head)).find("gradient(") != std::string::npos;
}

} // namespace

extern const Format css_FORMAT = {
    "css", {"css"}, "style-sheet gradients", Read, nullptr, Write, false, false, true, nullptr,
    Recognised};

} // namespace sombril::formats
