#include "app/outfile.h"

#include <cerrno>
#include <cstdio>

#include "app/errors.h"
#include "files/gathering.h"
#include "files/writer.h"

namespace sombril::app {

struct OutputFile::State {
    files::Output output;
    files::Gathering gathering;
    std::vector<unsigned char> bytes;
    bool standardOutput = false; // the path is "-"
};

namespace {

[[noreturn]] void Fail(const std::string& path, const files::Problem& problem)
{
    throw WorkFailed("cannot write " + (path == "-" ? std::string("standard output") : path) +
                     ": " + files::Words(problem));
}

} // namespace

OutputFile::OutputFile(const std::string& p) : path(p), state(std::make_unique<State>())
{
    // Told now, before a long render: the same checks run again when the
    // bytes are ready, as the target may have changed meanwhile.
    files::Problem problem;
    state->standardOutput = path == "-";
    if ((!state->standardOutput && !files::Plan(state->output, path.c_str(), problem)) ||
        !state->gathering.Open(problem))
        Fail(path, problem);
}

OutputFile::~OutputFile()
{
    files::Abandon(state->output);
}

FILE* OutputFile::Stream()
{
    return state->gathering.Stream();
}

void OutputFile::Prepare()
{
    files::Problem problem;
    if (!state->gathering.Take(state->bytes, problem) ||
        (!state->standardOutput &&
         !files::Stage(state->output, path.c_str(), state->bytes.data(), state->bytes.size(),
                       problem)))
        Fail(path, problem);
}

void OutputFile::Place()
{
    files::Problem problem;
    if (state->standardOutput) {
        // Through the stream, after whatever the command printed there.
        const std::vector<unsigned char>& b = state->bytes;
        if (std::fwrite(b.data(), 1, b.size(), stdout) != b.size() || std::fflush(stdout) != 0) {
            problem.code = errno != 0 ? errno : EIO;
            Fail(path, problem);
        }
        return;
    }
    if (!files::Place(state->output, problem))
        Fail(path, problem);
}

bool OutputFile::WritesTheTarget() const
{
    return state->standardOutput || files::WritesTheTarget(state->output);
}

void OutputFile::Commit()
{
    Prepare();
    Place();
}

void CommitAll(const std::vector<OutputFile*>& outputs)
{
    // A null entry is an output not asked for.
    for (OutputFile* o : outputs)
        if (o)
            o->Prepare();
    for (bool direct : {true, false})
        for (OutputFile* o : outputs)
            if (o && o->WritesTheTarget() == direct)
                o->Place();
}

} // namespace sombril::app
