// SVG read with expat: the gradients and their stops are collected in one
// pass, then the one asked for is resolved through its href.
#include <expat.h>

#include <map>

#include "formats/csscolour.h"
#include "formats/svg.h"
#include "formats/words.h"

namespace sombril::formats {

const bool SVG_READABLE = true;

namespace {

struct SvgStop {
    std::map<std::string, std::string> attrs;
    size_t line;
};

struct SvgGradient {
    std::string id, kind, href;
    size_t line;
    std::vector<SvgStop> stops;
};

struct Collected {
    std::vector<SvgGradient> gradients;
    // Depth of the element stack, and that of the open gradient (0: none).
    int depth = 0;
    int gradientDepth = 0;
};

// The name without its namespace prefix ("svg:stop" is a stop).
std::string Local(const char* name)
{
    const std::string n = name;
    const size_t colon = n.rfind(':');
    return colon == std::string::npos ? n : n.substr(colon + 1);
}

void Start(void* data, const char* name, const char** attrs)
{
    Collected& c = *static_cast<Collected*>(data);
    ++c.depth;
    const std::string local = Local(name);
    std::map<std::string, std::string> a;
    for (size_t i = 0; attrs[i]; i += 2)
        a[Local(attrs[i])] = attrs[i + 1];
    if (local == "linearGradient" || local == "radialGradient") {
        c.gradients.push_back(SvgGradient{a["id"], local, a["href"], 0, {}});
        c.gradientDepth = c.depth;
    } else if (local == "stop" && c.gradientDepth != 0 && c.depth == c.gradientDepth + 1) {
        c.gradients.back().stops.push_back(SvgStop{a, 0});
    }
}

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
    else if (gradients && p.collected.gradients.back().stops.size() != stops)
        p.collected.gradients.back().stops.back().line = line;
}

void EndAt(void* data, const char* name)
{
    End(&static_cast<Parse*>(data)->collected, name);
}

// The value of a property set in style="a: b; c: d" or as an attribute;
// the style wins, as it does when SVG is drawn.
std::string Property(const SvgStop& stop, const std::string& name, const std::string& otherwise)
{
    std::string value = otherwise;
    const auto attr = stop.attrs.find(name);
    if (attr != stop.attrs.end())
        value = attr->second;
    const auto style = stop.attrs.find("style");
    if (style != stop.attrs.end()) {
        std::string s = style->second + ";";
        for (size_t from = 0, semi; (semi = s.find(';', from)) != std::string::npos;
             from = semi + 1) {
            const std::string decl = s.substr(from, semi - from);
            const size_t colon = decl.find(':');
            if (colon != std::string::npos && Lower(Trimmed(decl.substr(0, colon))) == name)
                value = Trimmed(decl.substr(colon + 1));
        }
    }
    return Trimmed(value);
}

// A number or a percentage.
bool Fraction(const std::string& text, double& out)
{
    const bool percent = !text.empty() && text.back() == '%';
    if (!ParseNumber(percent ? text.substr(0, text.size() - 1) : text, out))
        return false;
    if (percent)
        out /= 100.0;
    return true;
}

} // namespace

Source ReadSvg(const std::string& text, const std::string& file, const std::string& id)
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
    if (!ok) {
        const std::string message = At(file, XML_GetCurrentLineNumber(p.parser) - 1) +
                                    "not well-formed XML: " +
                                    XML_ErrorString(XML_GetErrorCode(p.parser));
        XML_ParserFree(p.parser);
        throw FormatError(message);
    }
    XML_ParserFree(p.parser);

    const std::vector<SvgGradient>& all = p.collected.gradients;
    const SvgGradient* g = nullptr;
    for (const SvgGradient& x : all)
        if (!g && (id.empty() || x.id == id))
            g = &x;
    if (!g)
        throw FormatError(file + (id.empty() ? ": no linearGradient or radialGradient element"
                                             : ": no gradient with id " + Quoted(id)));
    const std::string named = g->kind + (g->id.empty() ? "" : " " + Quoted(g->id)) + " (line " +
                              std::to_string(g->line) + ")";
    // Stops come from the first gradient along the href chain that has any.
    const SvgGradient* from = g;
    for (size_t steps = 0; from->stops.empty(); ++steps) {
        if (from->href.empty())
            throw FormatError(file + ": " + named + " has no stops");
        if (from->href[0] != '#' || steps > all.size())
            throw FormatError(file + ": " + named + ": href " + Quoted(from->href) +
                              (steps > all.size() ? " leads round in a circle"
                                                  : " does not name an element of this file"));
        const SvgGradient* next = nullptr;
        for (const SvgGradient& x : all)
            if (!next && x.id == from->href.substr(1))
                next = &x;
        if (!next)
            throw FormatError(file + ": " + named + ": href " + Quoted(from->href) +
                              " names no gradient of this file");
        from = next;
    }

    Source src;
    std::vector<Stop> stops;
    std::vector<std::string> names;
    double last = 0.0;
    bool alphaDropped = false;
    for (size_t i = 0; i < from->stops.size(); ++i) {
        const SvgStop& s = from->stops[i];
        const std::string where =
            "stop " + std::to_string(i + 1) + " (line " + std::to_string(s.line) + ")";
        const std::string at = At(file, s.line - 1) + "stop " + std::to_string(i + 1) + ": ";
        double offset = 0.0;
        const auto o = s.attrs.find("offset");
        if (o != s.attrs.end() && !Fraction(Trimmed(o->second), offset))
            throw FormatError(at + "offset " + Quoted(o->second) +
                              " is not a number or a percentage");
        // Offsets lie in 0-1 and never below an earlier one.
        offset = offset < 0.0 ? 0.0 : offset > 1.0 ? 1.0 : offset;
        if (offset < last)
            offset = last;
        last = offset;
        CssColour colour;
        std::string why;
        const std::string colourText = Property(s, "stop-color", "black");
        if (!ParseCssColour(colourText, colour, why))
            throw FormatError(at + "stop-color: " + why);
        double opacity = 1.0;
        const std::string opacityText = Property(s, "stop-opacity", "1");
        if (!Fraction(opacityText, opacity))
            throw FormatError(at + "stop-opacity " + Quoted(opacityText) + " is not a number");
        if ((colour.alpha * opacity != 1.0) && !alphaDropped) {
            src.notes.push_back("opacity other than 1 dropped (first at " + where + ")");
            alphaDropped = true;
        }
        stops.push_back(Stop{offset, Clipped(colour.rgb, where, src.notes)});
        names.push_back(where);
    }
    Source out = FromStops(stops, names);
    out.notes = src.notes;
    return out;
}

} // namespace sombril::formats
