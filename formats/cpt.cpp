#include "formats/cpt.h"

#include "formats/format.h"
#include "formats/table.h"
#include "formats/words.h"

namespace sombril::formats {

namespace {

// More slices than any table holds in earnest.
const size_t MAX_SLICES = 100000;

struct Slice {
    double z0, z1;
    Rgb c0, c1;
    size_t line;
};

// A colour at w[i]: three words, or one word "R/G/B" (HSV also "H-S-V");
// i moves past it. RGB channels are 0-255; HSV gives hue 0-360,
// saturation and value 0-1.
bool Colour(const std::vector<std::string>& w, size_t& i, bool hsv, Rgb& out)
{
    if (i >= w.size())
        return false;
    std::vector<std::string> parts;
    const std::string& word = w[i];
    const char sep = word.find('/') != std::string::npos ? '/'
                     : (hsv && word.find('-', 1) != std::string::npos) ? '-'
                                                                      : 0;
    if (sep) {
        size_t from = 0;
        for (size_t at; (at = word.find(sep, from == 0 ? 1 : from)) != std::string::npos;
             from = at + 1)
            parts.push_back(word.substr(from, at - from));
        parts.push_back(word.substr(from));
        ++i;
    } else {
        for (size_t k = 0; k < 3 && i < w.size(); ++k)
            parts.push_back(w[i++]);
    }
    double v[3];
    if (parts.size() != 3)
        return false;
    for (int k = 0; k < 3; ++k)
        if (!ParseNumber(parts[k], v[k]))
            return false;
    if (hsv) {
        if (!(v[0] >= 0.0 && v[0] <= 360.0))
            return false;
        out = FromHsv(Hsv{v[0] == 360.0 ? 0.0 : v[0] / 360.0, v[1], v[2]});
    } else {
        out = Rgb{v[0] / 255.0, v[1] / 255.0, v[2] / 255.0};
    }
    return true;
}

} // namespace

Source ReadCpt(const std::string& text, const std::string& file)
{
    const std::vector<std::string> lines = SplitLines(text);
    bool hsv = false;
    bool otherNoted = false;
    std::vector<Slice> slices;
    Source src;
    src.coversRange = true;
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string line = lines[n];
        const size_t hash = line.find('#');
        if (hash != std::string::npos) {
            // "# COLOR_MODEL = HSV" and its variants ("+HSV", no blanks).
            std::string comment;
            for (char c : line.substr(hash + 1))
                if (c != ' ' && c != '\t')
                    comment += c;
            comment = Lower(comment);
            if (comment.rfind("color_model=", 0) == 0) {
                std::string model = comment.substr(12);
                if (!model.empty() && model[0] == '+')
                    model.erase(0, 1);
                if (model == "rgb")
                    hsv = false;
                else if (model == "hsv")
                    hsv = true;
                else
                    throw FormatError(At(file, n) + "colour model " + Quoted(model) +
                                      " is not RGB or HSV");
            }
            line = line.substr(0, hash);
        }
        // A label after ";" belongs to the annotation.
        const size_t semicolon = line.find(';');
        if (semicolon != std::string::npos)
            line = line.substr(0, semicolon);
        std::vector<std::string> w = SplitWords(line);
        if (w.empty())
            continue;
        if (w[0] == "B" || w[0] == "F" || w[0] == "N") {
            if (!otherNoted)
                src.notes.push_back("B, F and N lines (the colours outside the range) ignored");
            otherNoted = true;
            continue;
        }
        // An annotation letter may end the line.
        if (w.back() == "L" || w.back() == "U" || w.back() == "B")
            w.pop_back();
        Slice s{0.0, 0.0, {}, {}, n};
        size_t i = 1;
        if (!ParseNumber(w[0], s.z0))
            throw FormatError(At(file, n) + Quoted(w[0]) + " is not a z value");
        if (!Colour(w, i, hsv, s.c0))
            throw FormatError(At(file, n) + "expected a colour after z " + Quoted(w[0]) +
                              (hsv ? " (H S V or H-S-V)" : " (R G B or R/G/B)"));
        if (i >= w.size() || !ParseNumber(w[i], s.z1))
            throw FormatError(At(file, n) + "expected the slice's second z value");
        const std::string z1 = w[i];
        ++i;
        if (!Colour(w, i, hsv, s.c1))
            throw FormatError(At(file, n) + "expected a colour after z " + Quoted(w[i - 1]) +
                              (hsv ? " (H S V or H-S-V)" : " (R G B or R/G/B)"));
        if (i != w.size())
            throw FormatError(At(file, n) + "more than two z values and their colours");
        if (!(s.z1 >= s.z0))
            throw FormatError(At(file, n) + "the slice ends (z " + Quoted(z1) +
                              ") below where it starts (z " + Quoted(w[0]) + ")");
        if (!slices.empty() && s.z0 != slices.back().z1)
            throw FormatError(At(file, n) + "the slice starts at z " + Quoted(w[0]) +
                              ", not where the slice before ends");
        if (slices.size() == MAX_SLICES)
            throw FormatError(At(file, n) + "more than " + std::to_string(MAX_SLICES) +
                              " slices");
        const std::string where = "line " + std::to_string(n + 1);
        s.c0 = Clipped(s.c0, where, src.notes);
        s.c1 = Clipped(s.c1, where, src.notes);
        slices.push_back(s);
    }
    if (slices.empty())
        throw FormatError(file + ": no slices (lines \"z0 R G B z1 R G B\")");
    const double lo = slices.front().z0, hi = slices.back().z1;
    if (!(hi > lo))
        throw FormatError(file + ": the slices span no range of z");
    for (const Slice& s : slices) {
        const double t0 = (s.z0 - lo) / (hi - lo), t1 = (s.z1 - lo) / (hi - lo);
        // A table in HSV blends straight from one end's hue to the other's.
        src.segments.push_back(Segment{t0, t0 + (t1 - t0) / 2.0, t1, s.c0, s.c1, Blend::Linear,
                                       hsv ? Colouring::HsvDirect : Colouring::Rgb,
                                       "line " + std::to_string(s.line + 1)});
    }
    return src;
}

std::string WriteCpt(const std::vector<GradientKey>& keys)
{
    std::string out = "# COLOR_MODEL = RGB\n";
    const std::vector<PaddedEnd> ends = PaddedEnds(keys);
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
    const std::vector<std::string> lines = SplitLines(Head(head));
    for (const std::string& line : lines) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos && Lower(line).find("color_model", hash) != std::string::npos)
            return true;
        const std::vector<std::string> w = SplitWords(line.substr(0, hash));
        if (w.empty())
            continue;
        double z;
        long whole;
        bool allWhole = w.size() == 4;
        for (const std::string& word : w)
            allWhole = allWhole && ParseInteger(word, whole);
        return ParseNumber(w[0], z) && w.size() >= 4 && !allWhole;
    }
    return false;
}

} // namespace

extern const Format cpt_FORMAT = {
    "cpt", {"cpt"}, "colour palette tables as GMT keeps them", Read, nullptr, Write, false,
    false, nullptr, Recognised};

} // namespace sombril::formats
