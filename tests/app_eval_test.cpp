// sombril eval: the map's exact answers, printed as 32-bit floats in %.9g,
// for the worked examples of the lookup, the gradient functions, the
// particle functions and the colour and mono samples (default gradient).
#include <gtest/gtest.h>

#include "app/run.h"

namespace sombril_test {
namespace {

struct Point {
    const char* u;
    const char* v;
    const char* answer;
};

// Evaluates every point in one run and checks one answer line per point.
void ExpectAnswers(const std::vector<std::string>& options, const std::vector<Point>& points)
{
    TempDir dir;
    std::vector<std::string> args{"eval"};
    args.insert(args.end(), options.begin(), options.end());
    std::string expected;
    for (const Point& p : points) {
        args.push_back(p.u);
        args.push_back(p.v);
        expected += std::string(p.answer) + "\n";
    }
    const Result r = Sombril(args, dir.Path());
    std::string line;
    for (const std::string& a : options)
        line += " " + a;
    EXPECT_EQ(r.code, 0) << line << "\n" << r.err;
    EXPECT_EQ(r.out, expected) << line;
    EXPECT_EQ(r.err, "") << line;
}

const char* const KEY1 = "0 0 0.784313798 1";     // (0, 0, 200)
const char* const LAST = "1 1 0 1";               // (255, 255, 0)
const char* const AT_0_25 = "0.556862772 0 0.811764777 1"; // (142, 0, 207)
const char* const AT_0_5 = "0.807843208 0 0.392156899 1";  // (206, 0, 100)
const char* const AT_0_75 = "0.92549026 0.247058839 0 1";  // (236, 63, 0)
const char* const AT_1 = "0.996078491 0.996078491 0 1";    // (254, 254, 0)

// Horizontal gives d = u, so the lookup's worked example reads off directly.
TEST(AppEval, LookupThroughHorizontal)
{
    ExpectAnswers({}, {{"-0.5", "0.3", KEY1},
                       {"0", "0.3", KEY1},
                       {"0.25", "0.3", AT_0_25},
                       {"0.5", "0.3", AT_0_5},
                       {"0.75", "0.3", AT_0_75},
                       {"1", "0.3", AT_1},
                       {"1.125", "0.3", LAST}});
    ExpectAnswers({"--function", "horizontal"}, {{"0.3", "0.9", "0.666666687 0 0.819607913 1"}});
}

TEST(AppEval, GradientFunctions)
{
    ExpectAnswers({"--function", "vertical"}, {{"0.3", "0.9", "0.968627512 0.698039234 0 1"},
                                               {"0.9", "0.75", AT_0_75}});
    ExpectAnswers({"--function", "cubic"},
                  {{"0.3", "0.9", "0.968627512 0.698039234 0 1"}, // the larger, v
                   {"0.75", "0.3", AT_0_75},
                   {"0.5", "0.5", AT_0_5}});
    ExpectAnswers({"--function", "diagonal"}, {{"0.3", "0.9", "0.862745166 0 0.156862751 1"},
                                               {"0.5", "0.5", AT_0_5},
                                               {"0.25", "0.75", AT_0_5}});
    ExpectAnswers({"--function", "radial"}, {{"0.5", "0.5", KEY1},
                                             {"1", "0.5", AT_1},   // exactly 1.0
                                             {"1", "1", AT_1},     // 1.414 capped to 1.0
                                             {"0.75", "0.75", "0.913725555 0.117647067 0 1"}});
    ExpectAnswers({"--function", "encase"},
                  {{"0.5", "1", KEY1},
                   {"0.5", "0.5", KEY1}, // atan2(0, 0) is 0
                   {"1", "0.5", "0.839215755 0 0.258823544 1"},
                   {"0", "0.5", "0.839215755 0 0.258823544 1"},
                   {"0.75", "0.75", "0.615686297 0 0.815686345 1"},
                   {"0.5", "0", LAST}}); // 1.1107, beyond the last key
    // Any case names the function.
    ExpectAnswers({"--function", "Vertical"}, {{"0.9", "0.75", AT_0_75}});
}

TEST(AppEval, ParticleFunctions)
{
    ExpectAnswers({"--function", "cubic", "--particle-age", "30", "--particle-life", "120"},
                  {{"0.9", "0.9", AT_0_25}});
    // No age: the position the earlier steps left, u.
    ExpectAnswers({"--function", "cubic", "--particle-life", "120"}, {{"0.5", "0.9", AT_0_5}});
    ExpectAnswers({"--function", "cubic", "--particle-age", "-1", "--particle-life", "120"},
                  {{"0.5", "0.9", AT_0_5}});
    // Life 0: an infinite position, the last key's colour.
    ExpectAnswers({"--function", "cubic", "--particle-age", "10", "--particle-life", "0"},
                  {{"0.1", "0.1", LAST}});
    // 5 x the 32-bit 0.1 is 0.50000000745.
    ExpectAnswers({"--function", "radial", "--particle-size", "5"}, {{"0.1", "0.1", AT_0_5}});
    // The particle options change nothing for the other functions.
    ExpectAnswers({"--particle-size", "5", "--particle-age", "30", "--particle-life", "120"},
                  {{"0.75", "0.1", AT_0_75}});
}

TEST(AppEval, ColourAndMonoSamples)
{
    ExpectAnswers({"--intensity", "1"}, {{"0.5", "0.5", AT_0_5}});
    ExpectAnswers({"--intensity", "2"}, {{"0.5", "0.5", "1.61568642 0 0.784313798 2"}});
    ExpectAnswers({"--intensity", "0"}, {{"0.5", "0.5", "0 0 0 0"}});
    ExpectAnswers({"--mono"}, {{"0.5", "0.5", "0.400000036"},
                               {"0", "0.5", "0.261437953"},
                               {"1.125", "0.5", "0.666666687"}});
    // Mono samples see the plain gradient, whatever the intensity.
    ExpectAnswers({"--mono", "--intensity", "0"}, {{"0.5", "0.5", "0.400000036"}});
    ExpectAnswers({"--mono", "--intensity", "2"}, {{"0.5", "0.5", "0.400000036"}});
}

// --format: the floats, the 8-bit values a picture stores (rounded, and
// clamped: intensity 2 doubles the channels and the alpha), or #rrggbb.
TEST(AppEval, AnswersAsEightBitValuesOrHex)
{
    // 0.5: 0.807843208 0 0.392156899 1, i.e. (206, 0, 100) of 255.
    ExpectAnswers({"--format", "255"}, {{"0.5", "0.5", "206 0 100 255"}});
    ExpectAnswers({"--format", "hex"}, {{"0.5", "0.5", "#ce0064"}});
    ExpectAnswers({"--format", "float"}, {{"0.5", "0.5", AT_0_5}});
    // 1.61568642 0 0.784313798 2: red and alpha clamp to 255, blue 200.
    ExpectAnswers({"--format", "255", "--intensity", "2"}, {{"0.5", "0.5", "255 0 200 255"}});
    ExpectAnswers({"--format", "HEX", "--intensity", "2"}, {{"0.5", "0.5", "#ff00c8"}});
    // Mono 0.400000036 is 102 of 255, a grey.
    ExpectAnswers({"--mono", "--format", "255"}, {{"0.5", "0.5", "102"}});
    ExpectAnswers({"--mono", "--format", "hex"}, {{"0.5", "0.5", "#666666"}});

    TempDir dir;
    const Result bump = Sombril({"eval", "--bump", "--format", "hex", "0", "0"}, dir.Path());
    EXPECT_EQ(bump.code, 2);
    EXPECT_EQ(bump.err, "sombril: eval: --format hex: the bump answer is a vector; it is "
                        "printed as floats only\n");
}

// Below the first key the mono value is flat: no perturbation. Horizontal
// never changes with v, so the bump has no v part anywhere.
TEST(AppEval, BumpIsThreeNumbers)
{
    TempDir dir;
    const Result flat = Sombril({"eval", "--bump", "-0.5", "0.5"}, dir.Path());
    ASSERT_EQ(flat.code, 0) << flat.err;
    EXPECT_EQ(flat.out, "0 0 0\n");

    const Result slope = Sombril({"eval", "--bump", "0.5", "0.5"}, dir.Path());
    ASSERT_EQ(slope.code, 0) << slope.err;
    const std::vector<std::string> lines = Lines(slope.out);
    ASSERT_EQ(lines.size(), 1u);
    char x[32], y[32], z[32], rest[2];
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "%31s %31s %31s %1s", x, y, z, rest), 3) << lines[0];
    EXPECT_NE(std::string(x), "0") << lines[0];
    EXPECT_EQ(std::string(y), "0");
    EXPECT_EQ(std::string(z), "0");
}

