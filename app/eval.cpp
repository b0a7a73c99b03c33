#include "app/eval.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>

#include "app/errors.h"
#include "app/mapsetup.h"
#include "app/numbers.h"

namespace sombril {

namespace {

enum class Query { COLOUR, MONO, BUMP };

// One answer line: "r g b a", one number, or "x y z".
std::string Answer(MapSession& session, Query query, float u, float v)
{
    sim::SimShadeContext sc;
    // du and dv 0: the coordinate generator takes its own small step for
    // the bump derivative, and colour and mono samples ignore them.
    session.Prepare(sc, u, v, 0.0f, 0.0f);
    GradientTexmap* map = session.Map();
    switch (query) {
    case Query::COLOUR: {
        const AColor c = map->EvalColor(sc);
        return Format9(c.r) + " " + Format9(c.g) + " " + Format9(c.b) + " " + Format9(c.a);
    }
    case Query::MONO:
        return Format9(map->EvalMono(sc));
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

} // namespace

CLI::App* AddEvalCommand(CLI::App& tool, EvalArgs& a)
{
    CLI::App* cmd = tool.add_subcommand(
        "eval", "Print the map's answers at (u, v) points: EvalColor \"r g b a\" (default), "
                "EvalMono or EvalNormalPerturb \"x y z\", each number a 32-bit float in %.9g");
    AddMapOptions(*cmd, a.map);
    CLI::Option* mono = cmd->add_flag("--mono", a.mono, "Answer EvalMono");
    CLI::Option* bump =
        cmd->add_flag("--bump", a.bump, "Answer EvalNormalPerturb (a flat surface along u, v)");
    mono->excludes(bump);
    cmd->add_option("points", a.points,
                    "U V pairs, read as 32-bit floats; when none are given, one \"U V\" pair "
                    "per line of standard input")
        ->type_name("U V");
    return cmd;
}

int RunEval(const EvalArgs& a, const char* argv0)
{
    if (a.points.size() % 2 != 0)
        throw BadInput("eval: points come in pairs: " + std::to_string(a.points.size()) +
                       " numbers given");
    // Every coordinate is checked before the plug-in is opened.
    std::vector<float> coords;
    for (size_t i = 0; i < a.points.size(); ++i)
        coords.push_back(Coordinate(a.points[i], "eval: argument " + std::to_string(i + 1)));

    const Query query = a.mono ? Query::MONO : (a.bump ? Query::BUMP : Query::COLOUR);
    MapSession session(a.map, argv0);
    session.Update();

    if (!a.points.empty()) {
        for (size_t i = 0; i < coords.size(); i += 2)
            std::printf("%s\n", Answer(session, query, coords[i], coords[i + 1]).c_str());
        return 0;
    }

    // Each line is answered as soon as it is read, so another program can
    // talk to the tool line by line.
    std::string line;
    for (long number = 1; std::getline(std::cin, line); ++number) {
        const std::string where = "<stdin>:" + std::to_string(number);
        std::istringstream words(line);
        std::string u, v, extra;
        if (!(words >> u))
            continue; // a blank line
        if (!(words >> v) || (words >> extra))
            throw BadInput(where + ": expected \"U V\", got \"" + Shown(line) + "\"");
        const float fu = Coordinate(u, where), fv = Coordinate(v, where);
        std::printf("%s\n", Answer(session, query, fu, fv).c_str());
        std::fflush(stdout);
    }
    // getline ends at a read error as at the end: only the stream tells
    // them apart, and a read error loses points.
    if (std::ferror(stdin))
        throw BadInput(std::string("<stdin>: cannot read: ") + std::strerror(errno));
    return 0;
}

} // namespace sombril
