// sombril render: the PNG files, decoded with libpng and compared value for
// value; and outputs that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/run.h"

namespace sombril_test {
namespace {

// The map's own viewport bitmap of size 4, default gradient, Horizontal:
// columns at u = 0, 0.25, 0.5, 0.75, every row the same.
TEST(AppRender, ViewportBitmapHoldsTheExactPixels)
{
    TempDir dir;
    const Result r = Sombril({"render", "--viewport", "--size", "4", "-o", "vp.png"}, dir.Path());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const Png png = ReadPng(dir / "vp.png");
    ASSERT_EQ(png.width, 4u);
    ASSERT_EQ(png.height, 4u);
    EXPECT_EQ(png.bitDepth, 16);
    EXPECT_EQ(png.colorType, 6); // RGBA
    ASSERT_EQ(png.channels, 4);
    const uint32_t columns[4][4] = {
        {0, 0, 51400, 65535},     // (0, 0, 200): 200 x 65535 / 255, truncated
        {36494, 0, 53199, 65535}, // (142, 0, 207)
        {52942, 0, 25700, 65535}, // (206, 0, 100)
        {60652, 16191, 0, 65535}, // (236, 63, 0)
    };
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(png.At(x, y, c), columns[x][c]) << x << "," << y << " channel " << c;
}

// The viewport shows neither the intensity nor the particle functions, and
// clamps interpolated channels.
TEST(AppRender, ViewportIgnoresIntensityAndParticles)
{
    TempDir dir;
    ASSERT_EQ(Sombril({"render", "--viewport", "--size", "4", "-o", "a.png"}, dir.Path()).code, 0);
    ASSERT_EQ(Sombril({"render", "--viewport", "--size", "4", "--intensity", "2", "-o", "b.png"},
                      dir.Path())
                  .code,
              0);
    EXPECT_EQ(ReadFile(dir / "a.png"), ReadFile(dir / "b.png"));

    // Radial shape, not the particle size: the centre pixels lie near
    // d = 0 (first key), the corners at 1.0 (capped).
    ASSERT_EQ(Sombril({"render", "--viewport", "--size", "4", "--function", "radial",
                       "--particle-size", "100", "-o", "c.png"},
                      dir.Path())
                  .code,
              0);
    const Png png = ReadPng(dir / "c.png");
    ASSERT_EQ(png.width, 4u);
    // Pixel (2, 2) samples (0.5, 0.375): r = 0.25, d = 0.25: (142, 0, 207).
    EXPECT_EQ(png.At(2, 2, 0), 36494u);
    EXPECT_EQ(png.At(2, 2, 2), 53199u);
    // Pixel (0, 3) samples (0, 0.125): beyond the circle, d = 1.0: (254, 254, 0).
    EXPECT_EQ(png.At(0, 3, 0), 65278u);
    EXPECT_EQ(png.At(0, 3, 1), 65278u);
}

// The plane samples pixel centres through EvalColor: with N = 2, u = 0.25 and
// 0.75; 8-bit channels rounded from the map's colour give back the keys'
// integer colours, and the map's alpha (the intensity) becomes the alpha.
TEST(AppRender, PlaneColourAndMono)
{
    TempDir dir;
    ASSERT_EQ(Sombril({"render", "--size", "2", "-o", "plane.png"}, dir.Path()).code, 0);
    Png png = ReadPng(dir / "plane.png");
    ASSERT_EQ(png.width, 2u);
    ASSERT_EQ(png.height, 2u);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colorType, 6);
    const uint32_t columns[2][4] = {{142, 0, 207, 255}, {236, 63, 0, 255}};
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 2; ++x)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(png.At(x, y, c), columns[x][c]) << x << "," << y << " channel " << c;

    // Vertical: the top row samples v = 0.75, the bottom row v = 0.25.
    ASSERT_EQ(Sombril({"render", "--size", "2", "--function", "vertical", "--intensity", "0.5",
                       "-o", "vertical.png"},
                      dir.Path())
                  .code,
              0);
    png = ReadPng(dir / "vertical.png");
    // Half intensity: (236, 63, 0) x 0.5 rounds to (118, 32, 0); alpha 0.5 to 128.
    EXPECT_EQ(png.At(1, 0, 0), 118u);
    EXPECT_EQ(png.At(1, 0, 1), 32u);
    EXPECT_EQ(png.At(1, 0, 3), 128u);
    EXPECT_EQ(png.At(0, 1, 0), 71u); // 142 x 0.5