// Without points the tool reads "U V" lines from standard input and
// answers each; blank lines are skipped.
TEST(AppEval, PointsFromStandardInput)
{
    TempDir dir;
    const Result r =
        Sombril({"eval"}, dir.Path(), "0.5 0.5\n\n  0.25\t0.1  \n-0.5 1\n1.125 0");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, std::string(AT_0_5) + "\n" + AT_0_25 + "\n" + KEY1 + "\n" + LAST + "\n");

    const Result mono = Sombril({"eval", "--mono"}, dir.Path(), "0.5 0.5\n");
    EXPECT_EQ(mono.out, "0.400000036\n");

    const Result none = Sombril({"eval"}, dir.Path(), "");
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.out, "");
}

// A bad line stops the tool with exit 2 and names the line; the lines
// before it have been answered.
TEST(AppEval, BadInputLineNamesItsNumber)
{
    const struct {
        const char* input;
        const char* named;
        size_t answered;
    } cases[] = {
        {"0.5 0.5\n0.5\n", "<stdin>:2", 1},
        {"0.5 0.5\n\n0.5 0.5 0.5\n", "<stdin>:3", 1},
        {"0.5 zero\n", "<stdin>:1: 'zero'", 0},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const Result r = Sombril({"eval"}, dir.Path(), c.input);
        EXPECT_EQ(r.code, 2) << c.input;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_EQ(Lines(r.out).size(), c.answered) << c.input;
    }
}

// A gradient file replaces the default keys; positions and colours are
// taken as the file has them.
TEST(AppEval, GradientFileReplacesTheKeys)
{
    TempDir dir;
    // Two keys: black at 0, (255, 51, 0) at 150; then beyond 0.5 the last colour.
    WriteFile(dir / "two.TG", Words({2, 0, 0, 0, 0, 150, 255, 51, 0}));
    const Result r = Sombril({"eval", "--gradient", "two.TG", "0", "0", "0.75", "0"}, dir.Path());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "0 0 0 1\n1 0.200000018 0 1\n");

    // An empty table: transparent black, mono 0.
    WriteFile(dir / "empty.TG", Words({0}));
    EXPECT_EQ(Sombril({"eval", "--gradient", "empty.TG", "0.5", "0.5"}, dir.Path()).out,
              "0 0 0 0\n");
    EXPECT_EQ(Sombril({"eval", "--mono", "--gradient", "empty.TG", "0.5", "0.5"}, dir.Path()).out,
              "0\n");
}

} // namespace
} // namespace sombril_test
