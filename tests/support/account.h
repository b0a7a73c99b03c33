#pragma once
// The unprivileged account the tests run the tool as when they run as root
// (permission bits stop users, not root). POSIX only.
#ifndef _WIN32
#include <pwd.h>

#include <string>

namespace sombril_test {

// The account "nobody", when the tests run as root and it exists; else null.
const passwd* UnprivilegedAccount();

// In a child process about to run the tool: becomes the account for good,
// without root's supplementary groups; false when the system refuses.
bool BecomeUnprivileged(unsigned uid, unsigned gid);

// The folder TempDir makes its folders in: the system's temporary folder,
// or, as root when the unprivileged account cannot reach that, /tmp.
std::string ScratchBase();

} // namespace sombril_test
#endif