    ASSERT_EQ(Sombril({"render", "--size", "2", "--mono", "-o", "mono.png"}, dir.Path()).code, 0);
    png = ReadPng(dir / "mono.png");
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colorType, 0); // grey
    ASSERT_EQ(png.channels, 1);
    // (142 + 0 + 207) / 3 / 255 x 255 = 116.33 -> 116; (236 + 63) / 3 = 99.67 -> 100.
    EXPECT_EQ(png.At(0, 0, 0), 116u);
    EXPECT_EQ(png.At(1, 1, 0), 100u);
}

// The default picture: 256 x 256, sombril.png in the current folder, and
// the name said, as no name was given.
TEST(AppRender, DefaultsToAPictureOf256InTheCurrentFolder)
{
    TempDir dir;
    const Result r = Sombril({"render"}, dir.Path());
    ASSERT_EQ(r.code, 0) << r.err;
    // No progress when stderr is no terminal.
    EXPECT_EQ(r.err, "sombril: render: wrote sombril.png (256 x 256)\n");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"sombril.png"});
    const Png png = ReadPng(dir / "sombril.png");
    EXPECT_EQ(png.width, 256u);
    EXPECT_EQ(png.height, 256u);

    const Result named = Sombril({"render", "--size", "2", "-o", "named.png"}, dir.Path());
    EXPECT_EQ(named.err, "");
}

