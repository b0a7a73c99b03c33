#pragma once
// Permission bits stop users, not root, and CI runs the tests as root. There
// the runs that need the bits to stop the tool run it as an unprivileged
// account instead, "nobody", in a folder of its own, as a user runs it.
// POSIX only: Windows has no bits that chmod takes away.
#include <string>

#include "support/account.h"

namespace sombril_test {

#ifndef _WIN32
// What a run as the unprivileged account needs.
struct Unprivileged {
    unsigned uid = 0, gid = 0;
    // The tool and the libraries beside it, copied into a folder the
    // account reaches (the build may lie under a folder only root enters);
    // the libraries are found there through LD_LIBRARY_PATH.
    std::string tool;
    std::string libraries;
};

// Null when the tests do not run as root (they are unprivileged already, and
// the tool runs as they do) or when there is no such account.
const Unprivileged* UnprivilegedRun();

// Gives folder `dir` and everything in it to the unprivileged account, as a
// user's own folder is theirs: only the permission bits set on purpose stop
// the tool there.
void GiveToUnprivileged(const std::string& dir, const Unprivileged& account);
#endif

} // namespace sombril_test
