// sombril gradient import and export through the tool's command line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "app/run.h"

namespace sombril_test {
namespace {

// Runs the tool's gradient export and import in a temporary folder and compares exit code, printed
// text and written bytes with fixed expectations. Table packs rows of keys into the bytes of a
// gradient file, serving both as input to an export and as the expected result of an import. The
// tests go from lossless round trips, through fitted imports and their printed error, to refused
// inputs and the pixels of the comparison picture. Where SVG cannot be read by the build, the SVG
// cases are skipped or expect the refusal instead.
std::string Table(const std::vector<std::vector<int32_t>>& keys)
{
    // The count comes first, then four words a key, so a table of one key is 5 words or 20 bytes.
    std::vector<int32_t> words{static_cast<int32_t>(keys.size())};
    // Rows are appended as given, with no check of order, range or length, which lets a test build
    // tables that break the usual rules. A row needs exactly four values, or the count no longer
    // matches the words after it.
    for (const std::vector<int32_t>& k : keys)
        words.insert(words.end(), k.begin(), k.end());
    return Words(words);
}

// Each entry doubles as the extension of the exported file. No --format is passed with it, so the
// tool has to tell the format from the name.
const char* const FORMATS[] = {"ggr", "svg", "css", "cpt", "txt"};

// Export, then the exact import: the same bytes, for tables in order of
// every shape the writers treat apart.
TEST(AppGradientIo, ExportThenExactImportGivesTheSameFile)
{
    // The fixed seed gives the same table on every run, and the raw generator output is used
    // without a distribution, whose results may differ between standard libraries.
    std::mt19937 rng(7);
    std::vector<std::vector<int32_t>> many;
    // Fills a table to its limit of 499 keys. Integer division spreads them over 0 to 300: i = 0
    // and i = 1 both give 0, i = 2 gives 1 and i = 498 gives 300. With more keys than positions
    // some must share one, which makes hard steps between random colours.
    for (int i = 0; i < 499; ++i)
        many.push_back({i * 300 / 498, static_cast<int32_t>(rng() % 256),
                        static_cast<int32_t>(rng() % 256), static_cast<int32_t>(rng() % 256)});
    // In order: a ramp over the full range, a single key, repeated keys with neither end of the
    // range covered, hard steps at both ends, and the full table.
    const std::string tables[] = {
        Table({{0, 0, 0, 200}, {95, 180, 0, 210}, {200, 230, 0, 0}, {300, 255, 255, 0}}),
        Table({{150, 12, 34, 56}}),
        Table({{10, 1, 2, 3}, {10, 1, 2, 3}, {40, 1, 2, 3}, {40, 250, 0, 9}, {290, 7, 7, 7}}),
        Table({{0, 5, 5, 5}, {0, 200, 100, 0}, {300, 200, 100, 0}, {300, 0, 0, 255}}),
        Table(many),
    };
    for (const char* format : FORMATS) {
        // The round trip needs the import, so SVG is left out altogether where the build has no
        // reader for it.
        if (!SOMBRIL_SVG_READABLE && std::string(format) == "svg")
            continue;
        for (size_t i = 0; i < std::size(tables); ++i) {
            SCOPED_TRACE(std::string(format) + " table " + std::to_string(i));
            // A new folder for each pair, so a back.TG from an earlier round can never pass for
            // this one's result.
            TempDir dir;
            WriteFile(dir / "in.TG", tables[i]);
            const std::string out = std::string("out.") + format;
            const Result exported = Sombril({"gradient", "export", "in.TG", "-o", out}, dir.Path());
            // A failed assertion ends the whole test, not just this round, because without the
            // exported file the import below would say nothing useful.
            ASSERT_EQ(exported.code, 0) << exported.err;
            // Joining both streams checks in one go that a successful export prints nothing at
            // all.
            EXPECT_EQ(exported.out + exported.err, "");
            // Without --exact the import fits a table and may settle for fewer keys. The repeated
            // {10, 1, 2, 3} of the third table, for one, adds nothing to the colours, yet has to
            // come back.
            const Result imported =
                Sombril({"gradient", "import", out, "-o", "back.TG", "--exact"}, dir.Path());
            ASSERT_EQ(imported.code, 0) << imported.err;
            EXPECT_EQ(ReadFile(dir / "back.TG"), tables[i]);
        }
    }
}

// The text form keeps any table: out of order, beyond 0-300 and 0-255.
TEST(AppGradientIo, TextKeepsTablesTheOtherFormatsRefuse)
{
    TempDir dir;
    // Breaks each rule once: 100 follows 200, position -5 lies before the range, and the colours
    // 300, -1 and the largest 32-bit number lie outside 0-255.
    const std::string table =
        Table({{0, 0, 0, 0}, {200, 1, 1, 1}, {100, 2, 2, 2}, {-5, 300, -1, 2147483647}});
    WriteFile(dir / "odd.TG", table);
    ASSERT_EQ(Sombril({"gradient", "export", "odd.TG", "-o", "odd.txt"}, dir.Path()).code, 0);
    EXPECT_EQ(ReadFile(dir / "odd.txt"), "# POS R G B, one key a line, in table order\n"
                                         "0 0 0 0\n200 1 1 1\n100 2 2 2\n-5 300 -1 2147483647\n");
    // No --exact here, and still the bytes must match: keys read from text are taken as they are,
    // not fitted. That is also why the output below gives a count but no error figure.
    const Result back = Sombril({"gradient", "import", "odd.txt", "-o", "back.TG"}, dir.Path());
    EXPECT_EQ(back.code, 0) << back.err;
    EXPECT_EQ(back.out, "keys 4\n");
    EXPECT_EQ(ReadFile(dir / "back.TG"), table);

    for (const char* format : {"ggr", "svg", "css", "cpt"}) {
        const Result r =
            Sombril({"gradient", "export", "odd.TG", "-o", std::string("odd.") + format}, dir.Path());
        EXPECT_EQ(r.code, 2) << format;
        // Keys are counted from 1 in the message. The third is the first to lie before its
        // predecessor, so it is the one named, and the later key at -5 goes unmentioned.
        EXPECT_EQ(r.err, "sombril: gradient export: odd.TG: key 3 at position 100 lies before key 2 at 200; only "
                         "the text form keeps keys out of order\n");
    }
    // None of the four refused exports left a file. The names compare in byte order, which puts
    // odd.TG before odd.txt.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"back.TG", "odd.TG", "odd.txt"}));
}

// The fit prints its figures, and its notes go to standard error.
TEST(AppGradientIo, ImportPrintsKeysAndError)
{
    TempDir dir;
    WriteFile(dir / "fg.ggr", "GIMP Gradient\nName: FG to BG\n1\n"
                              "0 0.5 1 0 0 0 1 1 1 1 1 0 0 1 3\n");
    const Result r = Sombril({"gradient", "import", "fg.ggr", "-o", "fg.TG"}, dir.Path());
    EXPECT_EQ(r.code, 0);
    // Of the two-key tables the one from (1, 1, 1) at 1 has the smallest
    // error: truncation keeps the map below the source, less so from there.
    EXPECT_EQ(r.out, "keys 2, max error 0.43\n");
    // The note leaves the exit code at 0 and stays out of standard output, so a script reading the
    // figures there is not disturbed. It is brought about by the segment's last two fields, 1 and
    // 3, its end colour types.
    EXPECT_EQ(r.err, "sombril: gradient import: fg.ggr: note: foreground and background end colours taken as "
                     "black and white\n");
    EXPECT_EQ(ReadFile(dir / "fg.TG"), Table({{1, 1, 1, 1}, {300, 255, 255, 255}}));

    WriteFile(dir / "sun.css", "background: linear-gradient(to right, #1d2b64 0%, #f8cdda 60%, "
                               "#ffe29f 100%);\n");
    const Result fit = Sombril({"gradient", "import", "sun.css", "-o", "sun.TG"}, dir.Path());
    EXPECT_EQ(fit.code, 0) << fit.err;
    EXPECT_EQ(fit.out, "keys 3, max error 0.79\n");
    // The stop at 60% lands on 180, which is 0.6 x 300, with #f8cdda as 248, 205, 218. The last
    // key shows that a fit need not keep the stops: #ffe29f at 100% would be 255, 226, 159 at 300,
    // but the key chosen is at 298 with a blue of 160.
    EXPECT_EQ(ReadFile(dir / "sun.TG"),
              Table({{0, 29, 43, 100}, {180, 248, 205, 218}, {298, 255, 226, 160}}));
}

// No table of 499 keys follows 1000 stops within 2: the closest is written,
// the figure printed, and the tool exits 1.
TEST(AppGradientIo, ASourceThatCannotBeMetWritesTheClosest)
{
    TempDir dir;
    std::string src = "<svg xmlns='http://www.w3.org/2000/svg'><linearGradient id='fine'>\n";
    // Along a curve, each stop five shades to one side and the next to the other.
    for (int i = 0; i < 1000; ++i) {
        // Dividing by 999 rather than 1000 puts the last stop at exactly 1. Six decimals are
        // enough to keep the offsets rising, as they are about 0.001 apart.
        const double t = i / 999.0;
        // Neighbouring stops end up about 10 shades apart, far more than a tolerance of 2 lets a
        // table smooth over.
        const int side = i % 2 ? 5 : -5;
        // Colours stay between 33 and 223 (128 less or plus 90 and 5), so none needs clamping and
        // none has more than three digits. The longest line is 56 characters, well within the
        // buffer. The first stop, with side -5, is rgb(123,213,123).
        char stop[96];
        std::snprintf(stop, sizeof stop, "<stop offset='%.6f' stop-color='rgb(%d,%d,%d)'/>\n", t,
                      static_cast<int>(128 + 90 * std::sin(6.0 * t)) + side,
                      static_cast<int>(128 + 90 * std::cos(4.0 * t)) + side, 128 + side);
        src += stop;
    }
    src += "</linearGradient></svg>\n";
    WriteFile(dir / "fine.svg", src);
    const Result r = Sombril({"gradient", "import", "fine.svg", "-o", "fine.TG"}, dir.Path());
    if (!SOMBRIL_SVG_READABLE) {
        // Exit 1, not the 2 of a bad input: the file is fine, the build is what cannot read it.
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "sombril: gradient import: fine.svg: SVG cannot be read by this build: it has no XML "
                         "library (none is packaged for the windows build); use the native "
                         "tool\n");
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"fine.svg"});
        return;
    }
    // Exit 1 although a table is written, so a caller can tell that the tolerance was missed
    // without reading the message.
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(Lines(r.out).size(), 1u) << r.out;
    unsigned keys = 0;
    // Kept as text so that it can be looked for, digit for digit, in the message on standard
    // error. The width 15 in the format leaves room for the terminating zero.
    char error[16] = {};
    ASSERT_EQ(std::sscanf(r.out.c_str(), "keys %u, max error %15s", &keys, error), 2) << r.out;
    EXPECT_EQ(r.out, "keys 10, max error 3.32\n");
    // No --tolerance was given, so the figure has to exceed the 2 that the message names as the
    // limit.
    EXPECT_GT(std::stod(error), 2.0);
    EXPECT_LE(keys, 499u);
    EXPECT_EQ(r.err, std::string("sombril: gradient import: fine.svg: no table of at most 499 keys stays within "
                                 "2; wrote the closest, max error ") +
                         error + "\n");
    // One count word and four words a key: 10 keys make 4 + 160 = 164 bytes.
    EXPECT_EQ(ReadFile(dir / "fine.TG").size(), 4 + 16 * keys);
}

