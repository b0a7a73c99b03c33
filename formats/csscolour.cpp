/*
 * Turns one colour written as style-sheet text into a CssColour: the colour in its own space, plus
 * sRGB channels and alpha. ParseCssColour trims and lowercases the text, then sends it to the hex
 * reader, the function reader or the table of names. For a function, Args splits and checks the
 * argument list, Component and Hue turn each argument into a number, and Alpha finishes the result
 * with the alpha and the marks for "none". Whichever way was taken, ParseCssColour derives the
 * sRGB channels last, from the colour that was stored. A failure passes up as false, with its
 * reason in why.
 */
#include "formats/csscolour.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "formats/words.h"

namespace sombril::formats {

namespace {

// ParseCssColour searches the table of these by halving, comparing with strcmp. A new entry must
// therefore be in lower case and stand in its byte-order place, or it and its neighbours may not
// be found.
struct Named {
    const char* name;
    // Packed as 0xRRGGBB, without alpha; FromPacked takes it apart.
    unsigned rgb;
};

// The named colours of style sheets, which SVG shares, in order of name.
const Named NAMED[] = {
    {"aliceblue", 0xf0f8ff}, {"antiquewhite", 0xfaebd7}, {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4}, {"azure", 0xf0ffff}, {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4}, {"black", 0x000000}, {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff}, {"blueviolet", 0x8a2be2}, {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887}, {"cadetblue", 0x5f9ea0}, {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e}, {"coral", 0xff7f50}, {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc}, {"crimson", 0xdc143c}, {"cyan", 0x00ffff},
    {"darkblue", 0x00008b}, {"darkcyan", 0x008b8b}, {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9}, {"darkgreen", 0x006400}, {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b}, {"darkmagenta", 0x8b008b}, {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00}, {"darkorchid", 0x9932cc}, {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a}, {"darkseagreen", 0x8fbc8f}, {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f}, {"darkslategrey", 0x2f4f4f}, {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3}, {"deeppink", 0xff1493}, {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969}, {"dimgrey", 0x696969}, {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222}, {"floralwhite", 0xfffaf0}, {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff}, {"gainsboro", 0xdcdcdc}, {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700}, {"goldenrod", 0xdaa520}, {"gray", 0x808080},
    {"green", 0x008000}, {"greenyellow", 0xadff2f}, {"grey", 0x808080},
    {"honeydew", 0xf0fff0}, {"hotpink", 0xff69b4}, {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082}, {"ivory", 0xfffff0}, {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa}, {"lavenderblush", 0xfff0f5}, {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd}, {"lightblue", 0xadd8e6}, {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff}, {"lightgoldenrodyellow", 0xfafad2}, {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90}, {"lightgrey", 0xd3d3d3}, {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a}, {"lightseagreen", 0x20b2aa}, {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899}, {"lightslategrey", 0x778899}, {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0}, {"lime", 0x00ff00}, {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6}, {"magenta", 0xff00ff}, {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa}, {"mediumblue", 0x0000cd}, {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db}, {"mediumseagreen", 0x3cb371}, {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a}, {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585}, {"midnightblue", 0x191970}, {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1}, {"moccasin", 0xffe4b5}, {"navajowhite", 0xffdead},
    {"navy", 0x000080}, {"oldlace", 0xfdf5e6}, {"olive", 0x808000},
    {"olivedrab", 0x6b8e23}, {"orange", 0xffa500}, {"orangered", 0xff4500},
    {"orchid", 0xda70d6}, {"palegoldenrod", 0xeee8aa}, {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee}, {"palevioletred", 0xdb7093}, {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9}, {"peru", 0xcd853f}, {"pink", 0xffc0cb},
    {"plum", 0xdda0dd}, {"powderblue", 0xb0e0e6}, {"purple", 0x800080},
    {"rebeccapurple", 0x663399}, {"red", 0xff0000}, {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1}, {"saddlebrown", 0x8b4513}, {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460}, {"seagreen", 0x2e8b57}, {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d}, {"silver", 0xc0c0c0}, {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd}, {"slategray", 0x708090}, {"slategrey", 0x708090},
    {"snow", 0xfffafa}, {"springgreen", 0x00ff7f}, {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c}, {"teal", 0x008080}, {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347}, {"turquoise", 0x40e0d0}, {"violet", 0xee82ee},
    {"wheat", 0xf5deb3}, {"white", 0xffffff}, {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00}, {"yellowgreen", 0x9acd32},
};

// Shifts each byte down and scales it to 0-1: coral, 0xff7f50, gives 255, 127 and 80, so about
// 1.0, 0.498 and 0.314.
Rgb FromPacked(unsigned v)
{
    return Rgb{((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

// Answers 0-15, or -1 for any other character, which Hex relies on to report the bad digit.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Fills only the colour itself. The rgb, mapped and outer alpha members keep their defaults until
// ParseCssColour sets them at its end, and legacy stays true, as suits hex, names and rgb().
CssColour OfSrgb(const Rgb& rgb, double alpha)
{
    CssColour out;
    out.colour.space = Space::Srgb;
    out.colour.c[0] = rgb.r, out.colour.c[1] = rgb.g, out.colour.c[2] = rgb.b;
    out.colour.alpha = alpha;
    return out;
}

// Takes the digits without their '#'. out is written only once every digit has been read, so a
// failure leaves it as it was.
bool Hex(std::string_view digits, CssColour& out, std::string& why)
{
    const size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) {
        why = "a hex colour has 3, 4, 6 or 8 digits";
        return false;
    }
    // Eight places are enough because the length was checked above.
    int v[8];
    for (size_t i = 0; i < n; ++i)
        if ((v[i] = HexDigit(digits[i])) < 0) {
            why = "'" + std::string(1, digits[i]) + "' is not a hex digit";
            return false;
        }
    // The alpha starts at 1 and keeps that value when there are 3 or 6 digits, since the loop
    // below then fills only three channels.
    double ch[4] = {0.0, 0.0, 0.0, 1.0};
    // A short form doubles each digit, which is the same as multiplying by 17: "8" stands for
    // 0x88, and 8 * 17 = 136. In the long form, "80" gives 8 * 16 + 0 = 128.
    const bool shortForm = n <= 4;
    for (size_t c = 0; c < (n == 3 || n == 6 ? 3u : 4u); ++c)
        ch[c] = (shortForm ? v[c] * 17 : v[2 * c] * 16 + v[2 * c + 1]) / 255.0;
    out = OfSrgb(Rgb{ch[0], ch[1], ch[2]}, ch[3]);
    return true;
}

bool Blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// What separates the arguments of a colour function (a NUL does not).
bool Separator(char c)
{
    return Blank(c) || c == ',' || c == '/';
}

// One argument of a colour function as written.
struct Arg {
    // A view into the text being parsed, so an Arg must not outlive that string.
    std::string_view text;
    bool none = false;
    bool percent = false;
    double value = 0.0; // the number, or the percentage's number
};

// At most four arguments, held in place.
struct ArgList {
    Arg a[4];
    size_t n = 0;
    size_t size() const { return n; }
    const Arg& operator[](size_t i) const { return a[i]; }
};

// The arguments of a colour function: three and an optional alpha, either
// all separated by commas (the legacy form, no "none") or by blanks with
// "/" before the alpha. what names the function in messages.
bool Args(std::string_view inner, const char* what, ArgList& args, bool& legacy,
          std::string& why)
{
    // Five places, one more than is ever accepted. Further words are counted but not stored, so a
    // list that is too long fails the shape check without writing past the array.
    std::string_view words[5];
    size_t count = 0;
    int commas = 0, slashes = 0;
    size_t slashAt = 0;
    size_t i = 0;
    while (i < inner.size()) {
        const char c = inner[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            ++i;
        } else if (c == ',' || c == '/') {
            // slashAt keeps how many words came before the slash; the form with blanks needs
            // exactly three, so that the slash stands directly before the alpha.
            if (c == ',')
                ++commas;
            else
                ++slashes, slashAt = count;
            ++i;
        } else {
            const size_t from = i;
            while (i < inner.size() && !Separator(inner[i]))
                ++i;
            if (count < 5)
                words[count] = inner.substr(from, i - from);
            ++count;
        }
    }
    // A single comma makes the whole list the legacy form, so "1, 2, 3 / 0.5" is refused for its
    // slash.
    legacy = commas > 0;
    const bool shapeOk =
        legacy ? slashes == 0 && (count == 3 || count == 4) &&
                     commas == static_cast<int>(count) - 1
               : (slashes == 0 && count == 3) || (slashes == 1 && count == 4 && slashAt == 3);
    if (!shapeOk) {
        why = std::string(what) + "() takes three values and an optional alpha, as \"" + what +
              "(a b c / alpha)\" or \"" + what + "(a, b, c, alpha)\"";
        return false;
    }
    // count is 3 or 4 from here on, which keeps both words and args within bounds. Arguments are
    // appended, so the caller must pass an empty ArgList.
    for (size_t k = 0; k < count; ++k) {
        const std::string_view w = words[k];
        Arg a;
        a.text = w;
        if (w.size() == 4 && Lower(w) == "none") {
            if (legacy) {
                why = std::string(what) + "(): 'none' is not taken in the form with commas";
                return false;
            }
            a.none = true;
        } else {
            a.percent = !w.empty() && w.back() == '%';
            // A word that is no number is not yet an error, because at this point it isn't known
            // which argument is a hue. The NaN leaves the decision to the reader of the argument:
            // Component refuses it, while Hue ignores value and parses text again.
            if (!ParseNumber(a.percent ? w.substr(0, w.size() - 1) : w, a.value)) {
                // Hues may carry an angle's unit; they are read by Hue().
                a.value = std::nan("");
            }
        }
        args.a[args.n++] = a;
    }
    return true;
}

// A component: a number, or a percentage of `full`.
bool Component(const Arg& a, double full, const char* what, double& out, std::string& why)
{
    // "none" counts as 0 here; that it was missing is recorded separately by Alpha.
    if (a.none) {
        out = 0.0;
        return true;
    }
    if (std::isnan(a.value)) {
        why = std::string(what) + "(): " + Quoted(a.text) + " is not a number or a percentage";
        return false;
    }
    // With a full scale of 255, 50% gives 127.5; a plain number is taken as it stands. Nothing is
    // limited here, so callers clamp where their space needs it.
    out = a.percent ? a.value / 100.0 * full : a.value;
    return true;
}

// Works from the argument's text rather than its value, since "0.5turn" has no plain number but is
// an angle of 180 degrees. A number without a unit is taken as degrees, and a percentage is
// refused.
bool Hue(const Arg& a, const char* what, double& out, std::string& why)
{
    if (a.none) {
        out = 0.0;
        return true;
    }
    if (a.percent || !ParseAngle(a.text, true, out)) {
        why = std::string(what) + "(): " + Quoted(a.text) + " is not a hue (a number or an angle)";
        return false;
    }
    return true;
}

double Clamp(double v, double lo, double hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// The last step for each colour function. It must come after out has been assigned as a whole,
// because that assignment would wipe the alpha and the missing marks set here.
bool Alpha(const ArgList& args, const char* what, CssColour& out, std::string& why)
{
    out.colour.alpha = 1.0;
    if (args.size() == 4) {
        double a;
        if (!Component(args[3], 1.0, what, a, why))
            return false;
        // Alpha is limited to 0-1, so 150% becomes 1. An alpha of "none" is stored as 0 with
        // alphaMissing set.
        out.colour.alpha = Clamp(a, 0.0, 1.0);
        out.colour.alphaMissing = args[3].none;
    }
    for (int i = 0; i < 3; ++i)
        out.colour.missing[i] = args[i].none;
    return true;
}

// The functions, each with its space and the full scale of a percentage.
bool Functional(std::string_view name, std::string_view inner, CssColour& out, std::string& why)
{
    ArgList args;
    bool commas = false;
    // name is a view and need not end in a NUL, so a copy is kept to give the messages a C string.
    const std::string fn(name);
    const char* what = fn.c_str();
    if (name == "rgb" || name == "rgba") {
        if (!Args(inner, "rgb", args, commas, why))
            return false;
        double v[3];
        for (int i = 0; i < 3; ++i) {
            if (!Component(args[i], 255.0, "rgb", v[i], why))
                return false;
            // Brings the 0-255 scale to 0-1 without clipping: 300 is kept as about 1.176.
            v[i] /= 255.0;
        }
        out = OfSrgb(Rgb{v[0], v[1], v[2]}, 1.0);
        return Alpha(args, "rgb", out, why);
    }
    if (name == "hsl" || name == "hsla" || name == "hwb") {
        const bool hsl = name != "hwb";
        if (!Args(inner, hsl ? "hsl" : "hwb", args, commas, why))
            return false;
        // Args accepts both forms and only reports which one it saw, so a function without a
        // legacy form has to refuse commas itself.
        if (!hsl && commas) {
            why = "hwb() takes no commas";
            return false;
        }
        double h, x, y;
        if (!Hue(args[0], what, h, why) || !Component(args[1], 100.0, what, x, why) ||
            !Component(args[2], 100.0, what, y, why))
            return false;
        // The form with commas wants percentages; both take them as 0-100.
        if (commas && (!args[1].percent || !args[2].percent)) {
            why = "hsl(): saturation and lightness are percentages in the form with commas";
            return false;
        }
        // Resets the whole result, which also leaves legacy true for hsl() and hwb().
        out = CssColour();
        out.colour.space = hsl ? Space::Hsl : Space::Hwb;
        out.colour.c[0] = h;
        // A negative saturation becomes 0, whereas the whiteness of hwb() is kept as written.
        out.colour.c[1] = hsl ? std::fmax(x, 0.0) / 100.0 : x / 100.0;
        out.colour.c[2] = y / 100.0;
        return Alpha(args, what, out, why);
    }
    // One row drives parsing for each of these spaces. The 0 in full does double duty: it sends
    // that argument to Hue, and in the third place it marks a space with chroma and hue. For
    // example, oklch(70% 50% 120deg) is stored as 0.7, 0.2 and 120.
    struct Fn {
        const char* name;
        Space space;
        double full[3]; // a percentage's full scale; 0 for a hue
        double lightnessMax;
    } static const fns[] = {
        {"lab", Space::Lab, {100.0, 125.0, 125.0}, 100.0},
        {"lch", Space::Lch, {100.0, 150.0, 0.0}, 100.0},
        {"oklab", Space::Oklab, {1.0, 0.4, 0.4}, 1.0},
        {"oklch", Space::Oklch, {1.0, 0.4, 0.0}, 1.0},
    };
    for (const Fn& f : fns) {
        if (name != f.name)
            continue;
        if (!Args(inner, f.name, args, commas, why))
            return false;
        if (commas) {
            why = std::string(f.name) + "() takes no commas";
            return false;
        }
        out = CssColour();
        out.legacy = false;
        out.colour.space = f.space;
        for (int i = 0; i < 3; ++i)
            if (!(f.full[i] == 0.0 ? Hue(args[i], f.name, out.colour.c[i], why)
                                   : Component(args[i], f.full[i], f.name, out.colour.c[i], why)))
                return false;
        // Clamped after percentages are scaled, so the limit is in the space's own units: 100 for
        // lab and lch, 1 for oklab and oklch.
        out.colour.c[0] = Clamp(out.colour.c[0], 0.0, f.lightnessMax);
        // When the third component is a hue, the second is a chroma and can't be negative. In lab
        // and oklab it is a signed axis and must keep its sign.
        if (f.full[2] == 0.0)
            out.colour.c[1] = std::fmax(out.colour.c[1], 0.0);
        return Alpha(args, f.name, out, why);
    }
    if (name == "color") {
        const std::string_view t = Trimmed(inner);
        size_t end = 0;
        while (end < t.size() && !Blank(t[end]))
            ++end;
        Space space;
        // space has no value until SpaceNamed answers true, so that test must stay first. The
        // polar spaces, Lab and Oklab are refused here because they have functions of their own.
        if (!SpaceNamed(Lower(t.substr(0, end)), space) || IsPolar(space) ||
            space == Space::Lab || space == Space::Oklab) {
            why = "color(): " + Quoted(t.substr(0, end)) +
                  " is not one of srgb, srgb-linear, display-p3, a98-rgb, prophoto-rgb, rec2020, "
                  "xyz, xyz-d50 and xyz-d65";
            return false;
        }
        // Only the text after the space's name is passed on, so the usual count of three values
        // and an optional alpha holds here too.
        if (!Args(t.substr(end), "color", args, commas, why))
            return false;
        if (commas) {
            why = "color() takes no commas";
            return false;
        }
        out = CssColour();
        // Holds even for color(srgb ...), which is therefore told apart from rgb() although both
        // store the Srgb space.
        out.legacy = false;
        out.colour.space = space;
        for (int i = 0; i < 3; ++i)
            if (!Component(args[i], 1.0, "color", out.colour.c[i], why))
                return false;
        return Alpha(args, "color", out, why);
    }
    why = Quoted(name) + "() is not a colour function (rgb, hsl, hwb, lab, lch, oklab, oklch, color)";
    return false;
}

} // namespace

// Compares the end of the word with each unit and scales the number before it: "100grad" gives 100
// * 0.9 = 90. degrees is written only on success.
bool ParseAngle(std::string_view word, bool bare, double& degrees)
{
    static const struct {
        const char* unit;
        // "grad" must stay ahead of "rad", which is also its ending; otherwise "100grad" would
        // match "rad" and leave "100g", which is no number.
        double degrees;
    } units[] = {{"deg", 1.0}, {"grad", 0.9}, {"rad", 180.0 / 3.14159265358979323846}, {"turn", 360.0}};
    const std::string w = Lower(word);
    for (const auto& u : units) {
        const size_t n = std::strlen(u.unit);
        if (w.size() > n && w.compare(w.size() - n, n, u.unit) == 0) {
            double v;
            if (!ParseNumber(std::string_view(w).substr(0, w.size() - n), v))
                return false;
            degrees = v * u.degrees;
            return true;
        }
    }
    double v;
    // Without bare, the only number taken without a unit is zero.
    if (!bare && !(ParseNumber(w, v) && v == 0.0))
        return false;
    if (!ParseNumber(w, v))
        return false;
    degrees = v;
    return true;
}

bool ParseCssColour(std::string_view text, CssColour& out, std::string& why)
{
    // Lowercasing once here makes names, functions, units and hex digits independent of case; the
    // code below compares against lower-case words only.
    const std::string t = Lower(Trimmed(text));
    if (t.empty()) {
        why = "no colour given";
        return false;
    }
    if (t[0] == '#') {
        if (!Hex(std::string_view(t).substr(1), out, why))
            return false;
    } else if (t.back() == ')' && t.find('(') != std::string::npos) {
        // Takes what lies between the first '(' and the final ')'. In "rgb(1 2 3)", 10 characters
        // with the bracket at 3, that is 10 - 3 - 2 = 5 characters, "1 2 3".
        const size_t open = t.find('(');
        if (!Functional(std::string_view(t).substr(0, open),
                        std::string_view(t).substr(open + 1, t.size() - open - 2), out, why))
            return false;
    } else if (t == "transparent") {
        // Black with an alpha of 0. It can't be a row of NAMED, whose entries are all made opaque.
        out = OfSrgb(Rgb{0.0, 0.0, 0.0}, 0.0);
    } else {
        // The names are in order: found by halving.
        const Named* end = NAMED + sizeof NAMED / sizeof NAMED[0];
        // lower_bound answers the first name not less than t, which may be a different name or the
        // end of the table, so both are checked before the entry is used.
        const Named* at = std::lower_bound(NAMED, end, t, [](const Named& c, const std::string& n) {
            return std::strcmp(c.name, n.c_str()) < 0;
        });
        const bool found = at != end && t == at->name;
        if (found)
            out = OfSrgb(FromPacked(at->rgb), 1.0);
        if (!found) {
            // The reason depends on the text: currentcolor has no fixed value, and a '(' can only
            // reach this point when the text doesn't end in ')'.
            if (t == "currentcolor")
                why = "currentcolor depends on the element it is drawn in; give the colour";
            else if (t.find('(') != std::string::npos)
                why = Quoted(Trimmed(text)) + " is not closed";
            else
                why = Quoted(Trimmed(text)) + " is not a colour this reader knows (hex, a name, "
                                              "rgb(), hsl(), hwb(), lab(), lch(), oklab(), "
                                              "oklch() or color())";
            return false;
        }
    }
    // Shared by all forms, so a new branch above only has to fill out.colour and, where needed,
    // legacy.
    out.alpha = out.colour.alpha;
    // Channels already in sRGB are copied unclipped and may lie outside 0-1. Hsl and Hwb colours
    // take the other branch, although they count as legacy.
    if (out.colour.space == Space::Srgb) {
        out.rgb = Rgb{out.colour.c[0], out.colour.c[1], out.colour.c[2]};
        out.mapped = false;
    } else {
        out.rgb = ToSrgbGamut(out.colour, out.mapped);
    }
    return true;
}

} // namespace sombril::formats
