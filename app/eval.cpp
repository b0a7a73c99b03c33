#include "app/eval.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

#include "app/errors.h"
#include "app/mapsetup.h"
#include "app/numbers.h"
#include "app/outfile.h"
#include "files/boundedread.h"

namespace sombril::app {

namespace {

enum class Query { COLOUR, MONO, BUMP };

// A colour channel as --format prints it: the float, or the picture's
// 8-bit value (the rounding and clamping of render).
std::string Channel(float c, const std::string& format)
{
    return format == "255" ? std::to_string(To8(c)) : Format9(c);
}

// "#rrggbb" of the 8-bit channels; alpha is not shown.
std::string Hex(float r, float g, float b)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", To8(r), To8(g), To8(b));
    return buf;
}

// One answer line: "r g b a", one number, or "x y z"; colour and mono also
// as 8-bit values or as a #rrggbb colour (a grey for mono).
std::string Answer(MapSession& session, Query query, const std::string& format, float u, float v)
{
    sim::shading::SimShadeContext sc;
    // du and dv 0: the coordinate generator takes its own small step for
    // the bump derivative, and colour and mono samples ignore them.
    session.Prepare(sc, u, v, 0.0f, 0.0f);
    GradientMap* map = session.Map();
    switch (query) {
    case Query::COLOUR: {
        const AColor c = map->EvalColor(sc);
        if (format == "hex")
            return Hex(c.r, c.g, c.b);
        return Channel(c.r, format) + " " + Channel(c.g, format) + " " + Channel(c.b, format) +
               " " + Channel(c.a, format);
    }
    case Query::MONO: {
        const float m = map->EvalMono(sc);
        return format == "hex" ? Hex(m, m, m) : Channel(m, format);
    }
    case Query::BUMP: {
        const Point3 p = map->EvalNormalPerturb(sc);
        return Format9(p.x) + " " + Format9(p.y) + " " + Format9(p.z);
    }
    }
    return std::string();
}

float Coordinate(const std::string& word, const std::string& where)
{
    float f;
    if (!ParseFloat32(word, f))
        throw BadInput(where + ": '" + Shown(word) + "' is not a number");
    return f;
}

// The answers printed so far, out of the tool: answers that cannot be
// delivered end the run before anything else is written or read.
void Deliver()
{
    if (std::fflush(stdout) != 0)
        throw WorkFailed(std::string("cannot write standard output: ") +
                         std::strerror(errno != 0 ? errno : EIO));
}

// The longest line taken from standard input: a pair of numbers needs some
// tens of bytes, and the longest exact decimal form of a float some hundreds.
const size_t MAX_LINE = 4096;

// Each line is answered as soon as it is read, so another program can talk
// to the tool line by line. The first line that cannot be answered ends the
// run as bad input: points after it would be lost.
void AnswerLines(MapSession& session, Query query, const std::string& format)
{
    std::string line;
    for (long number = 1;; ++number) {
        const files::ReadEnd end = files::ReadLine(stdin, MAX_LINE, line);
        if (end == files::ReadEnd::FAILED)
            throw BadInput(std::string("<stdin>: cannot read: ") + std::strerror(errno));
        const std::string where = "<stdin>:" + std::to_string(number);
        if (end == files::ReadEnd::TOO_LONG)
            throw BadInput(where + ": the line is longer than " + files::SizeText(MAX_LINE) +
                           "; a line holds \"U V\"");
        std::istringstream words(line);
        std::string u, v, extra;
        if (words >> u) {
            if (!(words >> v) || (words >> extra))
                throw BadInput(where + ": expected \"U V\", got \"" + Shown(line) + "\"");
            const float fu = Coordinate(u, where), fv = Coordinate(v, where);
            std::printf("%s\n", Answer(session, query, format, fu, fv).c_str());
            Deliver();
        }
        if (end == files::ReadEnd::LAST)
            return;
    }
}

} // namespace

CLI::App* AddEvalCommand(CLI::App& tool, EvalArgs& a)
{
    CLI::App* cmd = tool.add_subcommand(
        "eval", "Print the map's exact answers at points (u, v): one line a point, its colour "
                "\"r g b a\" (the host's EvalColor), with --mono its mono value (EvalMono), with "
                "--bump its bump vector \"x y z\" (EvalNormalPerturb). Each number is a 32-bit "
                "float in 9 significant digits, enough to tell every float apart.");
    AddMapOptions(*cmd, a.map);
    CLI::Option* mono = cmd->add_flag("--mono", a.mono, "Print the mono value instead of the colour");
    CLI::Option* bump = cmd->add_flag(
        "--bump", a.bump, "Print the bump vector instead of the colour (on a flat surface along u, v)");
    mono->excludes(bump);
    AddChoiceOption(*cmd, "--format", a.format, {"float", "255", "hex"},
                    "How colours and mono values are printed: float, each a 32-bit float in %.9g "
                    "(default); 255, each channel as the 8-bit value a picture stores (0-255, "
                    "alpha too); hex, #rrggbb (alpha left out; mono as a grey)")
        ->type_name("FORMAT");
    cmd->add_option("points", a.points,
                    "The points, u and v of each, read as 32-bit floats; when none are given, "
                    "one \"U V\" pair a line from standard input, each answered at once")
        ->type_name("U V");
    return cmd;
}

int RunEval(const EvalArgs& a, const char* argv0)
{
    if (a.bump && a.format != "float")
        throw BadInput("--format " + a.format + ": the bump answer is a vector; it is printed as "
                       "floats only");
    if (a.points.size() % 2 != 0)
        throw BadInput("U V: points come in pairs: " + std::to_string(a.points.size()) +
                       " numbers given");
    // Every coordinate is checked before the plug-in is opened.
    std::vector<float> coords;
    for (size_t i = 0; i < a.points.size(); ++i)
        coords.push_back(Coordinate(a.points[i], "argument " + std::to_string(i + 1)));

    // The answers take standard output, and points not given come from
    // standard input.
    std::vector<RunFile> inputs = MapInputs(a.map), outputs = MapOutputs(a.map);
    if (a.points.empty())
        inputs.insert(inputs.begin(), {"the points", "-"});
    outputs.insert(outputs.begin(), {"the answers", "-"});
    CheckOutputs(inputs, outputs, {{"--scene", "--save-scene"}});
    const std::unique_ptr<OutputFile> scene = SceneOutput(a.map);
    const Query query = a.mono ? Query::MONO : (a.bump ? Query::BUMP : Query::COLOUR);
    MapSession session(a.map, argv0);
    session.Update();
    // The scene is ready beside its target before the first answer (a
    // scene that cannot be written is told before any), and put in place
    // once every point is answered: a run stopped by a bad line writes none.
    if (scene) {
        session.WriteScene(*scene);
        scene->Prepare();
    }
    if (!a.points.empty()) {
        for (size_t i = 0; i < coords.size(); i += 2)
            std::printf("%s\n",
                        Answer(session, query, a.format, coords[i], coords[i + 1]).c_str());
    } else {
        AnswerLines(session, query, a.format);
    }
    Deliver();
    if (scene)
        scene->Place();
    return 0;
}

} // namespace sombril::app
