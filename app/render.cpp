/*
 * Turns the options of the render subcommand into one picture, plus a scene file when SceneOutput
 * gives one. AddRenderCommand ties the options to a RenderArgs, which RunRender reads once parsing
 * has filled it. RunRender refuses bad sizes, clashing options and unsuitable names before it
 * opens an output, then sets up one MapSession for the plane, sphere or viewport path. Plane and
 * sphere evaluate the map pixel by pixel into an Image held whole, which is encoded afterwards.
 * The outputs are committed together at the end.
 */
#include "app/render.h"

#include <cstdio>
#include <memory>

#include <unistd.h>

#include "app/errors.h"
#include "app/mapsetup.h"
#include "app/numbers.h"
#include "app/outfile.h"
#include "app/pngfile.h"
#include "app/pngname.h"
#include "app/sphere.h"
#include "app/viewportpng.h"

namespace sombril::app {

namespace {

const int DEFAULT_SIZE = 256;
// Bounds the memory of a picture held whole: 8192 x 8192 pixels of RGBA8 take 256 MiB.
const int MAX_SIZE = 8192;
const char* const DEFAULT_OUTPUT = "sombril.png";

struct PictureSize {
    int width, height;
};

// "N" or "WxH", each a whole number 1-MAX_SIZE.
PictureSize ParseSize(const std::string& word)
{
    // With no x, find_first_of gives npos and substr(0, npos) is the whole word, so "256" parses
    // as w alone; "640x480" splits at 3 into 640 and 480.
    const size_t x = word.find_first_of("xX");
    int32_t w, h;
    if (!ParseInt32(word.substr(0, x), w) ||
        (x != std::string::npos && !ParseInt32(word.substr(x + 1), h)))
        throw BadInput("--size: '" + Shown(word) + "' is not N or WxH (whole numbers)");
    // h is still unset here when only one number was given; this must come before the range check
    // reads it.
    if (x == std::string::npos)
        h = w;
    for (int32_t n : {w, h})
        if (n < 1 || n > MAX_SIZE)
            throw BadInput("--size: " + std::to_string(n) + " is outside 1-" +
                           std::to_string(MAX_SIZE));
    return PictureSize{w, h};
}

// Progress on standard error, only when a person watches it there.
class Progress {
public:
    // shown starts at -1, which no percentage equals, so row 0 prints 0% and the destructor can
    // tell whether a line was drawn.
    explicit Progress(int height) : rows(height), shown(-1), on(isatty(STDERR_FILENO) == 1) {}
    ~Progress()
    {
        // Returns to the first column and erases the line, also when an exception ends the
        // rendering, so that later messages start on a clean line.
        if (on && shown >= 0)
            std::fprintf(stderr, "\r\033[K");
    }
    void Row(int y)
    {
        if (!on)
            return;
        // Called before row y is rendered, so it stays below 100: the last of 256 rows gives 25500
        // / 256 = 99. Printing only on a change keeps it to 100 writes at most.
        const int percent = static_cast<int>(100LL * y / rows);
        if (percent != shown) {
            std::fprintf(stderr, "\rsombril: rendering %d%%", percent);
            std::fflush(stderr);
            shown = percent;
        }
    }

private:
    int rows, shown;
    bool on;
};

// The map on the unit square: pixel (x, y) of W x H samples its centre,
// u = (x + 0.5) / W and v = 1 - (y + 0.5) / H, with du = 1 / W, dv = 1 / H.
Image RenderPlane(MapSession& session, int w, int h, bool mono)
{
    Image image(w, h, mono ? PixelFormat::GREY8 : PixelFormat::RGBA8);
    const float du = static_cast<float>(1.0 / w), dv = static_cast<float>(1.0 / h);
    Progress progress(h);
    for (int y = 0; y < h; ++y) {
        progress.Row(y);
        // Row 0 is the top of the picture and v points up, hence the flip: with h = 4 the rows
        // sample v = 0.875, 0.625, 0.375 and 0.125.
        const float v = static_cast<float>(1.0 - (y + 0.5) / h);
        for (int x = 0; x < w; ++x) {
            const float u = static_cast<float>((x + 0.5) / w);
            sim::shading::SimShadeContext sc;
            session.Prepare(sc, u, v, du, dv);
            if (mono) {
                image.SetGrey(x, y, To8(session.Map()->EvalMono(sc)));
            } else {
                const AColor c = session.Map()->EvalColor(sc);
                image.SetRGBA8(x, y, To8(c.r), To8(c.g), To8(c.b), To8(c.a));
            }
        }
    }
    return image;
}

// The sample slot of sphere.h; opaque, the map's alpha is not shown.
Image RenderSphere(MapSession& session, int n, bool mono)
{
    Image image(n, n, mono ? PixelFormat::GREY8 : PixelFormat::RGBA8);
    // The same step of one pixel in n is given for both u and v at every point, however steeply
    // the sphere turns away there.
    const float spread = static_cast<float>(1.0 / n);
    Progress progress(n);
    for (int y = 0; y < n; ++y) {
        progress.Row(y);
        for (int x = 0; x < n; ++x) {
            const SlotPoint p = SampleSlotPoint(x, y, n);
            // Pixels off the sphere take the slot's own grey and never evaluate the map.
            if (!p.onSphere) {
                const uint8_t g = static_cast<uint8_t>(p.background);
                if (mono)
                    image.SetGrey(x, y, g);
                else
                    image.SetRGBA8(x, y, g, g, g, 255);
                continue;
            }
            sim::shading::SimShadeContext sc;
            session.Prepare(sc, p.u, p.v, spread, spread);
            // Set after Prepare and before the evaluation, so the map sees a material editor's
            // context; RenderPlane does not set it.
            sc.inMtlEditor = TRUE;
            if (mono) {
                // The light scales the value before To8 turns it into a byte, so the shading is
                // not applied to an already rounded value.
                image.SetGrey(x, y, To8(session.Map()->EvalMono(sc) * p.light));
            } else {
                const AColor c = session.Map()->EvalColor(sc);
                image.SetRGBA8(x, y, To8(c.r * p.light), To8(c.g * p.light),
                               To8(c.b * p.light), 255);
            }
        }
    }
    return image;
}

} // namespace

// The options are bound to the fields of a by reference and filled only when tool parses, so a
// must outlive the parsing.
CLI::App* AddRenderCommand(CLI::App& tool, RenderArgs& a)
{
    CLI::App* cmd = tool.add_subcommand(
        "render", "Render the map into a PNG picture: its colours over the unit square "
                  "(8-bit RGBA, or grey with --mono), on a lit sample sphere, or the bitmap the "
                  "map makes for the host's interactive viewports (16-bit RGBA).");
    AddMapOptions(*cmd, a.map);
    cmd->add_option("--size", a.size,
                    "Width and height in pixels, each 1-" + std::to_string(MAX_SIZE) +
                        ": N for a square, WxH for the plane (default " +
                        std::to_string(DEFAULT_SIZE) + ")")
        ->type_name("N|WxH");
    CLI::Option* mono = cmd->add_flag("--mono", a.mono, "Render the mono values as 8-bit grey");
    CLI::Option* viewport =
        cmd->add_flag("--viewport", a.viewport,
                      "Write the map's viewport bitmap of N x N pixels, as the host asks for "
                      "it (GetActiveTexHandle), 16-bit RGBA");
    // The parser itself refuses these two together; --viewport with --shape sphere depends on a
    // value, so RunRender checks that.
    mono->excludes(viewport);
    AddChoiceOption(*cmd, "--shape", a.shape, {"plane", "sphere"},
                    "plane: the unit square, u to the right, v up; sphere: a lit sphere over a "
                    "checker background, as a material editor's sample slot (default plane)")
        ->type_name("SHAPE");
    cmd->add_option("-o,--output", a.out,
                    "The picture to write, a name ending in .png, or - for standard output "
                    "(default: sombril.png, said on standard error)")
        ->type_name("FILE.png");
    return cmd;
}

int RunRender(const RenderArgs& a, const char* argv0)
{
    const PictureSize size = ParseSize(a.size.empty() ? std::to_string(DEFAULT_SIZE) : a.size);
    // An empty a.size has become 256 x 256 by now, so this error always has a given size to quote.
    if ((a.viewport || a.shape == "sphere") && size.width != size.height)
        throw BadInput("--size " + a.size + ": " +
                       (a.viewport ? "the viewport bitmap" : "the sample sphere") +
                       " is square; give one number");
    const int n = size.width;
    if (a.viewport && a.shape == "sphere")
        throw BadInput("--viewport, --shape sphere: the viewport bitmap has no shape; "
                       "leave out --shape sphere");
    const std::string out = a.out.empty() ? DEFAULT_OUTPUT : a.out;
    // The picture is checked along with the map's own outputs and inputs, before OutputFile
    // touches the target.
    std::vector<RunFile> outputs = MapOutputs(a.map);
    outputs.push_back({"-o", out});
    CheckOutputs(MapInputs(a.map), outputs, {});
    CheckPngName("-o", out);
    // Made before the rendering, so an output that cannot be written is
    // told at once; nothing appears at either target until both are ready.
    OutputFile file(out);
    // Null when there is no scene to write.
    const std::unique_ptr<OutputFile> scene = SceneOutput(a.map);
    MapSession session(a.map, argv0);
    if (scene)
        session.WriteScene(*scene);
    if (a.viewport) {
        // GetActiveTexHandle updates the map for the time itself.
        WriteViewportPng(session, n, file);
    } else {
        // The plane and sphere loops evaluate the map directly, so it has to be updated before
        // either starts.
        session.Update();
        WritePng(file, a.shape == "sphere" ? RenderSphere(session, n, a.mono)
                                           : RenderPlane(session, size.width, size.height, a.mono));
    }
    // An exception before this point leaves both outputs uncommitted; the second entry is null
    // when there is no scene.
    CommitAll({&file, scene.get()});
    // A picture written where none was named is told, so it is found.
    if (a.out.empty())
        std::fprintf(stderr, "sombril: render: wrote %s (%d x %d)\n", out.c_str(), size.width,
                     size.height);
    // Failures leave as exceptions, so 0 is the only value returned.
    return 0;
}

} // namespace sombril::app
