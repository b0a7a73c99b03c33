#include "app/outfile.h"

#include <cerrno>
#include <cstring>

#include "app/errors.h"
#include "app/outfile_os.h"
#include "app/tempnames.h"

namespace sombril::app {

struct OutputFile::Plan {
    outfile_os::Choice choice;
    std::vector<unsigned char> bytes;
    std::string temp; // the temporary file written, or empty
    std::unique_ptr<ListedTemporary> listed;
};

namespace {

[[noreturn]] void Fail(const std::string& path, int err)
{
    throw WorkFailed("cannot write " + path + ": " + std::strerror(err != 0 ? err : EIO));
}

} // namespace

OutputFile::OutputFile(const std::string& p) : path(p)
{
    // Told now, before a long render: the same checks run again when the
    // bytes are ready, as the target may have changed meanwhile.
    outfile_os::Choose(path);
    gathering = std::make_unique<outfile_os::Gathering>(path);
}

OutputFile::~OutputFile()
{
    if (plan && !plan->temp.empty())
        outfile_os::Remove(plan->temp);
}

FILE* OutputFile::Stream()
{
    return gathering->Stream();
}

void OutputFile::Prepare()
{
    auto p = std::make_unique<Plan>();
    gathering->Take(p->bytes);
    gathering.reset();
    p->choice = outfile_os::Choose(path);
    if (p->choice.rule == outfile_os::REPLACE) {
        p->temp = outfile_os::WriteTemporary(p->choice, p->bytes, path, p->listed);
        if (p->temp.empty())
            p->choice.rule = outfile_os::IN_PLACE;
    }
    plan = std::move(p);
}

void OutputFile::Place()
{
    if (plan->choice.rule == outfile_os::REPLACE) {
        const std::string temp = plan->temp;
        plan->temp.clear(); // renamed or removed from here on
        outfile_os::Rename(temp, plan->choice, path);
    } else if (plan->choice.rule == outfile_os::STANDARD_OUTPUT) {
        // Through the stream, so it stays in order with what was printed.
        const std::vector<unsigned char>& b = plan->bytes;
        if (std::fwrite(b.data(), 1, b.size(), stdout) != b.size() || std::fflush(stdout) != 0)
            Fail(path, errno);
    } else {
        outfile_os::WriteDirectly(plan->choice, plan->bytes, path);
    }
    plan->listed.reset();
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
    for (OutputFile* o : outputs)
        if (o)
            o->Place();
}

} // namespace sombril::app
