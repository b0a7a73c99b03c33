/*
 * Turns segment text into a Source and gradient keys back into segment text. Reading checks the
 * header, takes the segment count, then parses exactly that many lines, adding each segment to the
 * Source before the next is parsed, because a segment must start where the last one ended. What
 * cannot be kept is noted in the Source; malformed input throws FormatError. The table entry at
 * the end hands the reader, the writer and the header test to the registry.
 */
#include "formats/ggr.h"

#include <cstring>

#include "formats/format.h"
#include "formats/table.h"
#include "formats/words.h"

namespace sombril::formats {

namespace {

const char* const HEADER = "GIMP Gradient";
// More segments than any file holds in earnest; a larger count is refused
// before anything is read.
const long MAX_SEGMENTS = 100000;

// Endpoint colour types: 0 the colour given, 1 and 2 the foreground colour
// (2 transparent), 3 and 4 the background colour (4 transparent).
Rgb Endpoint(long type, const Rgb& given, double& alpha, std::vector<std::string>& notes)
{
    // Type 0 leaves alpha as the file gave it, so an opacity below 1 still reaches the caller's
    // check.
    if (type == 0)
        return given;
    NoteOnce(notes, "foreground and background end colours taken as black and white", "");
    if (type == 2 || type == 4)
        alpha = 0.0;
    return type <= 2 ? Rgb{0.0, 0.0, 0.0} : Rgb{1.0, 1.0, 1.0};
}

// The segment count: the line after the header and the optional name.
long SegmentCount(LineReader& lines, const std::string& file)
{
    std::string_view line;
    // The header is compared after trimming here, while Recognised wants it at the very first
    // byte.
    if (!lines.Next(line) || Trimmed(line) != HEADER)
        throw FormatError(At(file, 0) + "the first line is not '" + HEADER + "'");
    bool more = lines.Next(line);
    if (more && StartsWith(line, "Name:"))
        more = lines.Next(line);
    long count = 0;
    const std::vector<std::string_view> w = more ? SplitWords(line) : std::vector<std::string_view>();
    // A missing count line leaves w empty and fails here too; the message then names the line
    // after the last one read.
    if (w.size() != 1 || !ParseInteger(w[0], count) || count < 1 || count > MAX_SEGMENTS)
        throw FormatError(At(file, more ? lines.Index() : lines.Index() + 1) +
                          "expected the segment count (1-" + std::to_string(MAX_SEGMENTS) + ")");
    return count;
}

// One segment's line: 13 fields, or 15 with the end colour types.
Segment ParseSegment(std::string_view text, size_t line, const std::string& where,
                     const std::string& file, Source& src)
{
    const std::vector<std::string_view> w = SplitWords(text);
    if (w.size() != 13 && w.size() != 15)
        throw FormatError(At(file, line) + where + " has " + std::to_string(w.size()) +
                          " fields; a segment has 13, or 15 with its end colour types");
    double v[11];
    for (int k = 0; k < 11; ++k)
        if (!ParseNumber(w[k], v[k]))
            throw FormatError(At(file, line) + where + ": " + Quoted(w[k]) + " is not a number");
    long blend, colouring, leftType = 0, rightType = 0;
    if (!ParseInteger(w[11], blend) || blend < 0 || blend > 5)
        throw FormatError(At(file, line) + where + ": blend type " + Quoted(w[11]) +
                          " is not one of 0-5");
    if (!ParseInteger(w[12], colouring) || colouring < 0 || colouring > 2)
        throw FormatError(At(file, line) + where + ": colouring " + Quoted(w[12]) +
                          " is not one of 0-2");
    // The size test comes first: a 13-field line has no w[13] or w[14], and its types stay 0.
    if (w.size() == 15 &&
        (!ParseInteger(w[13], leftType) || leftType < 0 || leftType > 4 ||
         !ParseInteger(w[14], rightType) || rightType < 0 || rightType > 4))
        throw FormatError(At(file, line) + where + ": end colour types " + Quoted(w[13]) + " " +
                          Quoted(w[14]) + " are not each one of 0-4");
    const double l = v[0], m = v[1], r = v[2];
    // Written as a negated chain so that a NaN, which fails every comparison, is refused as well.
    // Equal values pass, so a segment may have no width.
    if (!(0.0 <= l && l <= m && m <= r && r <= 1.0))
        throw FormatError(At(file, line) + where + ": left, middle and right (" + Quoted(w[0]) +
                          " " + Quoted(w[1]) + " " + Quoted(w[2]) +
                          ") are not in order within 0-1");
    // The match is exact, with no tolerance. WriteGgr meets it because it prints a shared boundary
    // twice from the same position in the same format.
    if (!src.segments.empty() && l != src.segments.back().right)
        throw FormatError(At(file, line) + where + " starts at " + Quoted(w[0]) +
                          ", not where the segment before ends");
    // Fields 3-6 are the left colour and its alpha, 7-10 the right. Endpoint may set an alpha to
    // 0, so the opacity check has to follow both calls.
    double alphaLeft = v[6], alphaRight = v[10];
    Rgb a = Endpoint(leftType, Rgb{v[3], v[4], v[5]}, alphaLeft, src.notes);
    Rgb b = Endpoint(rightType, Rgb{v[7], v[8], v[9]}, alphaRight, src.notes);
    if (alphaLeft != 1.0 || alphaRight != 1.0)
        NoteOnce(src.notes, "opacity other than 1 dropped", " (first at " + where + ")");
    a = Clipped(a, where, src.notes);
    b = Clipped(b, where, src.notes);
    // The casts rely on the range checks above: 0-5 are all Blend values, and 0-2 leave out
    // HsvDirect.
    return Segment{l, m, r, a, b, static_cast<Blend>(blend), static_cast<Colouring>(colouring),
                   where};
}

} // namespace

Source ReadGgr(const std::string& text, const std::string& file)
{
    LineReader lines(text);
    const long count = SegmentCount(lines, file);
    Source src;
    src.coversRange = true;
    // The count was held to MAX_SEGMENTS, which bounds this allocation whatever the file claims.
    src.segments.reserve(static_cast<size_t>(count));
    std::string_view line;
    for (long i = 0; i < count; ++i) {
        const bool more = lines.Next(line);
        const size_t n = more ? lines.Index() : lines.Index() + 1;
        const std::string where =
            "segment " + std::to_string(i + 1) + " (line " + std::to_string(n + 1) + ")";
        if (!more)
            throw FormatError(file + ": the file ends before " + where + " of " +
                              std::to_string(count));
        src.segments.push_back(ParseSegment(line, n, where, file, src));
    }
    // Blank lines may follow the last segment; any other text means the count was wrong.
    while (lines.Next(line))
        if (!Trimmed(line).empty())
            throw FormatError(At(file, lines.Index()) + "more lines than the " +
                              std::to_string(count) + " segments the file counts");
    return src;
}

std::string WriteGgr(const std::vector<GradientKey>& keys, const std::string& name)
{
    // Neighbouring ends make one segment, so the count is one less than the ends. Keys at 60 and
    // 300 give ends 0, 60 and 300, thus two segments, the first flat from 0 to 0.2.
    const std::vector<PaddedEnd> ends = PaddedEnds(keys);
    std::string out = std::string(HEADER) + "\nName: " + name + "\n" +
                      std::to_string(ends.size() - 1) + "\n";
    // Nine decimals give back each position (a 300th) and channel (a 255th).
    for (size_t i = 1; i < ends.size(); ++i) {
        const double l = ends[i - 1].pos / 300.0, r = ends[i].pos / 300.0;
        const GradientKey& a = *ends[i - 1].key;
        const GradientKey& b = *ends[i].key;
        // The fixed fields are alpha 1 for both ends, then linear blend, RGB colouring and two
        // given end colours, making 15 fields.
        out += Printed("%.9f %.9f %.9f %.9f %.9f %.9f 1 %.9f %.9f %.9f 1 0 0 0 0\n", l,
                       (l + r) / 2.0, r, a.r / 255.0, a.g / 255.0, a.b / 255.0, b.r / 255.0,
                       b.g / 255.0, b.b / 255.0);
    }
    return out;
}

namespace {

// Fits ReadGgr to the signature Format::read needs; the options go unused, as takesId and
// takesLayer are false below.
Source Read(const std::string& text, const std::string& file, const ReadOptions&)
{
    return ReadGgr(text, file);
}

bool Recognised(const std::string& head)
{
    // A head shorter than the header compares unequal, so short or empty files are simply not
    // recognised.
    return head.compare(0, std::strlen(HEADER), HEADER) == 0;
}

} // namespace

// A const at namespace scope is local to its file by default; extern lets the registry link to it.
extern const Format ggr_FORMAT = {
    "ggr", {"ggr"}, "segments as GIMP keeps them", Read, nullptr, WriteGgr, false, false,
    false, nullptr, Recognised};

} // namespace sombril::formats
