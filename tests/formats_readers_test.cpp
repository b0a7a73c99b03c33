// What each reader makes of its format: stop positions, colours, the
// segment arithmetic of .ggr, the notes; and the hand-written corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/cpt.h"
#include "formats/css.h"
#include "formats/fit.h"
#include "formats/ggr.h"
#include "formats/svg.h"
#include "formats/table.h"
#include "formats/text.h"

namespace fm = sombril::formats;

namespace {

// Stops as "T R G B" in 9 significant digits, one a line.
std::string Stops(const fm::Source& src)
{
    std::string s;
    for (const fm::Stop& st : src.stops)
        s += fm::Printed("%.9g %.9g %.9g %.9g\n", st.t, st.c.r, st.c.g, st.c.b);
    return s;
}

std::string Colour(const fm::Rgb& c)
{
    return fm::Printed("%.9g %.9g %.9g", c.r, c.g, c.b);
}

std::string Notes(const fm::Source& src)
{
    std::string s;
    for (const std::string& n : src.notes)
        s += n + "\n";
    return s;
}

TEST(FormatsReaders, CssPositionsAsStyleSheetsFixThem)
{
    struct Case {
        const char* css;
        const char* stops;
    } const cases[] = {
        // missing positions: the ends at 0% and 100%, the rest spread evenly
        {"linear-gradient(red, lime, blue)", "0 1 0 0\n0.5 0 1 0\n1 0 0 1\n"},
        {"linear-gradient(red 40%, white, black, blue)",
         "0.4 1 0 0\n0.6 1 1 1\n0.8 0 0 0\n1 0 0 1\n"},
        // a position below an earlier one is raised to it
        {"linear-gradient(red 80%, blue 20%)", "0.8 1 0 0\n0.8 0 0 1\n"},
        {"linear-gradient(red 50%, white, blue 10%)", "0.5 1 0 0\n0.5 1 1 1\n0.5 0 0 1\n"},
        // two positions make two stops of one colour
        {"linear-gradient(to right, red 0% 50%, blue 50% 100%)",
         "0 1 0 0\n0.5 1 0 0\n0.5 0 0 1\n1 0 0 1\n"},
        // positions beyond 0-100% are kept; the direction and shape are skipped
        {"radial-gradient(circle at top, #000 -50%, #fff 150%)", "-0.5 0 0 0\n1.5 1 1 1\n"},
        // one period of a repeating form over 0-1
        {"repeating-linear-gradient(45deg, red 10%, blue 30%)", "0 1 0 0\n1 0 0 1\n"},
        {"background: linear-gradient(0deg, rgb(255 0 0 / 50%), hsl, x)",
         nullptr}, // hsl() is not read: refused
        // an empty stop of the legacy form (a comma too many) is refused,
        // not read from before its start
        {"-webkit-gradient(linear, left top, right top, from(#fff),)", nullptr},
    };
    for (const Case& c : cases) {
        if (!c.stops) {
            EXPECT_THROW(fm::ReadCss(c.css, "t.css"), fm::FormatError) << c.css;
            continue;
        }
        EXPECT_EQ(Stops(fm::ReadCss(c.css, "t.css")), c.stops) << c.css;
    }
}

TEST(FormatsReaders, SvgStopsOffsetsAndColours)
{
    if (!fm::SVG_READABLE)
        GTEST_SKIP() << "this build does not read SVG";
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>\n"
        "<linearGradient id='a'>\n"
        "  <stop offset='-0.5' stop-color='#f00'/>\n"     // clamped to 0
        "  <stop offset='40%' stop-color='#00ff0080'/>\n" // alpha dropped
        "  <stop offset='0.2' style='stop-color: blue; stop-opacity: 1' stop-color='red'/>\n"
        "  <stop offset='1.5' stop-color='rgb(100%, 50%, 0%)'/>\n" // clamped to 1
        "</linearGradient>\n"
        "<radialGradient id='b' xlink:href='#c'/>\n"
        "<linearGradient id='c' href='#a'><stop offset='0.25' stop-color='white'/>"
        "<stop stop-color='black'/></linearGradient>\n"
        "</svg>\n";
    const fm::Source a = fm::ReadSvg(svg, "t.svg", "");
    EXPECT_EQ(Stops(a), "0 1 0 0\n0.4 0 1 0\n0.4 0 0 1\n1 1 0.5 0\n");
    EXPECT_EQ(Notes(a), "opacity other than 1 dropped (first at stop 2 (line 4))\n");
    // b has no stops of its own: c's (an offset missing is 0, raised to 0.25)
    EXPECT_EQ(Stops(fm::ReadSvg(svg, "t.svg", "b")), "0.25 1 1 1\n0.25 0 0 0\n");
    EXPECT_EQ(Stops(fm::ReadSvg(svg, "t.svg", "a")), Stops(a));
}

// The appendix's arithmetic at chosen points: left colour 0, right 1 in
// red, so red is the blend factor.
TEST(FormatsReaders, GgrBlendFactors)
{
    struct Case {
        const char* segment; // left middle right, then the blend type
        double t;
        const char* colour;
    } const cases[] = {
        {"0 0.25 1 0", 0.125, "0.25 0 0"},           // linear, below the middle
        {"0 0.25 1 0", 0.625, "0.75 0 0"},           // linear, above it
        {"0 0.25 1 1", 0.5, "0.707106781 0 0"},      // curved: 0.5^(ln 0.5 / ln 0.25)
        {"0 0.5 1 2", 0.25, "0.146446609 0 0"},      // sinusoidal
        // the middle away from the centre bends the sine and the circles
        // too: their factor is taken of the linear one (0.25 below the
        // middle, 0.75 above it), not of the position
        {"0 0.25 1 2", 0.125, "0.146446609 0 0"},
        {"0 0.25 1 2", 0.625, "0.853553391 0 0"},
        {"0 0.25 1 3", 0.125, "0.661437828 0 0"},
        {"0 0.25 1 3", 0.625, "0.968245837 0 0"},
        {"0 0.25 1 4", 0.125, "0.0317541634 0 0"},
        {"0 0.25 1 4", 0.625, "0.338562172 0 0"},
        {"0 0.5 1 3", 0.5, "0.866025404 0 0"},       // spherical increasing
        {"0 0.5 1 4", 0.5, "0.133974596 0 0"},       // spherical decreasing
        {"0 0.5 1 5", 0.4999, "0 0 0"},              // step, before the middle
        {"0 0.5 1 5", 0.5, "1 0 0"},                 // step, at it
        {"0.5 0.5 0.5 0", 0.5, "0.5 0 0"},           // zero width: p = q = 0.5
        {"0 0 1 0", 0.0, "0 0 0"},                   // middle at the left end: 0
        {"0 0 1 1", 0.5, "0.979350375 0 0"},         // curved, q raised to 1e-10
        // curved with the middle at the right end (q = 1, where ln q is 0 and
        // the power infinite; found by the ggr fuzz target): q lowered to
        // 1 - 1e-10, so the left colour up to the end
        {"0.5 1 1 1", 0.75, "0 0 0"},
        {"0.5 1 1 1", 1.0, "1 0 0"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.segment);
        std::string l, m, r, blend;
        in >> l >> m >> r >> blend;
        const fm::Source src = fm::ReadGgr("GIMP Gradient\n1\n" + l + " " + m + " " + r +
                                               " 0 0 0 1 1 0 0 1 " + blend + " 0\n",
                                           "t.ggr");
        EXPECT_EQ(Colour(src.At(c.t)), c.colour) << c.segment << " at " << c.t;
    }
}

TEST(FormatsReaders, GgrHsvAndSegmentBoundaries)
{
    // red (h 0) to blue (h 2/3): counter-clockwise through green, clockwise
    // through magenta
    const char* two = "GIMP Gradient\nName: hues\n2\n"
                      "0 0.25 0.5 1 0 0 1 0 0 1 1 0 1\n"
                      "0.5 0.75 1 1 0 0 1 0 0 1 1 0 2\n";
    const fm::Source src = fm::ReadGgr(two, "h.ggr");
    EXPECT_EQ(Colour(src.At(0.25)), "0 1 0");
    EXPECT_EQ(Colour(src.At(0.75)), "1 0 1");
    // 0.5 belongs to the first segment: its right end, blue; just past it the
    // second segment's left end, red: a jump
    EXPECT_EQ(Colour(src.At(0.5)), "0 0 1");
    ASSERT_EQ(src.Discontinuities().size(), 1u);
    EXPECT_EQ(src.Discontinuities()[0].t, 0.5);
    EXPECT_EQ(Colour(src.Discontinuities()[0].before), "0 0 1");
    EXPECT_EQ(Colour(src.Discontinuities()[0].after), "1 0 0");
    EXPECT_THROW(fm::ExactKeys(src, "h.ggr"), fm::FormatError);
}

TEST(FormatsReaders, GgrNotes)
{
    const fm::Source src = fm::ReadGgr("GIMP Gradient\n2\n"
                                       "0 0.5 0.5 0 0 0 1 1 1 1 0.5 0 0 1 0\n"
                                       "0.5 0.75 1 1.5 0 0 1 0 0 1 1 0 0 0 4\n",
                                       "n.ggr");
    EXPECT_EQ(Notes(src), "foreground and background end colours taken as black and white\n"
                          "opacity other than 1 dropped (first at segment 1 (line 3))\n"
                          "colours outside 0-1 clipped (first at segment 2 (line 4))\n");
    EXPECT_EQ(Colour(src.At(0.0)), "0 0 0");  // foreground
    EXPECT_EQ(Colour(src.segments[1].a), "1 0 0"); // 1.5 clipped to 1
    EXPECT_EQ(Colour(src.At(1.0)), "1 1 1");  // background
}

// The end colour types: 0 the colour given (red), 1 and 2 the foreground
// (black), 3 and 4 the background (white); 2 and 4 are transparent, so
// their opacity is dropped with a note.
TEST(FormatsReaders, GgrEndColourTypes)
{
    const char* const opacity = "opacity other than 1 dropped (first at segment 1 (line 3))\n";
    const char* const fgbg = "foreground and background end colours taken as black and white\n";
    struct Case {
        int type;
        const char* colour;
        std::string notes;
    } const cases[] = {
        {0, "1 0 0", ""},
        {1, "0 0 0", fgbg},
        {2, "0 0 0", std::string(fgbg) + opacity},
        {3, "1 1 1", fgbg},
        {4, "1 1 1", std::string(fgbg) + opacity},
    };
    for (const Case& c : cases) {
        const fm::Source src = fm::ReadGgr("GIMP Gradient\n1\n0 0.5 1 0 0 1 1 1 0 0 1 0 0 0 " +
                                               std::to_string(c.type) + "\n",
                                           "e.ggr");
        EXPECT_EQ(Colour(src.At(1.0)), c.colour) << c.type;
        EXPECT_EQ(Notes(src), c.notes) << c.type;
    }
}

// A middle at a segment's left end: the left colour at the end itself,
// half the way just past it, a jump that --exact keeps as two keys at one
// position and the fit leaves out of its measure; a middle at the right
// end stops halfway there. Any segment in HSV is refused by --exact, also
// one whose ends are one colour (a whole turn of hue).
TEST(FormatsReaders, GgrMiddlesAtTheEndsAndExactKeys)
{
    auto keys = [](const char* segments) {
        std::string s;
        for (const GradientKey& k : fm::ExactKeys(fm::ReadGgr(segments, "m.ggr"), "m.ggr"))
            s += fm::Printed("%d %d %d %d\n", k.pos, k.r, k.g, k.b);
        return s;
    };
    const char* left = "GIMP Gradient\n1\n0 0 1 0 0 0 1 1 1 1 1 0 0\n";
    const fm::Source src = fm::ReadGgr(left, "m.ggr");
    EXPECT_EQ(Colour(src.At(0.0)), "0 0 0");
    EXPECT_EQ(Colour(src.At(0.5)), "0.75 0.75 0.75");
    ASSERT_EQ(src.Discontinuities().size(), 1u);
    EXPECT_EQ(Colour(src.Discontinuities()[0].after), "0.5 0.5 0.5");
    EXPECT_EQ(keys(left), "0 0 0 0\n0 128 128 128\n300 255 255 255\n");
    // middle at the right end of the first of two: 0.5 at 150, then the
    // second's own colour (flat to the end, which the map's last key holds)
    EXPECT_EQ(keys("GIMP Gradient\n2\n0 0.5 0.5 0 0 0 1 1 1 1 1 0 0\n"
                   "0.5 0.75 1 0 0 1 1 0 0 1 1 0 0\n"),
              "0 0 0 0\n150 128 128 128\n150 0 0 255\n");
    // red to red the counter-clockwise way: every hue
    const char* turn = "GIMP Gradient\n1\n0 0.5 1 1 0 0 1 1 0 0 1 0 1\n";
    EXPECT_EQ(Colour(fm::ReadGgr(turn, "t.ggr").At(0.5)), "0 1 1");
    EXPECT_THROW(fm::ExactKeys(fm::ReadGgr(turn, "t.ggr"), "t.ggr"), fm::FormatError);
    // a curved blend between equal ends in RGB is one colour: taken
    EXPECT_EQ(keys("GIMP Gradient\n1\n0 0.3 1 1 0 0 1 1 0 0 1 1 0\n"), "0 255 0 0\n300 255 0 0\n");
}

// A word is quoted with at most 40 characters shown, an escaped byte
// counting four (the ggr fuzz target found a message that a word of NULs
// made long).
TEST(FormatsReaders, LongWordsAreQuotedShort)
{
    std::string nul10;
    for (int i = 0; i < 10; ++i)
        nul10 += "\\x00";
    try {
        fm::ReadGgr("GIMP Gradient\n1\n0 0.5 1 0 0 0 1 1 1 1 1 0 0 " + std::string(100, '\0') +
                        " " + std::string(50, 'x') + "\n",
                    "t.ggr");
        ADD_FAILURE() << "read";
    } catch (const fm::FormatError& e) {
        EXPECT_EQ(e.what(), "t.ggr:3: segment 1 (line 3): end colour types '" + nul10 + "...' '" +
                                std::string(40, 'x') + "...' are not each one of 0-4");
    }
}

TEST(FormatsReaders, CptRangeModelsAndNotes)
{
    const fm::Source src = fm::ReadCpt("# COLOR_MODEL = RGB\n"
                                       "-10 0/0/0 10 255/0/0 ; a label\n"
                                       "10 0 255 0 30 0 0 255 L\n"
                                       "B 0 0 0\nF 255 255 255\nN 128 128 128\n",
                                       "z.cpt");
    ASSERT_EQ(src.segments.size(), 2u);
    EXPECT_EQ(fm::Printed("%.9g %.9g %.9g", src.segments[0].left, src.segments[0].right,
                          src.segments[1].right),
              "0 0.5 1");
    EXPECT_EQ(Colour(src.At(0.25)), "0.5 0 0");
    EXPECT_EQ(Notes(src), "B, F and N lines (the colours outside the range) ignored\n");
    ASSERT_EQ(src.Discontinuities().size(), 1u); // red to green at z 10

    // HSV: hue 0-360, saturation and value 0-1, blended straight
    const fm::Source hsv = fm::ReadCpt("#COLOR_MODEL = +HSV\n0 0-1-1 1 240 1 1\n", "h.cpt");
    EXPECT_EQ(Colour(hsv.At(0.5)), "0 1 0");
    EXPECT_THROW(fm::ExactKeys(hsv, "h.cpt"), fm::FormatError);

    // hue is a plain number: 360 is a whole turn, not 0 (GMT blends the
    // numbers), in both forms of the model line
    for (const char* model : {"# COLOR_MODEL = HSV\n", "#COLOR_MODEL = +HSV\n"}) {
        const fm::Source circle = fm::ReadCpt(std::string(model) + "0 0 1 1 1 360 1 1\n", "c.cpt");
        EXPECT_EQ(Colour(circle.At(0.5)), "0 1 1") << model; // hue 180, cyan
        const fm::Source halves =
            fm::ReadCpt(std::string(model) + "0 0 1 1 1 180 1 1\n1 180 1 1 2 360-1-1\n", "c.cpt");
        EXPECT_EQ(Colour(halves.At(0.75)), "0.5 0 1") << model; // hue 270, not 90
    }

    // a span of z that no number holds
    try {
        fm::ReadCpt("-1e308 0 0 0 1e308 255 255 255\n", "w.cpt");
        ADD_FAILURE() << "read";
    } catch (const fm::FormatError& e) {
        EXPECT_STREQ(e.what(), "w.cpt: the slices' range of z (-1e+308 to 1e+308) is wider than "
                               "a number holds");
    }
}

// The colour forms GMT writes, each as the first colour of a slice. Names
// are X11's, which are not those of style sheets.
TEST(FormatsReaders, CptColourForms)
{
    struct Case {
        const char* line;
        const char* colour; // at z 0
    } const cases[] = {
        {"0 0 0 0 1 255 255 255", "0 0 0"},                    // R G B
        {"0 255/128/0 1 0/0/0", "1 0.501960784 0"},            // R/G/B
        {"0 #ff8000 1 black", "1 0.501960784 0"},              // #rrggbb
        {"0 128 1 255", "0.501960784 0.501960784 0.501960784"}, // a single grey
        {"0 gray80 1 black", "0.8 0.8 0.8"},                   // grayNN
        {"0 grey80 1 black", "0.8 0.8 0.8"},                   // greyNN
        {"0 gray 1 black", "0.745098039 0.745098039 0.745098039"}, // X11 gray is 190, not 128
        {"0 green 1 black", "0 1 0"},                          // X11 green is 0 255 0
        {"0 Magenta 1 black", "1 0 1"},                        // any case
        {"0 0/100/100/0 1 black", "1 0 0"},                    // C/M/Y/K
        {"0 0/0/0/50 1 black", "0.5 0.5 0.5"},                 // K alone
        {"0 120-1-1 1 black", "0 1 0"},                        // H-S-V in an RGB table
        {"0 red 1 0 0 255", "1 0 0"},                          // a name, then R G B
        {"0 0 0 255 1 blue L", "0 0 1"},                       // R G B, then a name, a letter
    };
    for (const Case& c : cases)
        EXPECT_EQ(Colour(fm::ReadCpt(std::string(c.line) + "\n", "f.cpt").At(0.0)), c.colour)
            << c.line;
    const fm::Source alpha = fm::ReadCpt("0 red@50 1 blue\n", "a.cpt");
    EXPECT_EQ(Colour(alpha.At(0.0)), "1 0 0");
    EXPECT_EQ(Notes(alpha), "transparency dropped (first at line 1)\n");
    for (const char* bad : {"0 nosuchcolour 1 red", "0 1/2 1 red", "0 #12345 1 red"})
        EXPECT_THROW(fm::ReadCpt(std::string(bad) + "\n", "b.cpt"), fm::FormatError) << bad;
    // a single number is no colour in HSV
    EXPECT_THROW(fm::ReadCpt("# COLOR_MODEL = HSV\n0 128 1 255\n", "b.cpt"), fm::FormatError);
}

// The corpus's files, as "format/name".
std::vector<std::string> CorpusFiles()
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const char* format : {"ggr", "svg", "css", "cpt", "text"})
        for (const fs::directory_entry& e :
             fs::directory_iterator(fs::path(SOMBRIL_CORPUS) / format))
            files.push_back(std::string(format) + "/" + e.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

class FormatsCorpus : public testing::TestWithParam<std::string> {};

// Every file of the corpus is read and fits within 499 keys (within 2 but
// for the one whose spherical blends rise faster than a key a position can
// follow); the text form gives keys.
TEST_P(FormatsCorpus, ReadAndFitted)
{
    const std::string format = GetParam().substr(0, GetParam().find('/'));
    const std::string name = GetParam().substr(format.size() + 1);
    std::ifstream in(std::string(SOMBRIL_CORPUS) + "/" + GetParam(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (format == "text") {
        EXPECT_FALSE(fm::ReadText(bytes.str(), name).empty());
        return;
    }
    if (format == "svg" && !fm::SVG_READABLE)
        GTEST_SKIP() << "this build does not read SVG";
    const fm::Source src = format == "ggr"   ? fm::ReadGgr(bytes.str(), name)
                           : format == "svg" ? fm::ReadSvg(bytes.str(), name, "")
                           : format == "css" ? fm::ReadCss(bytes.str(), name)
                                             : fm::ReadCpt(bytes.str(), name);
    const fm::FitResult fit = fm::FitKeys(src, 2.0);
    EXPECT_EQ(fit.met, name != "every-blend.ggr") << fit.maxError;
    EXPECT_LE(fit.keys.size(), 499u);
}

// One case a file, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(Files, FormatsCorpus, testing::ValuesIn(CorpusFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string n;
                             for (char c : info.param)
                                 n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return n;
                         });

TEST(FormatsCorpusFiles, EveryFormatHasSome)
{
    EXPECT_GE(CorpusFiles().size(), 15u);
}

} // namespace

