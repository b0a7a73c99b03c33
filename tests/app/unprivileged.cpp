#include "app/unprivileged.h"

#ifndef _WIN32
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/run.h"

namespace sombril_test {

namespace fs = std::filesystem;

namespace {

// The account "nobody", when the tests run as root and it exists.
const passwd* Account()
{
    if (geteuid() != 0)
        return nullptr;
    const passwd* p = getpwnam("nobody");
    return p && p->pw_uid != 0 ? p : nullptr;
}

// Whether the account may search folder `path` (and so reach what lies in
// it): asked of the system by a process that has become that account.
bool Reaches(uid_t uid, gid_t gid, const std::string& path)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (!BecomeUnprivileged(uid, gid))
            _exit(2);
        _exit(access(path.c_str(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace

bool BecomeUnprivileged(unsigned uid, unsigned gid)
{
    return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
}

std::string ScratchBase()
{
    static const std::string base = [] {
        const std::string temp = fs::temp_directory_path().string();
        const passwd* p = Account();
        if (!p || Reaches(p->pw_uid, p->pw_gid, temp))
            return temp;
        if (!Reaches(p->pw_uid, p->pw_gid, "/tmp"))
            ADD_FAILURE() << "user " << p->pw_name << " reaches neither " << temp << " nor /tmp";
        return std::string("/tmp");
    }();
    return base;
}

void GiveToUnprivileged(const std::string& dir, const Unprivileged& account)
{
    auto give = [&account](const fs::path& p) {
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
    const passwd* p = Account();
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
    static const std::unique_ptr<Copy> copy = MakeCopy();
    return copy ? &copy->run : nullptr;
}

} // namespace sombril_test
#endif
