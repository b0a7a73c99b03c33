/*
 * Prepares runs of the tool as an unprivileged account. The first request copies the tool and the
 * libraries beside it into a temporary folder open to other accounts, and later requests get the
 * same copy. The folder a run works in is handed over separately, entry by entry, before the run.
 */
#include "app/unprivileged.h"

#ifndef _WIN32
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/run.h"
#include "support/account.h"

namespace sombril_test {

namespace fs = std::filesystem;

void GiveToUnprivileged(const std::string& dir, const Unprivileged& account)
{
    auto give = [&account](const fs::path& p) {
        // lchown changes a symbolic link itself, not the file it points to.
        if (lchown(p.c_str(), account.uid, account.gid) != 0)
            ADD_FAILURE() << "cannot give " << p << " to the unprivileged account";
    };
    give(dir);
    for (const auto& e : fs::recursive_directory_iterator(dir))
        give(e.path());
}

namespace {

struct Copy {
    TempDir dir;
    Unprivileged run;
};

std::unique_ptr<Copy> MakeCopy()
{
    const passwd* p = UnprivilegedAccount();
    if (!p)
        return nullptr;
    auto c = std::make_unique<Copy>();
    c->run.uid = p->pw_uid;
    c->run.gid = p->pw_gid;
    // The tool finds the plug-in library beside itself.
    const fs::path tool = SombrilPath();
    for (const auto& e : fs::directory_iterator(tool.parent_path())) {
        const std::string name = e.path().filename().string();
        if (e.path() == tool || name == "tov_sombril.dlt" ||
            (name.rfind("lib", 0) == 0 && e.path().extension() == ".so"))
            fs::copy_file(e.path(), c->dir / name);
    }
    c->run.tool = c->dir / tool.filename().string();
    c->run.libraries = c->dir.Path();
    chmod(c->dir.Path().c_str(), 0755);
    return c;
}

} // namespace

const Unprivileged* UnprivilegedRun()
{
    // Built once and kept until the tests end, so the folder outlives each run; a null answer is
    // kept too.
    static const std::unique_ptr<Copy> copy = MakeCopy();
    return copy ? &copy->run : nullptr;
}

} // namespace sombril_test
#endif