namespace {

// Each reader's bound on what it holds: the largest input taken, one more
// refused naming the bound (which keeps its memory within a few times its
// input).
TEST(FormatsReaders, Bounds)
{
    auto css = [](int n) {
        std::string s = "linear-gradient(red";
        for (int i = 1; i < n; ++i)
            s += ", blue";
        return s + ")";
    };
    EXPECT_EQ(fm::ReadCss(css(10000), "b.css").stops.size(), 10000u);
    try {
        fm::ReadCss(css(10001), "b.css");
        ADD_FAILURE();
    } catch (const fm::FormatError& e) {
        EXPECT_STREQ(e.what(), "b.css:1: linear-gradient(): more than 10000 colour stops and hints");
    }
    auto cpt = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += std::to_string(i) + " 0 0 0 " + std::to_string(i + 1) + " 255 255 255\n";
        return s;
    };
    EXPECT_EQ(fm::ReadCpt(cpt(100000), "b.cpt").segments.size(), 100000u);
    EXPECT_THROW(fm::ReadCpt(cpt(100001), "b.cpt"), fm::FormatError);
    if (fm::SVG_READABLE) {
        auto svg = [](int n) {
            std::string s = "<svg>\n";
            for (int i = 0; i < n; ++i)
                s += "<linearGradient id='g" + std::to_string(i) + "' href='#g" +
                     std::to_string(i + 1) + "'/>\n";
            return s + "<linearGradient id='g" + std::to_string(n) +
                   "'><stop stop-color='red'/></linearGradient></svg>";
        };
        // a chain of 99,999 links through the id table
        EXPECT_EQ(fm::ReadSvg(svg(99999), "b.svg", "").stops.size(), 1u);
        try {
            fm::ReadSvg(svg(100000), "b.svg", "");
            ADD_FAILURE();
        } catch (const fm::FormatError& e) {
            EXPECT_STREQ(e.what(), "b.svg:100002: more than 100000 gradients");
        }
    }
}

} // namespace

namespace {

// Two faults the fuzz targets found in the readers of this change: a NUL
// inside a colour function stopped the splitting of its arguments without
// moving on (the reader never returned); an HSV value above 1 in a palette
// made colours beyond 1 between the slice's ends.
TEST(FormatsReaders, FoundByFuzzing)
{
    EXPECT_THROW(fm::ReadCss(std::string("linear-gradient(hsl(200\0 80% 40%), red)", 40), "n.css"),
                 fm::FormatError);
    const fm::Source hsv = fm::ReadCpt("# COLOR_MODEL = +HSV\n0 240-1-5 2 120-1-1\n", "v.cpt");
    for (int i = 0; i <= 300; ++i) {
        const fm::Rgb c = hsv.At(i / 300.0);
        EXPECT_TRUE(c.r >= 0.0 && c.r <= 1.0 && c.g >= 0.0 && c.g <= 1.0 && c.b >= 0.0 &&
                    c.b <= 1.0)
            << i;
    }
    EXPECT_EQ(Notes(hsv), "colours outside 0-1 clipped (first at line 2)\n");
}

} // namespace