// WxH on the plane: u steps by 1/W across, v by 1/H down. 4 x 1 samples
// u = 0.125 .. 0.875 at v = 0.5; the same columns as eval gives there.
TEST(AppRender, PlaneOfWidthAndHeight)
{
    TempDir dir;
    ASSERT_EQ(Sombril({"render", "--size", "4x1", "-o", "wide.png"}, dir.Path()).code, 0);
    const Png wide = ReadPng(dir / "wide.png");
    ASSERT_EQ(wide.width, 4u);
    ASSERT_EQ(wide.height, 1u);
    const Result eval = Sombril({"eval", "--format", "255", "0.125", "0.5", "0.375", "0.5",
                                 "0.625", "0.5", "0.875", "0.5"},
                                dir.Path());
    const std::vector<std::string> lines = Lines(eval.out);
    ASSERT_EQ(lines.size(), 4u);
    for (uint32_t x = 0; x < 4; ++x)
        EXPECT_EQ(lines[x], std::to_string(wide.At(x, 0, 0)) + " " + std::to_string(wide.At(x, 0, 1)) +
                                " " + std::to_string(wide.At(x, 0, 2)) + " " +
                                std::to_string(wide.At(x, 0, 3)))
            << x;

    // 1 x 2, Vertical: the same rows as the square of 2 (its column 0).
    ASSERT_EQ(Sombril({"render", "--size", "1X2", "--function", "vertical", "-o", "tall.png"},
                      dir.Path()).code, 0);
    ASSERT_EQ(Sombril({"render", "--size", "2", "--function", "vertical", "-o", "square.png"},
                      dir.Path()).code, 0);
    const Png tall = ReadPng(dir / "tall.png"), square = ReadPng(dir / "square.png");
    ASSERT_EQ(tall.height, 2u);
    for (uint32_t y = 0; y < 2; ++y)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(tall.At(0, y, c), square.At(0, y, c)) << y << " " << c;

    // What has no width and height of its own, or promises another kind of picture.
    const struct {
        std::vector<std::string> args;
        const char* err;
    } refused[] = {
        {{"--size", "4x2", "--viewport"},
         "sombril: render: --size 4x2: the viewport bitmap is square; give one number"},
        {{"--size", "4x2", "--shape", "sphere"},
         "sombril: render: --size 4x2: the sample sphere is square; give one number"},
        {{"--size", "4x"}, "sombril: render: --size: '4x' is not N or WxH (whole numbers)"},
        {{"--size", "4x8193"}, "sombril: render: --size: 8193 is outside 1-8192"},
        {{"-o", "fire.jpg"}, "sombril: render: -o: fire.jpg: the picture is a PNG; give a name "
                             "ending in .png (or - for standard output)"},
        {{"-o", "fire"}, "sombril: render: -o: fire: the picture is a PNG; give a name ending in "
                         ".png (or - for standard output)"},
    };
    for (const auto& c : refused) {
        TempDir empty;
        std::vector<std::string> args{"render"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Sombril(args, empty.Path());
        EXPECT_EQ(r.code, 2) << c.err;
        EXPECT_EQ(r.err, std::string(c.err) + "\n");
        EXPECT_TRUE(empty.Names().empty()) << c.err;
    }
    // Any case of .png, and a device, are fine.
    EXPECT_EQ(Sombril({"render", "--size", "1", "-o", "UP.PNG"}, dir.Path()).code, 0);
#ifndef _WIN32
    EXPECT_EQ(Sombril({"render", "--size", "1", "-o", "/dev/null"}, dir.Path()).code, 0);
#endif
}

// The sample sphere: checker greys in the corners, the lit map in the
// middle, the same bytes on every run.
TEST(AppRender, SphereOverChecker)
{
    TempDir dir;
    ASSERT_EQ(Sombril({"render", "--shape", "sphere", "--size", "64", "-o", "a.png"}, dir.Path())
                  .code,
              0);
    ASSERT_EQ(Sombril({"render", "--shape", "sphere", "--size", "64", "-o", "b.png"}, dir.Path())
                  .code,
              0);
    EXPECT_EQ(ReadFile(dir / "a.png"), ReadFile(dir / "b.png"));
    const Png png = ReadPng(dir / "a.png");
    ASSERT_EQ(png.width, 64u);
    ASSERT_EQ(png.channels, 4);
    // Squares of 8 pixels, the dark one in the top left corner.
    EXPECT_EQ(png.At(0, 0, 0), 64u);
    EXPECT_EQ(png.At(8, 0, 0), 128u);
    EXPECT_EQ(png.At(63, 63, 0), 64u);
    EXPECT_EQ(png.At(63, 0, 1), 128u);
    for (uint32_t x : {0u, 31u, 63u})
        EXPECT_EQ(png.At(x, 0, 3), 255u);
    // The centre faces the viewer at u = 0.5 (colour (206, 0, 100)), lit to
    // less than full: red between ambient and the full colour, no green.
    const uint32_t r = png.At(32, 32, 0);
    EXPECT_GT(r, 0.2 * 206);
    EXPECT_LT(r, 206u);
    EXPECT_EQ(png.At(32, 32, 1), 0u);
    EXPECT_EQ(png.At(32, 32, 3), 255u);
}

// An output that cannot be written fails the work (exit 1) and leaves
// nothing behind; an existing file is kept whole when the render fails.
TEST(AppRender, UnwritableOutputLeavesNothing)
{
    TempDir dir;
    const Result r = Sombril({"render", "--size", "4", "-o", "no/such/folder/x.png"}, dir.Path());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no/such/folder/x.png"), std::string::npos) << r.err;
    EXPECT_TRUE(dir.Names().empty());

    const Result vp =
        Sombril({"render", "--viewport", "--size", "4", "-o", "missing/x.png"}, dir.Path());
    EXPECT_EQ(vp.code, 1);
    EXPECT_TRUE(dir.Names().empty());

    // A folder in the way of the output.
    std::filesystem::create_directory(dir / "taken.png");
    const Result taken = Sombril({"render", "--size", "4", "-o", "taken.png"}, dir.Path());
    EXPECT_EQ(taken.code, 1);
    EXPECT_NE(taken.err.find("taken.png"), std::string::npos) << taken.err;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"taken.png"});
}

TEST(AppRender, RefusedInputKeepsAnExistingPicture)
{
    TempDir dir;
    WriteFile(dir / "old.png", "old picture");
    WriteFile(dir / "bad.TG", Words({500}));
    const Result r = Sombril({"render", "--gradient", "bad.TG", "-o", "old.png"}, dir.Path());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(ReadFile(dir / "old.png"), "old picture");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"bad.TG", "old.png"}));
}

} // namespace
} // namespace sombril_test
