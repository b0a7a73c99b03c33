// Style sheets as CSS Color 4 and CSS Images 4 define them: the colour
// functions and spaces against values computed from the published
// matrices and formulas (with the CSS Color 4 editors' own library,
// colorjs.io, and its examples), interpolation, alpha, hints and the
// gradient syntaxes.
#include <gtest/gtest.h>

#include "formats/colourspace.h"
#include "formats/css.h"
#include "formats/csscolour.h"
#include "formats/fit.h"
#include "formats/table.h"

namespace fm = sombril::formats;

namespace {

std::string Channels(const fm::Rgb& c)
{
    return fm::Printed("%.9g %.9g %.9g", c.r, c.g, c.b);
}

std::string Parsed(const char* text)
{
    fm::CssColour c;
    std::string why;
    if (!fm::ParseCssColour(text, c, why))
        return "refused: " + why;
    return Channels(c.rgb) + (c.mapped ? " mapped" : "");
}

// Each function and space once, in the gamut (the sRGB channels as they
// convert) and outside it (mapped into sRGB by chroma reduction in OkLCh).
TEST(FormatsCss, ColourFunctionsAndSpaces)
{
    struct Case {
        const char* colour;
        const char* srgb;
    } const cases[] = {
        {"hsl(120 100% 25%)", "0 0.5 0"},
        {"hsl(30, 100%, 50%)", "1 0.5 0"},         // the legacy form with commas
        {"hsla(30deg 100 50 / 50%)", "1 0.5 0"},   // numbers for percentages, an angle unit
        {"hwb(120 20% 30%)", "0.2 0.7 0.2"},
        {"hwb(0 60% 60%)", "0.5 0.5 0.5"},         // whiteness and blackness over 100%: a grey
        {"lab(50% 40 -20)", "0.670353204 0.354596644 0.604597102"},
        {"lch(60 50 120)", "0.462304603 0.611432826 0.244918309"},
        {"oklab(0.6 0.1 -0.1)", "0.625471113 0.388668865 0.727472746"},
        {"oklch(70% 0.1 200)", "0.251830941 0.694249595 0.717063689"},
        {"color(srgb-linear 0.5 0.2 0.1)", "0.735356983 0.484529204 0.349190213"},
        {"color(display-p3 0.5 0.6 0.3)", "0.473738139 0.603750557 0.250767551"},
        {"color(a98-rgb 0.5 0.6 0.3)", "0.455291356 0.605637652 0.27144424"},
        {"color(prophoto-rgb 0.5 0.4 0.3)", "0.672087129 0.45002998 0.351070771"},
        {"color(rec2020 0.5 0.6 0.3)", "0.494003159 0.651015375 0.306173795"},
        {"color(xyz 0.3 0.3 0.3)", "0.63544218 0.569850838 0.558827763"},
        {"color(xyz-d65 0.3 0.3 0.3)", "0.63544218 0.569850838 0.558827763"}, // xyz's own name
        {"color(xyz-d50 0.3 0.3 0.2)", "0.631767485 0.572990367 0.520974357"},
        // CSS Color 4's examples of the same red in other spaces
        {"lab(54.29% 80.82 69.88)", "1 0 0.000203921277 mapped"},
        {"color(display-p3 1 0 0)", "1 0.0445695162 0.0459316111 mapped"},
        {"lab(60 90 -90)", "0.817250156 0.403406578 1 mapped"},
        {"rgb(none 128 0)", "0 0.501960784 0"},    // none is 0 where nothing takes its place
        {"rgb(255, 0, 0, none)", "refused: rgb(): 'none' is not taken in the form with commas"},
        {"lab(50 40)", "refused: lab() takes three values and an optional alpha, as \"lab(a b c / "
                       "alpha)\" or \"lab(a, b, c, alpha)\""},
        {"color(p3 1 0 0)", "refused: color(): 'p3' is not one of srgb, srgb-linear, display-p3, "
                            "a98-rgb, prophoto-rgb, rec2020, xyz, xyz-d50 and xyz-d65"},
        {"currentColor", "refused: currentcolor depends on the element it is drawn in; give the "
                         "colour"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parsed(c.colour), c.srgb) << c.colour;
}

std::string Mixed(const char* a, const char* b, double f, fm::Space space, fm::HueMethod hue)
{
    fm::CssColour x, y;
    std::string why;
    EXPECT_TRUE(fm::ParseCssColour(a, x, why) && fm::ParseCssColour(b, y, why)) << why;
    bool mapped;
    const fm::Rgb c = fm::ToSrgbGamut(fm::Interpolated(x.colour, y.colour, f, space, hue), mapped);
    return Channels(c) + (mapped ? " mapped" : "");
}

// A quarter of the way from one colour to another in each space, and the
// four hue methods the long and the short way round.
TEST(FormatsCss, InterpolationSpacesAndHueMethods)
{
    using S = fm::Space;
    using H = fm::HueMethod;
    struct Case {
        const char *a, *b;
        S space;
        H hue;
        const char* srgb;
    } const cases[] = {
        {"red", "blue", S::Oklab, H::Shorter, "0.776014783 0.286353505 0.427261844"},
        {"red", "blue", S::Lab, H::Shorter, "0.889769891 0 0.310540991 mapped"},
        {"red", "blue", S::SrgbLinear, H::Shorter, "0.880825021 0 0.53709873"},
        {"red", "blue", S::XyzD65, H::Shorter, "0.880825021 0 0.53709873"},
        {"red", "blue", S::Hsl, H::Shorter, "1 0 0.5"},      // 0 to 240 the short way: 300
        {"red", "blue", S::Hsl, H::Longer, "1 1 0"},         // the long way: 60
        {"red", "blue", S::Hsl, H::Increasing, "1 1 0"},
        {"red", "blue", S::Hsl, H::Decreasing, "1 0 0.5"},
        {"red", "blue", S::Oklch, H::Shorter, "0.893198996 0 0.482210024 mapped"},
        {"red", "blue", S::Lch, H::Longer, "0.354714972 0.486955504 0 mapped"},
        {"red", "lime", S::Hwb, H::Shorter, "1 0.5 0"},
        // the other RGB spaces and XYZ of D50, between two colours inside
        // all of them
        {"#c04020", "#2080d0", S::DisplayP3, H::Shorter, "0.623681171 0.32351099 0.320861208"},
        {"#c04020", "#2080d0", S::A98Rgb, H::Shorter, "0.639336542 0.315070475 0.310316667"},
        {"#c04020", "#2080d0", S::ProphotoRgb, H::Shorter, "0.675092575 0.330025671 0.349906416"},
        {"#c04020", "#2080d0", S::Rec2020, H::Shorter, "0.652875487 0.329099258 0.326288564"},
        {"#c04020", "#2080d0", S::XyzD50, H::Shorter, "0.664394754 0.336125531 0.447372923"},
        {"#c04020", "#2080d0", S::Srgb, H::Shorter, "0.596078431 0.31372549 0.298039216"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mixed(c.a, c.b, 0.25, c.space, c.hue), c.srgb)
            << c.a << " " << c.b << " " << static_cast<int>(c.space);
}

} // namespace

namespace {

std::string Stops(const fm::Source& src)
{
    std::string s;
    for (const fm::Stop& st : src.stops)
        s += fm::Printed("%.9g %s\n", st.t, Channels(st.c).c_str());
    return s;
}

// The gradient syntaxes: where the stops land, whatever the direction,
// shape, size, position or prefix before them.
TEST(FormatsCss, GradientSyntaxes)
{
    struct Case {
        const char* css;
        const char* stops;
    } const cases[] = {
        // raised to the largest position before it, not to the first's
        {"linear-gradient(red 10%, white 60%, blue 30%)", "0.1 1 0 0\n0.6 1 1 1\n0.6 0 0 1\n"},
        {"linear-gradient(to top left, red, blue)", "0 1 0 0\n1 0 0 1\n"},
        {"linear-gradient(0.25turn in srgb, red, blue)", "0 1 0 0\n1 0 0 1\n"},
        // a size of two percentages, not a colour
        {"radial-gradient(73% 147%, red, blue)", "0 1 0 0\n1 0 0 1\n"},
        {"radial-gradient(circle closest-side at 20% 30%, red, blue 50%)", "0 1 0 0\n0.5 0 0 1\n"},
        {"radial-gradient(at left top, red, blue)", "0 1 0 0\n1 0 0 1\n"},
        {"-webkit-radial-gradient(center, ellipse cover, red, blue)", "0 1 0 0\n1 0 0 1\n"},
        {"-webkit-linear-gradient(left, red, blue)", "0 1 0 0\n1 0 0 1\n"},
        {"-moz-linear-gradient(45deg, red, blue)", "0 1 0 0\n1 0 0 1\n"},
        // angles of a turn: 90deg a quarter, 0.5turn a half, 300grad three quarters
        {"conic-gradient(from 45deg at 10% 10%, red 90deg, blue 0.5turn, lime 300grad)",
         "0.25 1 0 0\n0.5 0 0 1\n0.75 0 1 0\n"},
        {"repeating-conic-gradient(red 0 10%, blue 10% 20%)",
         "0 1 0 0\n0.5 1 0 0\n0.5 0 0 1\n1 0 0 1\n"},
        {"-webkit-gradient(linear, left top, right top, from(red), color-stop(0.25, lime), "
         "to(blue))",
         "0 1 0 0\n0.25 0 1 0\n1 0 0 1\n"},
        {"-webkit-gradient(radial, 50% 50%, 0, 50% 50%, 100, to(blue), color-stop(40%, red), "
         "from(lime))",
         "0 0 1 0\n0.4 1 0 0\n1 0 0 1\n"}, // in order of position
        // a gradient in a comment is no gradient
        {"/* linear-gradient(lime, lime) */ background: linear-gradient(red, blue)",
         "0 1 0 0\n1 0 0 1\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stops(fm::ReadCss(c.css, "s.css")), c.stops) << c.css;
}

// The layers of a background: the first unless asked, a note when there
// are more.
TEST(FormatsCss, Layers)
{
    const char* css = "background: linear-gradient(red, blue),\n  radial-gradient(lime, black);";
    const fm::Source first = fm::ReadCss(css, "l.css");
    EXPECT_EQ(Stops(first), "0 1 0 0\n1 0 0 1\n");
    ASSERT_EQ(first.notes.size(), 1u);
    EXPECT_EQ(first.notes[0], "the text has 2 gradients (layers); read 1, linear-gradient() "
                              "(--layer picks another)");
    EXPECT_EQ(Stops(fm::ReadCss(css, "l.css", 2)), "0 0 1 0\n1 0 0 0\n");
    EXPECT_THROW(fm::ReadCss(css, "l.css", 3), fm::FormatError);
}

// Hints, alpha and spaces: the colour between the stops.
TEST(FormatsCss, HintsAlphaAndSpaces)
{
    struct Case {
        const char* css;
        double t;
        const char* colour;
    } const cases[] = {
        {"linear-gradient(red, 25%, blue)", 0.25, "0.5 0 0.5"},   // halfway at the hint
        // beyond it the power of the midpoint formula: 0.5 ^ (ln 0.5 / ln 0.25)
        {"linear-gradient(red, 25%, blue)", 0.5, "0.292893219 0 0.707106781"},
        {"linear-gradient(red 20%, 20%, blue 80%)", 0.2, "1 0 0"},    // a hint on a stop:
        {"linear-gradient(red 20%, 20%, blue 80%)", 0.2001, "0 0 1"}, // a jump there
        // premultiplied: red keeps its colour while it fades
        {"linear-gradient(red, transparent)", 0.5, "1 0 0"},
        {"linear-gradient(red, transparent)", 1.0, "1 0 0"},
        // half-transparent red to blue: alpha 0.75 halfway, red 0.25 of it
        {"linear-gradient(rgb(255 0 0 / 0.5), blue)", 0.5, "0.333333333 0 0.666666667"},
        {"linear-gradient(in oklab, red, blue)", 0.25, "0.776014783 0.286353505 0.427261844"},
        {"linear-gradient(in hsl longer hue, red, blue)", 0.25, "1 1 0"},
        {"linear-gradient(90deg in hwb, red, lime)", 0.25, "1 0.5 0"},
        // no space named: legacy colours in sRGB, any other colour makes it Oklab
        {"linear-gradient(red, blue)", 0.25, "0.75 0 0.25"},
        {"linear-gradient(red, color(srgb 0 0 1))", 0.25, "0.776014783 0.286353505 0.427261844"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Channels(fm::ReadCss(c.css, "h.css").At(c.t)), c.colour) << c.css << " at " << c.t;

    // Stops blended in another space meet exactly: no jump of nothing
    // where a round trip through the space would part them by a last digit
    // (the windows build's C library did, at the stops of this one).
    EXPECT_TRUE(fm::ReadCss("linear-gradient(90deg, hsl(200 80% 40%), hwb(30 10% 20%), "
                            "lab(70% -40 50), lch(50% 60 300), oklch(80% 0.1 140))",
                            "j.css")
                    .Discontinuities()
                    .empty());
    const fm::Source hint = fm::ReadCss("linear-gradient(red 20%, 20%, blue 80%)", "h.css");
    ASSERT_EQ(hint.Discontinuities().size(), 1u);
    EXPECT_EQ(hint.Discontinuities()[0].t, 0.2);
    const fm::Source fade = fm::ReadCss("linear-gradient(red, transparent)", "f.css");
    ASSERT_EQ(fade.notes.size(), 1u);
    EXPECT_EQ(fade.notes[0], "opacity other than 1 dropped (first at colour stop 2 (line 1))");
}

// --exact takes the stops only where the blend between them is straight
// in sRGB.
TEST(FormatsCss, ExactOnlyForStraightBlends)
{
    struct Case {
        const char* css;
        const char* refusal; // null: taken
    } const cases[] = {
        {"linear-gradient(red, blue 40%, lime)", nullptr},
        {"linear-gradient(rgb(255 0 0 / 0.5), rgb(0 0 255 / 0.5))", nullptr}, // alpha alike
        {"linear-gradient(in oklab, red, blue)",
         "e.css: colour stop 2 (line 1) is blended in another space than sRGB, which is not "
         "linear in RGB; import it without --exact"},
        {"linear-gradient(red, transparent)",
         "e.css: colour stop 2 (line 1) is blended with alpha premultiplied, which is not linear "
         "in RGB; import it without --exact"},
        {"linear-gradient(red, 30%, blue)",
         "e.css: the hint after colour stop 1 (line 1) bends the blend, which is not linear in "
         "RGB; import it without --exact"},
    };
    for (const Case& c : cases) {
        const fm::Source src = fm::ReadCss(c.css, "e.css");
        if (!c.refusal) {
            EXPECT_NO_THROW(fm::ExactKeys(src, "e.css")) << c.css;
            continue;
        }
        try {
            fm::ExactKeys(src, "e.css");
            ADD_FAILURE() << c.css;
        } catch (const fm::FormatError& e) {
            EXPECT_STREQ(e.what(), c.refusal) << c.css;
        }
    }
}

} // namespace
