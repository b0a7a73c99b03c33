// SVG read with expat: the gradients and their stops are collected in one
// pass, then the one asked for is resolved through its href.
#include <expat.h>

#include <unordered_map>

#include "formats/csscolour.h"
#include "formats/svg.h"
#include "formats/words.h"

namespace sombril::formats {

const bool SVG_READABLE = true;

namespace {

// The attributes of a stop that its colour and place come from.
struct SvgStop {
    std::string offset, colour, opacity, style;
    bool hasOffset = false, hasColour = false, hasOpacity = false, hasStyle = false;
    size_t line = 0;
};

// Prefixed and plain href land in the same field, since prefixes are cut off before the lookup. An
// empty id or href stands for a missing attribute too.
struct SvgGradient {
    std::string id, kind, href;
    size_t line;
    std::vector<SvgStop> stops;
};

// More gradients and stops than any drawing holds in earnest; a file of
// more is refused, which bounds the memory the reader takes.
const size_t MAX_GRADIENTS = 100000;
const size_t MAX_STOPS = 100000;

struct Collected {
    std::vector<SvgGradient> gradients;
    size_t stops = 0;
    // What went past a bound, when one did (the parse is stopped there).
    std::string tooMany;
    size_t tooManyLine = 0;
    // The first gradient of each id, for href and --id.
    std::unordered_map<std::string, size_t> byId;
    // Depth of the element stack, and that of the open gradient (0: none).
    int depth = 0;
    int gradientDepth = 0;
};

// The name without its namespace prefix ("svg:stop" is a stop).
std::string_view Local(const char* name)
{
    const std::string_view n = name;
    const size_t colon = n.rfind(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

void Start(void* data, const char* name, const char** attrs)
{
    Collected& c = *static_cast<Collected*>(data);
    ++c.depth;
    const std::string_view local = Local(name);
    if (local == "linearGradient" || local == "radialGradient") {
        SvgGradient g{std::string(), std::string(local), std::string(), 0, {}};
        for (size_t i = 0; attrs[i]; i += 2) {
            const std::string_view attr = Local(attrs[i]);
            if (attr == "id")
                g.id = attrs[i + 1];
            else if (attr == "href")
                g.href = attrs[i + 1];
        }
        c.byId.emplace(g.id, c.gradients.size());
        c.gradients.push_back(std::move(g));
        c.gradientDepth = c.depth;
    } else if (local == "stop" && c.gradientDepth != 0 && c.depth == c.gradientDepth + 1) {
        SvgStop stop;
        for (size_t i = 0; attrs[i]; i += 2) {
            const std::string_view attr = Local(attrs[i]);
            const char* value = attrs[i + 1];
            if (attr == "offset")
                stop.offset = value, stop.hasOffset = true;
            else if (attr == "stop-color")
                stop.colour = value, stop.hasColour = true;
            else if (attr == "stop-opacity")
                stop.opacity = value, stop.hasOpacity = true;
            else if (attr == "style")
                stop.style = value, stop.hasStyle = true;
        }
        c.gradients.back().stops.push_back(std::move(stop));
    }
}

// Compares before counting down, because the depth still includes the element being closed. With a
// gradient at depth 3, closing its stop at depth 4 leaves it open, and closing the gradient itself
// clears the mark.
void End(void* data, const char*)
{
    Collected& c = *static_cast<Collected*>(data);
    if (c.depth == c.gradientDepth)
        c.gradientDepth = 0;
    --c.depth;
}

// Each handler call records the line it was called at: expat knows it only
// while parsing, so the start handler below wraps the one above.
struct Parse {
    // ReadSvg creates and frees the parser; the handlers only ask it for the current line.
    XML_Parser parser;
    Collected collected;
};

void StartAt(void* data, const char* name, const char** attrs)
{
    Parse& p = *static_cast<Parse*>(data);
    const size_t line = XML_GetCurrentLineNumber(p.parser);
    const size_t gradients = p.collected.gradients.size();
    const size_t stops = gradients ? p.collected.gradients.back().stops.size() : 0;
    Start(&p.collected, name, attrs);
    if (p.collected.gradients.size() != gradients)
        p.collected.gradients.back().line = line;
    else if (gradients && p.collected.gradients.back().stops.size() != stops) {
        p.collected.gradients.back().stops.back().line = line;
        ++p.collected.stops;
    }
    if (p.collected.gradients.size() > MAX_GRADIENTS || p.collected.stops > MAX_STOPS) {
        p.collected.tooMany = "more than " +
                              (p.collected.stops > MAX_STOPS
                                   ? std::to_string(MAX_STOPS) + " stops"
                                   : std::to_string(MAX_GRADIENTS) + " gradients");
        p.collected.tooManyLine = line;
        XML_StopParser(p.parser, XML_FALSE);
    }
}

void EndAt(void* data, const char* name)
{
    End(&static_cast<Parse*>(data)->collected, name);
}

// The value of a property set in style="a: b; c: d" or as an attribute;
// the style wins, as it does when SVG is drawn.
std::string Property(const SvgStop& stop, const std::string& name, bool has,
                     const std::string& attribute, const std::string& otherwise)
{
    std::string_view value = has ? attribute : otherwise;
    if (stop.hasStyle) {
        const std::string_view style = stop.style;
        for (size_t from = 0; from <= style.size();) {
            size_t semi = style.find(';', from);
            if (semi == std::string_view::npos)
                semi = style.size();
            const std::string_view decl = style.substr(from, semi - from);
            const size_t colon = decl.find(':');
            if (colon != std::string_view::npos && Lower(Trimmed(decl.substr(0, colon))) == name)
                value = Trimmed(decl.substr(colon + 1));
            from = semi + 1;
        }
    }
    return std::string(Trimmed(value));
}

// A number or a percentage.
bool Fraction(std::string_view text, double& out)
{
    const bool percent = !text.empty() && text.back() == '%';
    if (!ParseNumber(percent ? text.substr(0, text.size() - 1) : text, out))
        return false;
    if (percent)
        out /= 100.0;
    return true;
}


// Every gradient of the file with its stops, in one pass of the parser.
Collected Collect(const std::string& text, const std::string& file)
{
    Parse p;
    p.parser = XML_ParserCreate(nullptr);
    if (!p.parser)
        throw FormatError(file + ": out of memory for the XML parser");
    XML_SetUserData(p.parser, &p);
    XML_SetElementHandler(p.parser, StartAt, EndAt);
    // Pieces below INT_MAX each, as expat takes them.
    const size_t piece = 1 << 20;
    bool ok = true;
    for (size_t at = 0; ok && at <= text.size(); at += piece) {
        const size_t n = std::min(piece, text.size() - at);
        const bool last = at + n >= text.size();
        ok = XML_Parse(p.parser, text.data() + at, static_cast<int>(n), last) != XML_STATUS_ERROR;
        if (last)
            break;
    }
    if (!p.collected.tooMany.empty()) {
        XML_ParserFree(p.parser);
        throw FormatError(At(file, p.collected.tooManyLine - 1) + p.collected.tooMany);
    }
    if (!ok) {
        const std::string message = At(file, XML_GetCurrentLineNumber(p.parser) - 1) +
                                    "not well-formed XML: " +
                                    XML_ErrorString(XML_GetErrorCode(p.parser));
        XML_ParserFree(p.parser);
        throw FormatError(message);
    }
    XML_ParserFree(p.parser);
    return std::move(p.collected);
}

// The gradient asked for (by id, else the first), and the one along its
// href chain whose stops it takes: the first that has any.
const SvgGradient& Resolved(const Collected& c, const std::string& file, const std::string& id)
{
    const std::vector<SvgGradient>& all = c.gradients;
    const SvgGradient* g = nullptr;
    if (id.empty() && !all.empty())
        g = &all.front();
    else if (!id.empty() && c.byId.count(id))
        g = &all[c.byId.at(id)];
    if (!g)
        throw FormatError(file + (id.empty() ? ": no linearGradient or radialGradient element"
                                             : ": no gradient with id " + Quoted(id)));
    const std::string named = g->kind + (g->id.empty() ? "" : " " + Quoted(g->id)) + " (line " +
                              std::to_string(g->line) + ")";
    const SvgGradient* from = g;
    for (size_t steps = 0; from->stops.empty(); ++steps) {
        if (from->href.empty())
            throw FormatError(file + ": " + named + " has no stops");
        if (from->href[0] != '#' || steps > all.size())
            throw FormatError(file + ": " + named + ": href " + Quoted(from->href) +
                              (steps > all.size() ? " leads round in a circle"
                                                  : " does not name an element of this file"));
        const auto next = c.byId.find(from->href.substr(1));
        if (next == c.byId.end())
            throw FormatError(file + ": " + named + ": href " + Quoted(from->href) +
                              " names no gradient of this file");
        from = &all[next->second];
    }
    return *from;
}

// The stops as SVG draws them: offsets clamped to 0-1 and never below an
// earlier one, the colour and opacity from style or attributes.
Source StopsOf(const SvgGradient& from, const std::string& file)
{
    std::vector<std::string> notes;
    std::vector<Stop> stops;
    std::vector<std::string> names;
    double last = 0.0;
    for (size_t i = 0; i < from.stops.size(); ++i) {
        const SvgStop& s = from.stops[i];
        const std::string where =
            "stop " + std::to_string(i + 1) + " (line " + std::to_string(s.line) + ")";
        const std::string at = At(file, s.line - 1) + "stop " + std::to_string(i + 1) + ": ";
        double offset = 0.0;
        if (s.hasOffset && !Fraction(Trimmed(s.offset), offset))
            throw FormatError(at + "offset " + Quoted(s.offset) +
                              " is not a number or a percentage");
        offset = offset < 0.0 ? 0.0 : offset > 1.0 ? 1.0 : offset;
        if (offset < last)
            offset = last;
        last = offset;
        CssColour colour;
        std::string why;
        const std::string colourText = Property(s, "stop-color", s.hasColour, s.colour, "black");
        if (!ParseCssColour(colourText, colour, why))
            throw FormatError(at + "stop-color: " + why);
        double opacity = 1.0;
        const std::string opacityText =
            Property(s, "stop-opacity", s.hasOpacity, s.opacity, "1");
        if (!Fraction(opacityText, opacity))
            throw FormatError(at + "stop-opacity " + Quoted(opacityText) + " is not a number");
        if (colour.alpha * opacity != 1.0)
            NoteOnce(notes, "opacity other than 1 dropped", " (first at " + where + ")");
        if (colour.mapped)
            NoteOnce(notes, "colours outside sRGB mapped into it as style sheets map them",
                     " (first at " + where + ")");
        stops.push_back(Stop{offset, Clipped(colour.rgb, where, notes)});
        names.push_back(where);
    }
    Source out = FromStops(stops, names);
    out.notes = notes;
    return out;
}

} // namespace

Source ReadSvg(const std::string& text, const std::string& file, const std::string& id)
{
    const Collected collected = Collect(text, file);
    return StopsOf(Resolved(collected, file, id), file);
}

} // namespace sombril::formats