// Every bad input: exit 2, a message naming the file and the line or
// element, and nothing written.
TEST(AppGradientIo, BadInputsAreRefused)
{
    // The options go after the common arguments. The message is what follows "sombril: gradient
    // import: ", without the final newline, and is compared in full.
    struct Bad {
        const char* file;
        std::string text;
        std::vector<std::string> options;
        const char* message;
    };
    std::string many;
    for (int i = 0; i < 500; ++i)
        many += std::to_string(i % 301) + " 0 0 0\n";
    // Faults found at a place give the file and line, while those of the file as a whole, such as
    // no slices or no gradient, give the file alone. In the last four rows the extension or an
    // option is at fault, so the message starts with that instead.
    const Bad cases[] = {
        {"a.ggr", "GIMP Gradiant\n1\n", {}, "a.ggr:1: the first line is not 'GIMP Gradient'"},
        {"a.ggr", "GIMP Gradient\nName: x\nthree\n", {}, "a.ggr:3: expected the segment count (1-100000)"},
        {"a.ggr", "GIMP Gradient\n1\n0 0.5 1 0 0 0 1 1 1 1\n", {},
         "a.ggr:3: segment 1 (line 3) has 10 fields; a segment has 13, or 15 with its end colour types"},
        {"a.ggr", "GIMP Gradient\n1\n0 0.5 1 0 0 0 1 1 x 1 1 0 0\n", {},
         "a.ggr:3: segment 1 (line 3): 'x' is not a number"},
        {"a.ggr", "GIMP Gradient\n1\n0 0.5 1 0 0 0 1 1 1 1 1 6 0\n", {},
         "a.ggr:3: segment 1 (line 3): blend type '6' is not one of 0-5"},
        {"a.ggr", "GIMP Gradient\n1\n0 0.5 1 0 0 0 1 1 1 1 1 0 3\n", {},
         "a.ggr:3: segment 1 (line 3): colouring '3' is not one of 0-2"},
        {"a.ggr", "GIMP Gradient\n1\n0 0.5 1 0 0 0 1 1 1 1 1 0 0 0 5\n", {},
         "a.ggr:3: segment 1 (line 3): end colour types '0' '5' are not each one of 0-4"},
        {"a.ggr", "GIMP Gradient\n1\n0 0.7 0.5 0 0 0 1 1 1 1 1 0 0\n", {},
         "a.ggr:3: segment 1 (line 3): left, middle and right ('0' '0.7' '0.5') are not in order "
         "within 0-1"},
        {"a.ggr", "GIMP Gradient\n2\n0 0.2 0.4 0 0 0 1 1 1 1 1 0 0\n0.5 0.7 1 0 0 0 1 1 1 1 1 0 0\n",
         {}, "a.ggr:4: segment 2 (line 4) starts at '0.5', not where the segment before ends"},
        {"a.ggr", "GIMP Gradient\n2\n0 0.2 0.4 0 0 0 1 1 1 1 1 0 0\n", {},
         "a.ggr: the file ends before segment 2 (line 4) of 2"},
        {"a.ggr", "GIMP Gradient\n1\n0 0.5 1 0 0 0 1 1 1 1 1 0 0\nextra\n", {},
         "a.ggr:4: more lines than the 1 segments the file counts"},
        {"a.ggr", "GIMP Gradient\n1\n0 0.3 1 0 0 0 1 1 1 1 1 1 0\n", {"--exact"},
         "a.ggr: segment 1 (line 3) blends curved, which is not linear in RGB; import it "
         "without --exact"},
        {"a.ggr", "GIMP Gradient\n1\n0 0.5 1 0 0 0 1 1 1 1 1 0 1\n", {"--exact"},
         "a.ggr: segment 1 (line 3) blends in HSV, which is not linear in RGB; import it "
         "without --exact"},
        {"a.svg", "<svg><linearGradient>", {}, "a.svg:1: not well-formed XML: no element found"},
        {"a.svg", "<svg><rect/></svg>", {}, "a.svg: no linearGradient or radialGradient element"},
        {"a.svg", "<svg><linearGradient id='a'/></svg>", {"--id", "b"},
         "a.svg: no gradient with id 'b'"},
        {"a.svg", "<svg><linearGradient id='a' href='#b'/></svg>", {},
         "a.svg: linearGradient 'a' (line 1): href '#b' names no gradient of this file"},
        {"a.svg", "<svg><linearGradient id='a' href='#b'/><radialGradient id='b' href='#a'/></svg>",
         {}, "a.svg: linearGradient 'a' (line 1): href '#a' leads round in a circle"},
        {"a.svg", "<svg><linearGradient id='a' href='other.svg#b'/></svg>", {},
         "a.svg: linearGradient 'a' (line 1): href 'other.svg#b' does not name an element of "
         "this file"},
        {"a.svg", "<svg><linearGradient id='a'/></svg>", {},
         "a.svg: linearGradient 'a' (line 1) has no stops"},
        {"a.svg", "<svg>\n<linearGradient>\n<stop offset='half'/></linearGradient></svg>", {},
         "a.svg:3: stop 1: offset 'half' is not a number or a percentage"},
        {"a.svg", "<svg>\n<linearGradient>\n<stop offset='1' stop-color='#12'/></linearGradient></svg>",
         {}, "a.svg:3: stop 1: stop-color: a hex colour has 3, 4, 6 or 8 digits"},
        {"a.svg", "<svg>\n<linearGradient>\n<stop offset='1' stop-opacity='x'/></linearGradient></svg>",
         {}, "a.svg:3: stop 1: stop-opacity 'x' is not a number"},
        {"a.svg", "<svg>\n<linearGradient>\n<stop offset='1' stop-color='x'/></linearGradient></svg>",
         {}, "a.svg:3: stop 1: stop-color: 'x' is not a colour this reader knows (hex, rgb() or a name)"},
        {"a.css", "color: red;", {}, "a.css: no linear-gradient(), radial-gradient() or repeating- form found"},
        {"a.css", "linear-gradient(red, blue", {}, "a.css:1: linear-gradient( has no closing parenthesis"},
        {"a.css", "\nlinear-gradient(red 10px, blue)", {},
         "a.css:2: linear-gradient(): colour stop 1: position '10px' is a length; only percentages are taken"},
        {"a.css", "linear-gradient(red, 30%, blue)", {},
         "a.css:1: linear-gradient(): a position without a colour (a colour hint) is not taken; give "
         "each position its colour"},
        {"a.css", "linear-gradient(red,\n bleu)", {},
         "a.css:2: linear-gradient(): colour stop 2: 'bleu' is not a colour this reader knows (hex, "
         "rgb() or a name)"},
        {"a.css", "linear-gradient(red 1% 2% 3%, blue)", {},
         "a.css:1: linear-gradient(): colour stop 1 has more than a colour and two positions"},
        {"a.css", "linear-gradient(red, , blue)", {}, "a.css:1: linear-gradient(): an empty argument"},
        {"a.css", "repeating-linear-gradient(red 10%, blue 10%)", {},
         "a.css:1: repeating-linear-gradient(): the repeated stops span no length"},
        {"a.cpt", "x 0 0 0 1 1 1 1\n", {}, "a.cpt:1: 'x' is not a z value"},
        {"a.cpt", "0 0 0\n", {}, "a.cpt:1: expected a colour after z '0' (R G B or R/G/B)"},
        {"a.cpt", "0 0 0 0\n", {}, "a.cpt:1: expected the slice's second z value"},
        {"a.cpt", "0 0 0 0 1 1 1 1 2\n", {}, "a.cpt:1: more than two z values and their colours"},
        {"a.cpt", "1 0 0 0 0 1 1 1\n", {},
         "a.cpt:1: the slice ends (z '0') below where it starts (z '1')"},
        {"a.cpt", "0 0 0 0 1 1 1 1\n2 0 0 0 3 1 1 1\n", {},
         "a.cpt:2: the slice starts at z '2', not where the slice before ends"},
        {"a.cpt", "# only a comment\nB 0 0 0\n", {}, "a.cpt: no slices (lines \"z0 R G B z1 R G B\")"},
        {"a.cpt", "# COLOR_MODEL = CMYK\n", {}, "a.cpt:1: colour model 'cmyk' is not RGB or HSV"},
        {"a.cpt", "0 0 0 0 0 1 1 1\n", {}, "a.cpt: the slices span no range of z"},
        {"a.txt", "0 1 2\n", {}, "a.txt:1: a key is four whole numbers, POS R G B; the line has 3 words"},
        {"a.txt", "# k\n0 1 2 x\n", {}, "a.txt:2: 'x' is not a whole number (32-bit)"},
        {"a.txt", "0 1 2 99999999999\n", {}, "a.txt:1: '99999999999' is not a whole number (32-bit)"},
        {"a.txt", many, {}, "a.txt:500: more than 499 keys, the most a gradient holds"},
        {"a.gpl", "x", {}, "cannot tell the format of a.gpl from its extension; give --format (ggr, svg, css, cpt or text)"},
        {"a.ggr", "x", {"--format", "png"}, "--format png: not one of ggr, svg, css, cpt and text"},
        {"a.css", "linear-gradient(red, blue)", {"--id", "x"}, "--id: only SVG files name their gradients"},
        {"a.css", "linear-gradient(red, blue)", {"--tolerance", "-1"},
         "--tolerance: the error allowed is a number of 0 or more"},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.message);
        const bool svg = std::string(b.file).find(".svg") != std::string::npos;
        TempDir dir;
        WriteFile(dir / b.file, b.text);
        std::vector<std::string> args{"gradient", "import", b.file, "-o", "out.TG"};
        args.insert(args.end(), b.options.begin(), b.options.end());
        const Result r = Sombril(args, dir.Path());
        // Without an SVG reader every SVG row gives the same refusal, whatever its own fault, so
        // only that shared text is looked for.
        if (svg && !SOMBRIL_SVG_READABLE) {
            EXPECT_EQ(r.code, 1);
            EXPECT_NE(r.err.find("SVG cannot be read by this build"), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.code, 2);
            EXPECT_EQ(r.err, std::string("sombril: gradient import: ") + b.message + "\n");
        }
        EXPECT_EQ(r.out, "");
        // Only the input is there, so no out.TG was begun before the fault was found.
        EXPECT_EQ(dir.Names(), std::vector<std::string>{b.file});
    }

    TempDir dir;
    const Result missing = Sombril({"gradient", "import", "missing.ggr", "-o", "out.TG"}, dir.Path());
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.err, std::string("sombril: gradient import: cannot read missing.ggr: ") +
                               OnPlatform("No such file or directory", "No such file or directory") +
                               "\n");
    const Result noTable = Sombril({"gradient", "export", "missing.TG", "-o", "out.css"}, dir.Path());
    EXPECT_EQ(noTable.code, 2);
    // Only the name is required here, as this test does not fix the wording of an export's read
    // error.
    EXPECT_NE(noTable.err.find("missing.TG"), std::string::npos) << noTable.err;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{});
}

} // namespace
} // namespace sombril_test

