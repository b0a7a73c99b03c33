#include "formats/cpt.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "formats/format.h"
#include "formats/table.h"
#include "formats/words.h"
#include "formats/x11names.h"

namespace sombril::formats {

namespace {

// More slices than any table holds in earnest.
const size_t MAX_SLICES = 100000;

enum class Model { Rgb, Hsv };

// A slice's end colour as the file gives it.
struct Given {
    Rgb rgb;
    bool hsv = false; // given as H S V: hsvValue holds it as written
    Hsv hsvValue{0.0, 0.0, 0.0};
    bool clipped = false; // saturation or value outside 0-1, taken to the nearest end
};

struct Slice {
    double z0, z1;
    Given c0, c1;
    // Counted from 0; 1 is added where it is put into text.
    size_t line;
};

// "# COLOR_MODEL = HSV" and its variants ("+HSV", no blanks, any case): the
// model it names, or the one in force when the comment says none.
Model ModelOf(std::string_view comment, Model current, const std::string& file, size_t line)
{
    std::string squeezed;
    for (char c : comment)
        if (c != ' ' && c != '\t')
            squeezed += c;
    squeezed = Lower(squeezed);
    if (!StartsWith(squeezed, "color_model="))
        return current;
    std::string_view model = std::string_view(squeezed).substr(12);
    if (StartsWith(model, "+"))
        model.remove_prefix(1);
    if (model == "rgb")
        return Model::Rgb;
    if (model == "hsv")
        return Model::Hsv;
    throw FormatError(At(file, line) + "colour model " + Quoted(model) + " is not RGB or HSV");
}

// Splits "a/b/c" (or "a-b-c", a leading minus kept with its number) into
// its parts.
// At most four parts of a word, held in place; more counts as five.
struct PartList {
    std::string_view part[4];
    size_t n = 0;
    size_t size() const { return n; }
};

PartList Parts(std::string_view word, char sep)
{
    PartList parts;
    size_t from = 0;
    for (size_t at; (at = word.find(sep, from == 0 ? 1 : from)) != std::string_view::npos;
         from = at + 1) {
        if (parts.n == 4)
            return PartList{{}, 5};
        parts.part[parts.n++] = word.substr(from, at - from);
    }
    if (parts.n == 4)
        return PartList{{}, 5};
    parts.part[parts.n++] = word.substr(from);
    return parts;
}

bool Numbers(const std::string_view* words, size_t n, double* v)
{
    for (size_t k = 0; k < n; ++k)
        if (!ParseNumber(words[k], v[k]))
            return false;
    return true;
}

// H S V numbers as a colour: hue 0-360 as the plain number it is (360 is a
// whole turn: blended from 0 it passes every hue), saturation and value 0-1.
bool FromHsvNumbers(const double* v, Given& out)
{
    if (!(v[0] >= 0.0 && v[0] <= 360.0))
        return false;
    auto unit = [&](double x) {
        const double c = x < 0.0 ? 0.0 : x > 1.0 ? 1.0 : x;
        out.clipped = out.clipped || c != x;
        return c;
    };
    out.hsv = true;
    out.hsvValue = Hsv{v[0] / 360.0, unit(v[1]), unit(v[2])};
    out.rgb = FromHsv(out.hsvValue);
    return true;
}

// One word that is a whole colour: a name (the X11 names), #rrggbb, R/G/B,
// C/M/Y/K (percentages), H-S-V, or a single grey 0-255. In an HSV table a
// single number is no colour: its colours are H S V.
bool OneWordColour(std::string_view word, Model model, Given& out)
{
    double v[4];
    if (StartsWith(word, "#")) {
        unsigned packed = 0;
        if (word.size() != 7)
            return false;
        for (char c : word.substr(1)) {
            const int d = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (d < 0)
                return false;
            packed = packed * 16 + static_cast<unsigned>(d);
        }
        out.rgb = Rgb{(packed >> 16) / 255.0, ((packed >> 8) & 0xff) / 255.0, (packed & 0xff) / 255.0};
        return true;
    }
    if (word.find('/') != std::string_view::npos) {
        const PartList p = Parts(word, '/');
        if ((p.size() != 3 && p.size() != 4) || !Numbers(p.part, p.n, v))
            return false;
        if (p.size() == 3) {
            out.rgb = Rgb{v[0] / 255.0, v[1] / 255.0, v[2] / 255.0};
        } else {
            // No under-colour removal: each channel 1 - C - K.
            auto channel = [&](double c) {
                const double x = 1.0 - c / 100.0 - v[3] / 100.0;
                return x < 0.0 ? 0.0 : x;
            };
            out.rgb = Rgb{channel(v[0]), channel(v[1]), channel(v[2])};
        }
        return true;
    }
    if (word.find('-', 1) != std::string_view::npos) {
        const PartList p = Parts(word, '-');
        return p.size() == 3 && Numbers(p.part, p.n, v) && FromHsvNumbers(v, out);
    }
    if (ParseNumber(word, v[0])) {
        if (model == Model::Hsv)
            return false;
        out.rgb = Rgb{v[0] / 255.0, v[0] / 255.0, v[0] / 255.0};
        return true;
    }
    unsigned packed;
    if (!X11Colour(Lower(word), packed))
        return false;
    out.rgb = Rgb{(packed >> 16) / 255.0, ((packed >> 8) & 0xff) / 255.0, (packed & 0xff) / 255.0};
    return true;
}

// A colour at w[i], i moved past it: one word, or three numbers (R G B, or
// H S V in an HSV table). A number that starts a line of four words is a
// single grey (z grey z grey); otherwise a number starts three.
bool ColourAt(const std::vector<std::string_view>& w, size_t& i, Model model, Given& out)
{
    if (i >= w.size())
        return false;
    double v[3];
    const bool number = ParseNumber(w[i], v[0]);
    if (!number || (w.size() == 4 && model == Model::Rgb)) {
        if (!OneWordColour(w[i], model, out))
            return false;
        ++i;
        return true;
    }
    if (i + 3 > w.size() || !Numbers(&w[i], 3, v))
        return false;
    i += 3;
    if (model == Model::Hsv)
        return FromHsvNumbers(v, out);
    out.rgb = Rgb{v[0] / 255.0, v[1] / 255.0, v[2] / 255.0};
    return true;
}

const char* ColourForms(Model model)
{
    return model == Model::Hsv ? " (H S V, H-S-V, a name, #rrggbb, R/G/B or C/M/Y/K)"
                               : " (R G B, a grey, a name, #rrggbb, R/G/B, H-S-V or C/M/Y/K)";
}

// A slice line: "z0 colour z1 colour", an annotation letter (L, U, B) at
// the end allowed. Transparency ("red@50") is dropped with a note.
Slice ParseSlice(std::vector<std::string_view>& w, size_t n, Model model, const std::string& file,
                 std::vector<std::string>& notes)
{
    if (w.size() > 1 && (w.back() == "L" || w.back() == "U" || w.back() == "B"))
        w.pop_back();
    for (std::string_view& word : w) {
        const size_t at = word.find('@');
        if (at != std::string_view::npos && at > 0) {
            NoteOnce(notes, "transparency dropped", " (first at line " + std::to_string(n + 1) + ")");
            word = word.substr(0, at);
        }
    }
    Slice s{0.0, 0.0, {}, {}, n};
    size_t i = 1;
    if (!ParseNumber(w[0], s.z0))
        throw FormatError(At(file, n) + Quoted(w[0]) + " is not a z value");
    if (!ColourAt(w, i, model, s.c0))
        throw FormatError(At(file, n) + "expected a colour after z " + Quoted(w[0]) +
                          ColourForms(model));
    if (i >= w.size() || !ParseNumber(w[i], s.z1))
        throw FormatError(At(file, n) + "expected the slice's second z value");
    const std::string_view z1 = w[i++];
    if (!ColourAt(w, i, model, s.c1))
        throw FormatError(At(file, n) + "expected a colour after z " + Quoted(z1) +
                          ColourForms(model));
    if (i != w.size())
        throw FormatError(At(file, n) + "more than two z values and their colours");
    if (!(s.z1 >= s.z0))
        throw FormatError(At(file, n) + "the slice ends (z " + Quoted(z1) +
                          ") below where it starts (z " + Quoted(w[0]) + ")");
    return s;
}

// Where a comment starts: at a "#" that is not a colour's #rrggbb.
size_t CommentAt(std::string_view line)
{
    for (size_t at = line.find('#'); at != std::string_view::npos; at = line.find('#', at + 1)) {
        size_t end = at + 1;
        while (end < line.size() && std::isxdigit(static_cast<unsigned char>(line[end])))
            ++end;
        const bool colour = end - at == 7 && (end == line.size() || line[end] == ' ' ||
                                             line[end] == '\t' || line[end] == '@') &&
                            at > 0 && (line[at - 1] == ' ' || line[at - 1] == '\t');
        if (!colour)
            return at;
    }
    return std::string_view::npos;
}

// The slices in order, each starting where the one before ends, as
// segments over their own z (made in place: the segments are the one copy
// of the table that the reader holds). The HSV ends are kept for a table
// that turns out to be in HSV.
// given[i] tells which ends of slice i were written as H S V (1 the
// first, 2 the second).
void ReadSlices(const std::string& text, const std::string& file, Model& model, Source& src,
                std::vector<unsigned char>& given)
{
    // At most one slice a line: room for them all at once, no regrowth.
    const size_t most =
        std::min(MAX_SLICES, static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    src.segments.reserve(most);
    given.reserve(most);
    LineReader lines(text);
    for (std::string_view line; lines.Next(line);) {
        const size_t n = lines.Index();
        const size_t hash = CommentAt(line);
        if (hash != std::string_view::npos) {
            model = ModelOf(line.substr(hash + 1), model, file, n);
            line = line.substr(0, hash);
        }
        // A label after ";" belongs to the annotation.
        line = line.substr(0, line.find(';'));
        std::vector<std::string_view> w = SplitWords(line);
        if (w.empty())
            continue;
        if (w[0] == "B" || w[0] == "F" || w[0] == "N") {
            NoteOnce(src.notes, "B, F and N lines (the colours outside the range) ignored", "");
            continue;
        }
        Slice s = ParseSlice(w, n, model, file, src.notes);
        if (!src.segments.empty() && s.z0 != src.segments.back().right)
            throw FormatError(At(file, n) + "the slice starts at z " + Quoted(w[0]) +
                              ", not where the slice before ends");
        if (src.segments.size() == MAX_SLICES)
            throw FormatError(At(file, n) + "more than " + std::to_string(MAX_SLICES) + " slices");
        std::string where = "line " + std::to_string(n + 1);
        if (s.c0.clipped || s.c1.clipped)
            NoteOnce(src.notes, "colours outside 0-1 clipped", " (first at " + where + ")");
        Segment seg{s.z0, s.z0, s.z1, Clipped(s.c0.rgb, where, src.notes),
                    Clipped(s.c1.rgb, where, src.notes), Blend::Linear, Colouring::Rgb,
                    std::move(where)};
        seg.ha = s.c0.hsvValue;
        seg.hb = s.c1.hsvValue;
        given.push_back(static_cast<unsigned char>((s.c0.hsv ? 1 : 0) | (s.c1.hsv ? 2 : 0)));
        src.segments.push_back(std::move(seg));
    }
}

} // namespace

Source ReadCpt(const std::string& text, const std::string& file)
{
    Source src;
    src.coversRange = true;
    Model model = Model::Rgb;
    std::vector<unsigned char> given;
    ReadSlices(text, file, model, src, given);
    if (src.segments.empty())
        throw FormatError(file + ": no slices (lines \"z0 R G B z1 R G B\")");
    // z normalised over the range to 0-1; a span beyond what a double holds
    // (-1e308 to 1e308) would make every t 0.
    const double lo = src.segments.front().left, hi = src.segments.back().right, span = hi - lo;
    if (!(span > 0.0))
        throw FormatError(file + ": the slices span no range of z");
    if (!std::isfinite(span))
        throw FormatError(file + ": the slices' range of z (" + Printed("%g", lo) + " to " +
                          Printed("%g", hi) + ") is wider than a number holds");
    for (size_t i = 0; i < src.segments.size(); ++i) {
        Segment& seg = src.segments[i];
        const double t0 = (seg.left - lo) / span, t1 = (seg.right - lo) / span;
        seg.left = t0;
        seg.middle = t0 + (t1 - t0) / 2.0;
        seg.right = t1;
        // A table in HSV blends each of hue, saturation and value straight
        // from one end to the other, as numbers: the ends as given, or the
        // HSV form of those given otherwise.
        if (model == Model::Hsv) {
            seg.colouring = Colouring::HsvDirect;
            seg.hsvGiven = true;
            if (!(given[i] & 1))
                seg.ha = ToHsv(seg.a);
            if (!(given[i] & 2))
                seg.hb = ToHsv(seg.b);
        } else {
            seg.hsvGiven = false;
        }
    }
    return src;
}

std::string WriteCpt(const std::vector<GradientKey>& keys)
{
    std::string out = "# COLOR_MODEL = RGB\n";
    const std::vector<PaddedEnd> ends = PaddedEnds(keys);
    // Each pair of neighbouring ends makes one line, so ends at 0, 100 and 300 give the slices
    // 0-100 and 100-300. An inner end is written twice, closing one slice and opening the next,
    // which is the joining ReadCpt insists on. Fewer than two ends leave just the header.
    for (size_t i = 1; i < ends.size(); ++i) {
        const GradientKey& a = *ends[i - 1].key;
        const GradientKey& b = *ends[i].key;
        out += Printed("%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n", ends[i - 1].pos, a.r, a.g, a.b,
                       ends[i].pos, b.r, b.g, b.b);
    }
    return out;
}

namespace {

Source Read(const std::string& text, const std::string& file, const ReadOptions&)
{
    return ReadCpt(text, file);
}

std::string Write(const std::vector<GradientKey>& keys, const std::string&)
{
    return WriteCpt(keys);
}

// A colour model comment, or a first slice line: a z value and more words
// than the text form's four whole numbers.
bool Recognised(const std::string& head)
{
    LineReader lines(Head(head));
    for (std::string_view line; lines.Next(line);) {
        const size_t hash = CommentAt(line);
        if (hash != std::string_view::npos &&
            Lower(line).find("color_model", hash) != std::string::npos)
            return true;
        const std::vector<std::string_view> w = SplitWords(line.substr(0, hash));
        if (w.empty())
            continue;
        double z;
        long whole;
        bool allWhole = w.size() == 4;
        for (std::string_view word : w)
            allWhole = allWhole && ParseInteger(word, whole);
        return ParseNumber(w[0], z) && w.size() >= 4 && !allWhole;
    }
    return false;
}

} // namespace

extern const Format cpt_FORMAT = {
    "cpt", {"cpt"}, "colour palette tables as GMT keeps them", Read, nullptr, Write, false,
    false, false, nullptr, Recognised};

} // namespace sombril::formats
