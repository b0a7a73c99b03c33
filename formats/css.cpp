#include "formats/css.h"

#include <algorithm>

#include "formats/csscolour.h"
#include "formats/format.h"
#include "formats/table.h"
#include "formats/words.h"

namespace sombril::formats {

namespace {

// A piece of the text with the line it starts on.
struct Piece {
    std::string text;
    size_t line;
};

size_t LineOf(const std::string& text, size_t offset)
{
    return static_cast<size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
}

bool Blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The pieces of s (which starts on line) split at commas, or at blanks,
// outside parentheses; each with the line its first visible character is on.
std::vector<Piece> SplitTop(const std::string& s, size_t line, bool atBlanks)
{
    std::vector<Piece> out;
    std::string cur;
    size_t curLine = line;
    int depth = 0;
    auto flush = [&]() {
        if (!atBlanks || !Trimmed(cur).empty())
            out.push_back(Piece{std::string(Trimmed(cur)), curLine});
        cur.clear();
        curLine = line;
    };
    for (char c : s) {
        if (depth == 0 && (atBlanks ? Blank(c) : c == ',')) {
            flush();
        } else {
            if (Trimmed(cur).empty() && !Blank(c))
                curLine = line;
            cur += c;
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        }
        if (c == '\n')
            ++line;
    }
    flush();
    return out;
}

struct CssStop {
    CssColour colour;
    bool hasPos;
    double pos;
    std::string where;
};

// "0" or a percentage; anything else with a unit is a length.
bool Position(const std::string& word, double& t, std::string& why)
{
    if (word == "0" || word == "+0" || word == "-0") {
        t = 0.0;
        return true;
    }
    if (!word.empty() && word.back() == '%' &&
        ParseNumber(word.substr(0, word.size() - 1), t)) {
        t /= 100.0;
        return true;
    }
    double v;
    size_t unit = word.find_first_not_of("+-.0123456789eE");
    if (unit != std::string::npos && unit > 0 && ParseNumber(word.substr(0, unit), v))
        why = "position " + Quoted(word) + " is a length; only percentages are taken";
    else
        why = Quoted(word) + " is not a position";
    return false;
}

} // namespace

Source ReadCss(const std::string& text, const std::string& file)
{
    const std::string lower = Lower(text);
    static const char* const kinds[] = {"repeating-linear-gradient(", "repeating-radial-gradient(",
                                        "linear-gradient(", "radial-gradient("};
    size_t start = std::string::npos;
    std::string kind;
    for (const char* k : kinds) {
        const size_t at = lower.find(k);
        // The first gradient in the text; at one place the repeating form's
        // longer name is found first.
        if (at != std::string::npos && (start == std::string::npos || at < start)) {
            start = at;
            kind = k;
        }
    }
    if (start == std::string::npos)
        throw FormatError(file + ": no linear-gradient(), radial-gradient() or repeating- form "
                                 "found");
    const size_t open = start + kind.size();
    int depth = 1;
    size_t close = open;
    for (; close < text.size() && depth > 0; ++close)
        depth += text[close] == '(' ? 1 : text[close] == ')' ? -1 : 0;
    if (depth > 0)
        throw FormatError(At(file, LineOf(text, start)) + kind + " has no closing parenthesis");
    const bool repeating = kind.rfind("repeating-", 0) == 0;
    kind.pop_back();

    std::vector<Piece> args =
        SplitTop(text.substr(open, close - 1 - open), LineOf(text, open), false);
    std::vector<CssStop> stops;
    Source src;
    bool alphaDropped = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const Piece& arg = args[i];
        const std::string where = "colour stop " + std::to_string(stops.size() + 1);
        const std::string at = At(file, arg.line) + kind + "(): ";
        const std::vector<Piece> words = SplitTop(arg.text, arg.line, true);
        if (words.empty())
            throw FormatError(at + "an empty argument");
        CssStop stop{{}, false, 0.0, where + " (line " + std::to_string(arg.line + 1) + ")"};
        std::string why;
        if (!ParseCssColour(words[0].text, stop.colour, why)) {
            double t;
            std::string ignored;
            if (Position(words[0].text, t, ignored))
                throw FormatError(at + "a position without a colour (a colour hint) is not "
                                       "taken; give each position its colour");
            // The first argument may say the direction or the shape.
            if (i == 0)
                continue;
            throw FormatError(at + where + ": " + why);
        }
        if (words.size() > 3)
            throw FormatError(at + where + " has more than a colour and two positions");
        if (stop.colour.alpha != 1.0 && !alphaDropped) {
            src.notes.push_back("opacity other than 1 dropped (first at " + stop.where + ")");
            alphaDropped = true;
        }
        stop.colour.rgb = Clipped(stop.colour.rgb, stop.where, src.notes);
        for (size_t w = 1; w < words.size(); ++w) {
            if (!Position(words[w].text, stop.pos, why))
                throw FormatError(at + where + ": " + why);
            stop.hasPos = true;
            // A second position is a second stop of the same colour.
            if (w == 1 && words.size() == 3)
                stops.push_back(stop);
        }
        stops.push_back(stop);
    }
    // Style sheets ask for two stops; one is taken as the plain colour it
    // means, which is also how a table of one key is written.
    if (stops.empty())
        throw FormatError(At(file, LineOf(text, start)) + kind + "() has no colour stops");

    // Positions as style sheets fix them up: the ends default to 0% and
    // 100%, a position below an earlier one is raised to it, and the stops
    // without one are spread evenly between their neighbours.
    if (!stops.front().hasPos)
        stops.front() = CssStop{stops.front().colour, true, 0.0, stops.front().where};
    if (!stops.back().hasPos)
        stops.back() = CssStop{stops.back().colour, true, 1.0, stops.back().where};
    double most = stops.front().pos;
    for (CssStop& s : stops)
        if (s.hasPos) {
            s.pos = std::max(s.pos, most);
            most = s.pos;
        }
    for (size_t i = 1; i < stops.size(); ++i) {
        if (stops[i].hasPos)
            continue;
        size_t j = i;
        while (!stops[j].hasPos)
            ++j;
        const double a = stops[i - 1].pos, b = stops[j].pos;
        for (size_t k = i; k < j; ++k) {
            stops[k].pos = a + (b - a) * static_cast<double>(k - i + 1) / static_cast<double>(j - i + 1);
            stops[k].hasPos = true;
        }
    }
    if (repeating) {
        const double a = stops.front().pos, b = stops.back().pos;
        if (!(b > a))
            throw FormatError(At(file, LineOf(text, start)) + kind +
                              "(): the repeated stops span no length");
        for (CssStop& s : stops)
            s.pos = (s.pos - a) / (b - a);
        src.notes.push_back("one period of the repeating gradient, stretched over 0-1");
    }
    std::vector<Stop> plain;
    std::vector<std::string> names;
    for (const CssStop& s : stops) {
        plain.push_back(Stop{s.pos, s.colour.rgb});
        names.push_back(s.where);
    }
    Source out = FromStops(plain, names);
    out.notes = src.notes;
    return out;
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

Source Read(const std::string& text, const std::string& file, const ReadOptions&)
{
    return ReadCss(text, file);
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
    "css", {"css"}, "style-sheet gradients", Read, nullptr, Write, false, false, nullptr,
    Recognised};

} // namespace sombril::formats
