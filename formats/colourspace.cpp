/*
 * Converts colours between the spaces of a small tree whose root is XYZ D65, mixes two colours in
 * a chosen space, and brings a colour into the sRGB gamut. Up and Down each take three numbers one
 * step towards the root or away from it, in place, and Parent and Depth give the shape of the
 * tree. Converted chains those steps through the nearest ancestor the two spaces share.
 * Interpolated and ToSrgbGamut do their work on colours that Converted has brought to the right
 * space. Nothing is kept between calls: the tables are constant, and results are returned or
 * written to the caller's arguments.
 */
#include "formats/colourspace.h"

#include <cmath>

namespace sombril::formats {

namespace {

const double PI = 3.14159265358979323846;

using Matrix = double[3][3];

// Multiplies a column of three by a matrix. The sums are gathered in r before out is touched, so
// in and out may be the same array, as they are where Up calls Apply(P3_TO_XYZ, t, t).
void Apply(const Matrix& m, const double* in, double* out)
{
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
    out[0] = r[0], out[1] = r[1], out[2] = r[2];
}

// The matrices as CSS Color 4 publishes them: each RGB space's linear
// channels to XYZ of its white and back, Bradford between D65 and D50, and
// Oklab's two.
const Matrix SRGB_TO_XYZ = {{0.41239079926595934, 0.357584339383878, 0.1804807884018343},
                            {0.21263900587151027, 0.715168678767756, 0.07219231536073371},
                            {0.01933081871559182, 0.11919477979462598, 0.9505321522496607}};
const Matrix XYZ_TO_SRGB = {{3.2409699419045226, -1.537383177570094, -0.4986107602930034},
                            {-0.9692436362808796, 1.8759675015077202, 0.04155505740717559},
                            {0.05563007969699366, -0.20397695888897652, 1.0569715142428786}};
const Matrix P3_TO_XYZ = {{0.4865709486482162, 0.26566769316909306, 0.1982172852343625},
                          {0.2289745640697488, 0.6917385218365064, 0.079286914093745},
                          {0.0, 0.04511338185890264, 1.043944368900976}};
const Matrix XYZ_TO_P3 = {{2.493496911941425, -0.9313836179191239, -0.40271078445071684},
                          {-0.8294889695615747, 1.7626640603183463, 0.023624685841943577},
                          {0.03584583024378447, -0.07617238926804182, 0.9568845240076872}};
const Matrix A98_TO_XYZ = {{0.5766690429101305, 0.1855582379065463, 0.1882286462349947},
                           {0.29734497525053605, 0.6273635662554661, 0.07529145849399788},
                           {0.02703136138641234, 0.07068885253582723, 0.9913375368376388}};
const Matrix XYZ_TO_A98 = {{2.0415879038107465, -0.5650069742788596, -0.34473135077832956},
                           {-0.9692436362808795, 1.8759675015077202, 0.04155505740717557},
                           {0.013444280632031142, -0.11836239223101838, 1.0151749943912054}};
// ProPhoto's two matrices work with XYZ of a D50 white, not D65, which is why Parent hangs that
// space under XyzD50.
const Matrix PROPHOTO_TO_XYZ = {{0.79776664490064230, 0.13518129740053308, 0.03134773412839220},
                                {0.28807482881940130, 0.71183523424187300, 0.00008993693872564},
                                {0.0, 0.0, 0.82510460251046020}};
const Matrix XYZ_TO_PROPHOTO = {{1.34578688164715830, -0.25557208737979464, -0.05110186497554526},
                                {-0.54463070512490190, 1.50824774284514680, 0.02052744743642139},
                                {0.0, 0.0, 1.21196754563894520}};
const Matrix REC2020_TO_XYZ = {{0.6369580483012914, 0.14461690358620832, 0.1688809751641721},
                               {0.2627002120112671, 0.6779980715188708, 0.05930171646986196},
                               {0.0, 0.028072693049087428, 1.060985057710791}};
const Matrix XYZ_TO_REC2020 = {{1.716651187971268, -0.355670783776392, -0.253366281373660},
                               {-0.666684351832489, 1.616481236634939, 0.0157685458139111},
                               {0.017639857445311, -0.042770613257809, 0.942103121235474}};
const Matrix D65_TO_D50 = {{1.0479297925449969, 0.022946870601609652, -0.05019226628920524},
                           {0.02962780877005599, 0.9904344267538799, -0.017073799063418826},
                           {-0.009243040646204504, 0.015055191490298152, 0.7518742814281371}};
const Matrix D50_TO_D65 = {{0.955473421488075, -0.02309845494876471, 0.06325924320057072},
                           {-0.0283697093338637, 1.0099953980813041, 0.021041441191917323},
                           {0.012314014864481998, -0.020507649298898964, 1.330365926242124}};
const Matrix XYZ_TO_LMS = {{0.8190224379967030, 0.3619062600528904, -0.1288737815209879},
                           {0.0329836539323885, 0.9292868615863434, 0.0361446663506424},
                           {0.0481771893596242, 0.2642395317527308, 0.6335478284694309}};
const Matrix LMS_TO_XYZ = {{1.2268798758459243, -0.5578149944602171, 0.2813910456659647},
                           {-0.0405757452148008, 1.1122868032803170, -0.0717110580655164},
                           {-0.0763729366746601, -0.4214933324022432, 1.5869240198367816}};
const Matrix LMS_TO_OKLAB = {{0.2104542683093140, 0.7936177747023054, -0.0040720430116193},
                             {1.9779985324311684, -2.4285922420485799, 0.4505937096174110},
                             {0.0259040424655478, 0.7827717124575296, -0.8086757549230774}};
const Matrix OKLAB_TO_LMS = {{1.0, 0.3963377773761749, 0.2158037573099136},
                             {1.0, -0.1055613458156586, -0.0638541728258133},
                             {1.0, -0.0894841775298119, -1.2914855480194092}};

// The D50 white of CIELAB, from its chromaticity.
const double D50[3] = {0.3457 / 0.3585, 1.0, (1.0 - 0.3457 - 0.3585) / 0.3585};
// The cube and the straight line of the Lab curve meet here: the cube root of 216/24389 is 24/116,
// and kappa times epsilon is 8, the lightness at which Up changes from one to the other.
const double LAB_EPSILON = 216.0 / 24389.0;
const double LAB_KAPPA = 24389.0 / 27.0;

// The transfer functions, each odd (a negative channel mirrored).
double Signed(double v, double (*f)(double))
{
    // The curves below are written for v of 0 or more. A fractional power of a negative number is
    // NaN, so a channel outside the gamut is passed in as its absolute value and gets its sign
    // back afterwards.
    return v < 0.0 ? -f(-v) : f(v);
}
double SrgbDecode(double v)
{
    // An encoded 0.5 decodes to about 0.214. The line ends at 0.04045 / 12.92, about 0.0031308,
    // which is where SrgbEncode changes branch, so the two must be altered together.
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double SrgbEncode(double v)
{
    return v > 0.0031308 ? 1.055 * std::pow(v, 1.0 / 2.4) - 0.055 : 12.92 * v;
}
double A98Decode(double v)
{
    return std::pow(v, 563.0 / 256.0);
}
double A98Encode(double v)
{
    return std::pow(v, 256.0 / 563.0);
}
double ProphotoDecode(double v)
{
    // Both pieces give 1/512 at the join: 0.03125 / 16, and 0.03125 to the power 1.8.
    // ProphotoEncode therefore changes branch at 1/512.
    return v < 16.0 / 512.0 ? v / 16.0 : std::pow(v, 1.8);
}
double ProphotoEncode(double v)
{
    return v >= 1.0 / 512.0 ? std::pow(v, 1.0 / 1.8) : 16.0 * v;
}
const double REC_ALPHA = 1.09929682680944, REC_BETA = 0.018053968510807;
double Rec2020Decode(double v)
{
    // REC_BETA is a limit on the linear side; times 4.5, about 0.0812, it is the same point on the
    // encoded side.
    return v < REC_BETA * 4.5 ? v / 4.5 : std::pow((v + REC_ALPHA - 1.0) / REC_ALPHA, 1.0 / 0.45);
}
double Rec2020Encode(double v)
{
    return v >= REC_BETA ? REC_ALPHA * std::pow(v, 0.45) - (REC_ALPHA - 1.0) : 4.5 * v;
}

double Hue360(double h)
{
    // fmod keeps the sign of its first argument, so -30 stays -30 here and becomes 330 on the next
    // line.
    h = std::fmod(h, 360.0);
    return h < 0.0 ? h + 360.0 : h;
}

// HSL (hue in degrees, saturation and lightness 0-1) to sRGB, as CSS
// Color 4 gives it.
void HslToSrgb(const double* hsl, double* rgb)
{
    const double h = Hue360(hsl[0]), s = hsl[1], l = hsl[2];
    auto f = [&](double n) {
        // One formula serves the three channels, which differ only in their offset n. For hue 120,
        // saturation 1 and lightness 0.5, a is 0.5; red has k = 4 and gives 0, green has k = 0 and
        // gives 1, blue has k = 8 and gives 0.
        const double k = std::fmod(n + h / 30.0, 12.0);
        const double a = s * std::fmin(l, 1.0 - l);
        return l - a * std::fmax(-1.0, std::fmin(std::fmin(k - 3.0, 9.0 - k), 1.0));
    };
    rgb[0] = f(0.0), rgb[1] = f(8.0), rgb[2] = f(4.0);
}

// sRGB to HSL; the hue of a grey is missing.
void SrgbToHsl(const double* rgb, double* hsl, bool& hueMissing)
{
    const double r = rgb[0], g = rgb[1], b = rgb[2];
    const double mx = std::fmax(r, std::fmax(g, b)), mn = std::fmin(r, std::fmin(g, b));
    const double d = mx - mn, l = (mn + mx) / 2.0;
    double h = 0.0, s = 0.0;
    hueMissing = true;
    if (d != 0.0) {
        // Outside the gamut the lightness can be exactly 0 or 1 though the channels differ, as for
        // (-0.1, 0, 0.1); the test keeps that from dividing by zero. For (1, 0.5, 0) the lightness
        // is 0.5, the saturation 0.5 / 0.5 = 1 and the hue 0.5 * 60 = 30.
        s = (l == 0.0 || l == 1.0) ? 0.0 : (mx - l) / std::fmin(l, 1.0 - l);
        if (mx == r)
            h = (g - b) / d + (g < b ? 6.0 : 0.0);
        else if (mx == g)
            h = (b - r) / d + 2.0;
        else
            h = (r - g) / d + 4.0;
        h *= 60.0;
        hueMissing = false;
    }
    // A colour far outside the gamut can give a negative saturation.
    if (s < 0.0) {
        // Half a turn reverses the sign of the hue's term in HslToSrgb, so reversing the
        // saturation as well leaves the colour unchanged. The hue may now have passed 360, and one
        // subtraction brings it back.
        h += 180.0;
        s = -s;
    }
    if (h >= 360.0)
        h -= 360.0;
    hsl[0] = h, hsl[1] = s, hsl[2] = l;
}

void HwbToSrgb(const double* hwb, double* rgb)
{
    const double w = hwb[1], k = hwb[2];
    // White and black that fill the whole leave no room for the hue, and only their ratio counts:
    // 0.6 and 0.6 give a grey of 0.5. This also keeps 1 - w - k below from going negative.
    if (w + k >= 1.0) {
        const double grey = w / (w + k);
        rgb[0] = rgb[1] = rgb[2] = grey;
        return;
    }
    // The pure hue has channels from 0 to 1, which are then squeezed into the range from w to 1 -
    // k. With w = 0.2 and k = 0.3, a channel of 1 becomes 0.7 and a channel of 0 becomes 0.2.
    const double pure[3] = {hwb[0], 1.0, 0.5};
    HslToSrgb(pure, rgb);
    for (int i = 0; i < 3; ++i)
        rgb[i] = rgb[i] * (1.0 - w - k) + w;
}

void SrgbToHwb(const double* rgb, double* hwb, bool& hueMissing)
{
    double hsl[3];
    SrgbToHsl(rgb, hsl, hueMissing);
    hwb[0] = hsl[0];
    hwb[1] = std::fmin(rgb[0], std::fmin(rgb[1], rgb[2]));
    hwb[2] = 1.0 - std::fmax(rgb[0], std::fmax(rgb[1], rgb[2]));
    // SrgbToHsl calls the hue missing only when the channels are exactly equal. The sum here is 1
    // less the spread of the channels, so a spread that is mere rounding error counts as grey too.
    if (hwb[1] + hwb[2] >= 1.0 - 1e-12)
        hueMissing = true;
}

// A polar form (L, C, H) of a rectangular one (L, a, b); the hue of a
// colour whose a and b both lie within `achromatic` of 0 is missing (a
// grey's hue means nothing).
void ToPolar(const double* lab, double* lch, bool& hueMissing, double achromatic)
{
    const double a = lab[1], b = lab[2];
    lch[0] = lab[0];
    lch[1] = std::sqrt(a * a + b * b);
    // atan2 of two zeros is 0, so an exact grey still gets an ordinary number for its hue beside
    // the missing flag.
    lch[2] = Hue360(std::atan2(b, a) * 180.0 / PI);
    hueMissing = std::fabs(a) < achromatic && std::fabs(b) < achromatic;
}

void FromPolar(const double* lch, double* lab)
{
    const double h = lch[2] * PI / 180.0, c = lch[1];
    lab[0] = lch[0];
    lab[1] = c * std::cos(h);
    lab[2] = c * std::sin(h);
}

// Each space is defined on a parent, as CSS Color 4 builds them: HSL and
// HWB on sRGB, sRGB on its linear form, LCH on CIELAB and CIELAB on XYZ
// D50, OkLCh on Oklab, the RGB spaces and XYZ D50 on XYZ D65. A conversion
// climbs to the nearest space both share and comes down from it.
Space Parent(Space s)
{
    switch (s) {
    case Space::Hsl:
    case Space::Hwb:
        return Space::Srgb;
    case Space::Srgb:
        return Space::SrgbLinear;
    case Space::Lch:
        return Space::Lab;
    case Space::Lab:
    case Space::ProphotoRgb:
        return Space::XyzD50;
    case Space::Oklch:
        return Space::Oklab;
    case Space::XyzD65:
        return Space::XyzD65;
    // The linear RGB spaces with a D65 white, the encoded ones that decode and convert in one
    // step, Oklab and XyzD50 all hang directly on the root. The root is its own parent, so a climb
    // has to stop by comparing spaces; Parent never signals an end.
    default:
        return Space::XyzD65;
    }
}

// Steps from s to the root: Hsl, by way of Srgb and SrgbLinear, has depth 3, and XyzD65 has depth
// 0.
int Depth(Space s)
{
    int d = 0;
    for (; s != Space::XyzD65; s = Parent(s))
        ++d;
    return d;
}

// v in space s to its parent's components, in place.
void Up(Space s, double* v)
{
    // The cases read v and leave their result in t, which is copied back at the end. Starting t as
    // a copy of v keeps its contents defined throughout.
    double t[3] = {v[0], v[1], v[2]};
    switch (s) {
    case Space::Hsl:
        HslToSrgb(v, t);
        break;
    case Space::Hwb:
        HwbToSrgb(v, t);
        break;
    case Space::Srgb:
        for (int i = 0; i < 3; ++i)
            t[i] = Signed(v[i], SrgbDecode);
        break;
    case Space::SrgbLinear:
        Apply(SRGB_TO_XYZ, v, t);
        break;
    case Space::DisplayP3:
        for (int i = 0; i < 3; ++i)
            t[i] = Signed(v[i], SrgbDecode);
        // The channels must be linear before the matrix is applied, so decoding comes first; Down
        // does the two in the opposite order.
        Apply(P3_TO_XYZ, t, t);
        break;
    case Space::A98Rgb:
        for (int i = 0; i < 3; ++i)
            t[i] = Signed(v[i], A98Decode);
        Apply(A98_TO_XYZ, t, t);
        break;
    case Space::ProphotoRgb:
        for (int i = 0; i < 3; ++i)
            t[i] = Signed(v[i], ProphotoDecode);
        Apply(PROPHOTO_TO_XYZ, t, t);
        break;
    case Space::Rec2020:
        for (int i = 0; i < 3; ++i)
            t[i] = Signed(v[i], Rec2020Decode);
        Apply(REC2020_TO_XYZ, t, t);
        break;
    case Space::XyzD50:
        Apply(D50_TO_D65, v, t);
        break;
    case Space::Lch:
    case Space::Oklch:
        FromPolar(v, t);
        break;
    case Space::Lab: {
        // Undoes the three sums in Down's Lab case. For a lightness of 50, f1 is 66/116, about
        // 0.569, and its cube, about 0.184, is Y. The test v[0] > 8 is the same limit as f1 >
        // 24/116.
        const double f1 = (v[0] + 16.0) / 116.0, f0 = v[1] / 500.0 + f1, f2 = f1 - v[2] / 200.0;
        const double e3 = 24.0 / 116.0;
        t[0] = (f0 > e3 ? f0 * f0 * f0 : (116.0 * f0 - 16.0) / LAB_KAPPA) * D50[0];
        t[1] = (v[0] > 8.0 ? f1 * f1 * f1 : v[0] / LAB_KAPPA) * D50[1];
        t[2] = (f2 > e3 ? f2 * f2 * f2 : (116.0 * f2 - 16.0) / LAB_KAPPA) * D50[2];
        break;
    }
    case Space::Oklab: {
        double lms[3];
        Apply(OKLAB_TO_LMS, v, lms);
        // A cube keeps the sign, as cbrt does in Down, so negative values from colours outside the
        // gamut survive the round trip without Signed.
        for (double& x : lms)
            x = x * x * x;
        Apply(LMS_TO_XYZ, lms, t);
        break;
    }
    case Space::XyzD65:
        return;
    }
    v[0] = t[0], v[1] = t[1], v[2] = t[2];
}

// v in the parent of space s to s's components, in place; hueMissing set
// when the hue of the result means nothing.
void Down(Space s, double* v, bool& hueMissing)
{
    // Only the polar cases write hueMissing; the others leave it as the caller set it.
    double t[3] = {v[0], v[1], v[2]};
    switch (s) {
    case Space::Hsl:
        SrgbToHsl(v, t, hueMissing);
        break;
    case Space::Hwb:
        SrgbToHwb(v, t, hueMissing);
        break;
    case Space::Srgb:
        for (int i = 0; i < 3; ++i)
            t[i] = Signed(v[i], SrgbEncode);
        break;
    case Space::SrgbLinear:
        Apply(XYZ_TO_SRGB, v, t);
        break;
    case Space::DisplayP3:
        Apply(XYZ_TO_P3, v, t);
        for (int i = 0; i < 3; ++i)
            t[i] = Signed(t[i], SrgbEncode);
        break;
    case Space::A98Rgb:
        Apply(XYZ_TO_A98, v, t);
        for (int i = 0; i < 3; ++i)
            t[i] = Signed(t[i], A98Encode);
        break;
    case Space::ProphotoRgb:
        Apply(XYZ_TO_PROPHOTO, v, t);
        for (int i = 0; i < 3; ++i)
            t[i] = Signed(t[i], ProphotoEncode);
        break;
    case Space::Rec2020:
        Apply(XYZ_TO_REC2020, v, t);
        for (int i = 0; i < 3; ++i)
            t[i] = Signed(t[i], Rec2020Encode);
        break;
    case Space::XyzD50:
        Apply(D65_TO_D50, v, t);
        break;
    case Space::Lch:
        // The achromatic limit follows the scale of the space: lightness runs to 100 in Lab but to
        // 1 in Oklab, so the Oklch limit below is a hundredth of this one.
        ToPolar(v, t, hueMissing, 0.02);
        break;
    case Space::Oklch:
        ToPolar(v, t, hueMissing, 0.0002);
        break;
    case Space::Lab: {
        double f[3];
        for (int i = 0; i < 3; ++i) {
            const double x = v[i] / D50[i];
            // At or below the limit, negative values included, the straight line is used; both
            // pieces give 24/116 at the limit, so the curve has no jump.
            f[i] = x > LAB_EPSILON ? std::cbrt(x) : (LAB_KAPPA * x + 16.0) / 116.0;
        }
        t[0] = 116.0 * f[1] - 16.0, t[1] = 500.0 * (f[0] - f[1]), t[2] = 200.0 * (f[1] - f[2]);
        break;
    }
    case Space::Oklab: {
        double lms[3];
        Apply(XYZ_TO_LMS, v, lms);
        for (double& x : lms)
            x = std::cbrt(x);
        Apply(LMS_TO_OKLAB, lms, t);
        break;
    }
    case Space::XyzD65:
        return;
    }
    v[0] = t[0], v[1] = t[1], v[2] = t[2];
}

} // namespace

// Names must match exactly, case included. An unknown name returns false and leaves out as it was.
bool SpaceNamed(std::string_view name, Space& out)
{
    static const struct {
        const char* name;
        Space space;
    } names[] = {
        {"srgb", Space::Srgb},       {"srgb-linear", Space::SrgbLinear},
        {"display-p3", Space::DisplayP3}, {"a98-rgb", Space::A98Rgb},
        {"prophoto-rgb", Space::ProphotoRgb}, {"rec2020", Space::Rec2020},
        {"xyz", Space::XyzD65},      {"xyz-d50", Space::XyzD50},
        {"xyz-d65", Space::XyzD65},  {"lab", Space::Lab},
        {"lch", Space::Lch},         {"oklab", Space::Oklab},
        {"oklch", Space::Oklch},     {"hsl", Space::Hsl},
        {"hwb", Space::Hwb},
    };
    for (const auto& n : names)
        if (name == n.name) {
            out = n.space;
            return true;
        }
    return false;
}

bool IsPolar(Space s)
{
    return s == Space::Lch || s == Space::Oklch || s == Space::Hsl || s == Space::Hwb;
}

// Ask IsPolar first: a rectangular space would get 2 here, although its third component is no hue.
int HueIndex(Space s)
{
    return s == Space::Hsl || s == Space::Hwb ? 0 : 2;
}

// A colour already in the wanted space comes back untouched, missing marks included. Otherwise
// missing components count as 0 on the way, and the one mark set on the result is that of a hue
// which means nothing.
Colour Converted(const Colour& c, Space to)
{
    if (c.space == to)
        return c;
    // The nearest space both climb to.
    Space x = c.space, y = to;
    // The deeper side climbs, and on a tie x goes first, until both stand on the same space. Hsl
    // and Hwb, both of depth 3, meet at Srgb, so a conversion between them never passes through
    // linear light or a matrix. Hsl and Oklch meet only at the root.
    for (int dx = Depth(x), dy = Depth(y); x != y;) {
        if (dx >= dy)
            x = Parent(x), --dx;
        else
            y = Parent(y), --dy;
    }
    const Space common = x;
    Colour out;
    out.space = to;
    out.alpha = c.alpha;
    out.alphaMissing = c.alphaMissing;
    double v[3] = {c.c[0], c.c[1], c.c[2]};
    for (int i = 0; i < 3; ++i)
        if (c.missing[i])
            v[i] = 0.0;
    for (Space s = c.space; s != common; s = Parent(s))
        Up(s, v);
    // Down from the common space: the path from `to` up to it, reversed.
    Space path[16];
    // No space in Parent's tree lies deeper than 3, so path has ample room. When `to` is itself
    // the common space, n stays 0 and nothing comes down.
    int n = 0;
    for (Space s = to; s != common; s = Parent(s))
        path[n++] = s;
    bool hueMissing = false;
    for (int i = n - 1; i >= 0; --i) {
        // Cleared before each step, so that only the last one, into `to` itself, decides the mark.
        hueMissing = false;
        Down(path[i], v, hueMissing);
    }
    out.c[0] = v[0], out.c[1] = v[1], out.c[2] = v[2];
    if (IsPolar(to) && hueMissing)
        out.missing[HueIndex(to)] = true;
    return out;
}

Colour Interpolated(const Colour& a, const Colour& b, double f, Space in, HueMethod method)
{
    Colour x = Converted(a, in), y = Converted(b, in);
    // A component missing on one side takes the other side's value; alpha too.
    for (int i = 0; i < 3; ++i) {
        if (x.missing[i] && !y.missing[i])
            x.c[i] = y.c[i], x.missing[i] = false;
        else if (y.missing[i] && !x.missing[i])
            y.c[i] = x.c[i], y.missing[i] = false;
    }
    if (x.alphaMissing && !y.alphaMissing)
        x.alpha = y.alpha;
    else if (y.alphaMissing && !x.alphaMissing)
        y.alpha = x.alpha;
    // The -1 matches no index, so in a rectangular space every component takes the premultiplied
    // path below.
    const int hue = IsPolar(in) ? HueIndex(in) : -1;
    // After the exchange above both sides agree on what is missing, so testing x alone is enough;
    // a hue missing on both sides needs no turning.
    if (hue >= 0 && !x.missing[hue]) {
        double& h1 = x.c[hue];
        double& h2 = y.c[hue];
        h1 = Hue360(h1);
        h2 = Hue360(h2);
        // The hue is mixed as a plain number, so the method is carried out by adding a turn to one
        // end. The mixed hue is not folded back and may reach 360 or more.
        const double d = h2 - h1;
        switch (method) {
        // From 350 to 10, d is -340 and the second hue becomes 370, so the mix covers 20 degrees
        // through 360.
        case HueMethod::Shorter:
            if (d > 180.0)
                h1 += 360.0;
            else if (d < -180.0)
                h2 += 360.0;
            break;
        // From 10 to 50 the first hue becomes 370 and the mix runs down 320 degrees. Equal hues
        // fall in the second branch and make a full turn.
        case HueMethod::Longer:
            if (0.0 < d && d < 180.0)
                h1 += 360.0;
            else if (-180.0 < d && d <= 0.0)
                h2 += 360.0;
            break;
        case HueMethod::Increasing:
            if (d < 0.0)
                h2 += 360.0;
            break;
        // From 10 to 350 the first hue becomes 370, and the mix falls by 20 degrees.
        case HueMethod::Decreasing:
            if (0.0 < d)
                h1 += 360.0;
            break;
        }
    }
    Colour out;
    out.space = in;
    out.alpha = x.alpha + (y.alpha - x.alpha) * f;
    for (int i = 0; i < 3; ++i) {
        out.missing[i] = x.missing[i] && y.missing[i];
        // An angle is not an amount of colour, so alpha does not weight it.
        if (i == hue) {
            out.c[i] = x.c[i] + (y.c[i] - x.c[i]) * f;
            continue;
        }
        // Premultiplied: each side's component times its alpha, the mix
        // divided by the mixed alpha. Where that alpha is 0 the colour is
        // its limit: the side that has alpha, or a plain mix of two
        // transparent ones.
        const double p = x.c[i] * x.alpha + (y.c[i] * y.alpha - x.c[i] * x.alpha) * f;
        // Opaque red mixed half and half in sRGB with a blue of alpha 0 has alpha 0.5. Its red is
        // 0.5 / 0.5 = 1 and its blue 0, so the transparent side fades the colour without tinting
        // it.
        if (out.alpha != 0.0)
            out.c[i] = p / out.alpha;
        else if (x.alpha != 0.0)
            out.c[i] = x.c[i];
        else if (y.alpha != 0.0)
            out.c[i] = y.c[i];
        else
            out.c[i] = x.c[i] + (y.c[i] - x.c[i]) * f;
    }
    return out;
}

// Keeps the Oklab lightness and hue and looks for the largest chroma whose clipped form is still
// hardly different from the unclipped colour. mapped is false only when the colour was in the
// gamut already; the white, black and early clipped results count as mapped.
Rgb ToSrgbGamut(const Colour& c, bool& mapped)
{
    mapped = false;
    const Colour srgb = Converted(c, Space::Srgb);
    // Within a rounding error of the gamut counts as in it.
    const double slack = 1e-9;
    auto inGamut = [&](const Colour& s) {
        for (double v : s.c)
            if (!(v >= -slack && v <= 1.0 + slack))
                return false;
        return true;
    };
    auto clip = [](const Colour& s) {
        Rgb r{s.c[0], s.c[1], s.c[2]};
        for (double* v : {&r.r, &r.g, &r.b})
            *v = *v < 0.0 ? 0.0 : *v > 1.0 ? 1.0 : *v;
        return r;
    };
    // The clip is needed even here, because the slack lets a channel through at, say, -1e-10, and
    // the result must lie in 0-1.
    if (inGamut(srgb))
        return clip(srgb);
    mapped = true;
    // In Oklab rather than OkLCh: a chroma k is (L, a k / C, b k / C), the
    // same colours without the trigonometry, whose last digits differ from
    // one C library to another (the builds must give the same keys).
    const Colour origin = Converted(c, Space::Oklab);
    const double lightness = origin.c[0];
    const double chroma0 = std::sqrt(origin.c[1] * origin.c[1] + origin.c[2] * origin.c[2]);
    if (lightness >= 1.0)
        return Rgb{1.0, 1.0, 1.0};
    if (lightness <= 0.0)
        return Rgb{0.0, 0.0, 0.0};
    auto withChroma = [&](double chroma) {
        Colour x = origin;
        // Scaling both axes by one factor keeps the hue: from (0.2, 0.2), half the chroma gives
        // (0.1, 0.1). A grey has no chroma to divide by and stays at 0.
        x.c[1] = chroma0 > 0.0 ? origin.c[1] * (chroma / chroma0) : 0.0;
        x.c[2] = chroma0 > 0.0 ? origin.c[2] * (chroma / chroma0) : 0.0;
        return x;
    };
    auto deltaEOK = [](const Rgb& clipped, const Colour& oklab) {
        // Only the components are filled in, so this counts on a new Colour being in sRGB.
        Colour s;
        s.c[0] = clipped.r, s.c[1] = clipped.g, s.c[2] = clipped.b;
        const Colour p = Converted(s, Space::Oklab);
        double sum = 0.0;
        for (int i = 0; i < 3; ++i)
            sum += (p.c[i] - oklab.c[i]) * (p.c[i] - oklab.c[i]);
        return std::sqrt(sum);
    };
    const double JND = 0.02, EPSILON = 0.0001;
    Rgb clipped = clip(srgb);
    // When plain clipping moves the colour by less than the just noticeable amount, no chroma
    // needs to be given up.
    if (deltaEOK(clipped, origin) < JND)
        return clipped;
    // lo is a chroma found acceptable, at first the grey of this lightness, and hi one that is too
    // strong. Each pass halves the gap, so a chroma of 0.4 takes at most 12 passes to come within
    // EPSILON.
    double lo = 0.0, hi = chroma0;
    bool loInGamut = true;
    while (hi - lo > EPSILON) {
        const double chroma = (lo + hi) / 2.0;
        const Colour current = withChroma(chroma);
        const Colour s = Converted(current, Space::Srgb);
        // A chroma inside the gamut only raises lo. Once a clipped colour has been accepted, lo
        // itself lies outside, so the gamut test is dropped for the larger chromas still to be
        // tried.
        if (loInGamut && inGamut(s)) {
            lo = chroma;
            continue;
        }
        clipped = clip(s);
        const double e = deltaEOK(clipped, current);
        if (e < JND) {
            // Below the limit by less than EPSILON is close enough to end the search; further
            // below, there is room for more chroma and lo rises.
            if (JND - e < EPSILON)
                return clipped;
            loInGamut = false;
            lo = chroma;
        } else {
            hi = chroma;
        }
    }
    // The gap closed without an exact hit, and this is the clip of the last chroma tried outside
    // the gamut, or the plain clip if there was none.
    return clipped;
}

} // namespace sombril::formats
