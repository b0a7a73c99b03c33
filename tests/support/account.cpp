#include "support/account.h"

#ifndef _WIN32
#include <gtest/gtest.h>

#include <filesystem>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sombril_test {

namespace {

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

const passwd* UnprivilegedAccount()
{
    if (geteuid() != 0)
        return nullptr;
    const passwd* p = getpwnam("nobody");
    return p && p->pw_uid != 0 ? p : nullptr;
}

bool BecomeUnprivileged(unsigned uid, unsigned gid)
{
    return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
}

std::string ScratchBase()
{
    static const std::string base = [] {
        const std::string temp = std::filesystem::temp_directory_path().string();
        const passwd* p = UnprivilegedAccount();
        if (!p || Reaches(p->pw_uid, p->pw_gid, temp))
            return temp;
        if (!Reaches(p->pw_uid, p->pw_gid, "/tmp"))
            ADD_FAILURE() << "user " << p->pw_name << " reaches neither " << temp << " nor /tmp";
        return std::string("/tmp");
    }();
    return base;
}

} // namespace sombril_test
#endif
