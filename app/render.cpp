#include "app/render.h"

#include <cstdio>
#include <memory>

#include <unistd.h>

#include "app/errors.h"
#include "app/mapsetup.h"
#include "app/outfile.h"
#include "app/pngfile.h"
#include "app/sphere.h"
#include "app/viewportpng.h"

namespace sombril::app {

namespace {

const int DEFAULT_SIZE = 256;
const int MAX_SIZE = 8192;

// A channel of 0-1 as 8 bits: clamped (what is not at least 0, NaN too,
// becomes 0) and rounded to the nearest step.
uint8_t To8(double c)
{
    if (c > 1.0)
        c = 1.0;
    if (!(c >= 0.0))
        c = 0.0;
    return static_cast<uint8_t>(c * 255.0 + 0.5);
}

// Progress on standard error, only when a person watches it there.
class Progress {
public:
    explicit Progress(int height) : rows(height), shown(-1), on(isatty(STDERR_FILENO) == 1) {}
    ~Progress()
    {
        if (on && shown >= 0)
            std::fprintf(stderr, "\r\033[K");
    }
    void Row(int y)
    {
        if (!on)
            return;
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

// The map on the unit square: pixel (x, y) samples its centre,
// u = (x + 0.5) / N and v = 1 - (y + 0.5) / N, with du = dv = 1 / N.
Image RenderPlane(MapSession& session, int n, bool mono)
{
    Image image(n, n, mono ? PixelFormat::GREY8 : PixelFormat::RGBA8);
    const float spread = static_cast<float>(1.0 / n);
    Progress progress(n);
    for (int y = 0; y < n; ++y) {
        progress.Row(y);
        const float v = static_cast<float>(1.0 - (y + 0.5) / n);
        for (int x = 0; x < n; ++x) {
            const float u = static_cast<float>((x + 0.5) / n);
            sim::shading::SimShadeContext sc;
            session.Prepare(sc, u, v, spread, spread);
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
    const float spread = static_cast<float>(1.0 / n);
    Progress progress(n);
    for (int y = 0; y < n; ++y) {
        progress.Row(y);
        for (int x = 0; x < n; ++x) {
            const SlotPoint p = SampleSlotPoint(x, y, n);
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
            sc.inMtlEditor = TRUE;
            if (mono) {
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

CLI::App* AddRenderCommand(CLI::App& tool, RenderArgs& a)
{
    CLI::App* cmd = tool.add_subcommand(
        "render", "Render the map into a PNG file: the unit square through EvalColor (8-bit "
                  "RGBA) or EvalMono (8-bit grey), a lit sample sphere, or the map's viewport "
                  "bitmap (16-bit RGBA)");
    AddMapOptions(*cmd, a.map);
    AddIntOption(*cmd, "--size", a.size,
                 "Width and height in pixels, 1-" + std::to_string(MAX_SIZE) + " (default " +
                     std::to_string(DEFAULT_SIZE) + ")")
        ->type_name("N");
    CLI::Option* mono = cmd->add_flag("--mono", a.mono, "Render EvalMono as 8-bit grey");
    CLI::Option* viewport =
        cmd->add_flag("--viewport", a.viewport,
                      "Write the map's viewport bitmap (GetActiveTexHandle with a handle maker "
                      "of size N) as 16-bit RGBA");
    mono->excludes(viewport);
    cmd->add_option("--shape", a.shape,
                    "plane: the unit square, u to the right, v up; sphere: a lit sphere over a "
                    "checker background, as a material editor's sample slot (default plane)")
        ->transform(CLI::IsMember({"plane", "sphere"}, CLI::ignore_case))
        ->type_name("SHAPE");
    cmd->add_option("-o,--output", a.out, "The PNG file to write (default sombril.png)")
        ->type_name("FILE.png");
    return cmd;
}

int RunRender(const RenderArgs& a, const char* argv0)
{
    const int32_t n = a.size.value_or(DEFAULT_SIZE);
    if (n < 1 || n > MAX_SIZE)
        throw BadInput("--size: " + std::to_string(n) + " is outside 1-" +
                       std::to_string(MAX_SIZE));
    if (a.viewport && a.shape == "sphere")
        throw BadInput("render: --viewport writes the viewport bitmap, which has no shape; "
                       "leave out --shape sphere");
    std::vector<RunFile> outputs = MapOutputs(a.map);
    outputs.push_back({"-o", a.out});
    CheckOutputs(MapInputs(a.map), outputs, {});
    // Made before the rendering, so an output that cannot be written is
    // told at once; nothing appears at either target until both are ready.
    OutputFile out(a.out);
    const std::unique_ptr<OutputFile> scene = SceneOutput(a.map);
    MapSession session(a.map, argv0);
    if (scene)
        session.WriteScene(*scene);
    if (a.viewport) {
        // GetActiveTexHandle updates the map for the time itself.
        WriteViewportPng(session, n, out);
    } else {
        session.Update();
        WritePng(out, a.shape == "sphere" ? RenderSphere(session, n, a.mono)
                                          : RenderPlane(session, n, a.mono));
    }
    CommitAll({&out, scene.get()});
    return 0;
}

} // namespace sombril::app