namespace sombril_test {
namespace {

// --compare draws the source above the map, a black line between them and
// under them, then the colour difference of the two as a bar from the
// bottom. At a hard step the error leaves out the samples within a
// position, so the fewest keys with the smallest error may take the step
// over one position; the bar shows those samples light.
TEST(AppGradientIo, ComparePicture)
{
    TempDir dir;
    WriteFile(dir / "step.css", "linear-gradient(#000 50%, #fff 50%)");
    const Result r = Sombril(
        {"gradient", "import", "step.css", "-o", "step.TG", "--compare", "step.png"}, dir.Path());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "keys 2, max error 0.00\n");
    EXPECT_EQ(ReadFile(dir / "step.TG"), Table({{149, 0, 0, 0}, {150, 255, 255, 255}}));
    const Png png = ReadPng(dir / "step.png");
    // One column for each position from 0 to 300. The height is 20 rows of source, a divider, 20
    // rows of map, a divider and 40 rows of chart: 20 + 1 + 20 + 1 + 40 = 82. The size has to be
    // right before the pixels below are read.
    ASSERT_EQ(png.width, 301u);
    ASSERT_EQ(png.height, 82u);
    ASSERT_EQ(png.channels, 3);
    // The first and last row of each band: 0 and 19 for the source, 21 and 40 for the map.
    for (uint32_t y : {0u, 19u, 21u, 40u}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(png.At(149, y, 0), 0u);
        EXPECT_EQ(png.At(150, y, 0), y < 20 ? 0u : 254u); // 0.5 belongs to the left; 150 x S is above it
        EXPECT_EQ(png.At(151, y, 0), 255u);
        EXPECT_EQ(png.At(0, y, 1), 0u);
        EXPECT_EQ(png.At(300, y, 2), 255u);
    }
    for (uint32_t x : {0u, 150u, 300u}) {
        // A sum of 0 means that each of the three samples is black.
        EXPECT_EQ(png.At(x, 20, 0) + png.At(x, 20, 1) + png.At(x, 41, 2), 0u) << x; // the dividers
        // At the jump black meets near white, beyond the chart's 4, in the
        // samples left out; elsewhere nothing, the grid line at 1 showing.
        EXPECT_EQ(png.At(x, 42, 0), x == 150 ? 192u : 255u) << x;
        EXPECT_EQ(png.At(x, 81, 0), x == 150 ? 192u : 255u) << x;
        // The chart's 40 rows stand for an error of 4, so 10 rows make 1 and its grid line lies at
        // 81 - 10 = 71. At 150 the bar fills the full height and covers it.
        EXPECT_EQ(png.At(x, 71, 0), x == 150 ? 192u : 224u) << x;
    }

    // One key for red to blue: far off at both ends, where the error is
    // measured: the bar dark, all 40 rows.
    WriteFile(dir / "wide.css", "linear-gradient(red, blue)");
    // So wide a tolerance lets a single key stand for the whole run from red to blue.
    ASSERT_EQ(Sombril({"gradient", "import", "wide.css", "-o", "wide.TG", "--tolerance", "200",
                       "--compare", "wide.png"},
                      dir.Path())
                  .code,
              0);
    const Png wide = ReadPng(dir / "wide.png");
    for (uint32_t x : {0u, 300u})
        for (uint32_t y = 42; y < 82; ++y)
            EXPECT_EQ(wide.At(x, y, 0), 64u) << x << "," << y;

    // A picture that cannot be written: neither file, and the tool says why.
    const Result bad = Sombril(
        {"gradient", "import", "step.css", "-o", "again.TG", "--compare", "no/such/folder.png"},
        dir.Path());
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("no/such/folder.png"), std::string::npos) << bad.err;
    // The table could have been written, but it must not appear without its picture.
    EXPECT_FALSE(Exists(dir / "again.TG"));

    // The text form is its own source: the map in both halves.
    WriteFile(dir / "t.txt", "0 0 0 0\n300 255 0 0\n");
    const Result text =
        Sombril({"gradient", "import", "t.txt", "-o", "t.TG", "--compare", "t.png"}, dir.Path());
    EXPECT_EQ(text.code, 0) << text.err;
    const Png same = ReadPng(dir / "t.png");
    ASSERT_EQ(same.height, 82u);
    // Row 0 belongs to the source and row 40 is the last of the map. They must agree in each
    // column, since keys read from text are not fitted.
    for (uint32_t x = 0; x < 301; ++x) {
        EXPECT_EQ(same.At(x, 0, 0), same.At(x, 40, 0)) << x;
        EXPECT_EQ(same.At(x, 81, 0), 255u) << x; // no difference
    }
    EXPECT_EQ(same.At(150, 0, 0), 127u); // the map truncates: 127.49...
    // The complete list also shows that again.TG, from the failed run, did not turn up later.
    EXPECT_EQ(dir.Names(),
              (std::vector<std::string>{"step.TG", "step.css", "step.png", "t.TG", "t.png", "t.txt",
                                        "wide.TG", "wide.css", "wide.png"}));
}

} // namespace
} // namespace sombril_test
