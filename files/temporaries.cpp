// The named new files of this copy of the writer, and the signals that
// remove them: while one is listed, SIGINT and SIGTERM remove it before the
// program ends as the signal ends it (once TakeOverSignals was called).
#include <csignal>
#include <cstdio>

#include "files/detail.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>

#include "files/posix.h"
#endif

namespace sombril {
namespace files {

namespace {

Output* volatile theNamed = nullptr;

// Only calls a signal handler may make: the names were made before.
void OnSignal(int sig)
{
    for (Output* o = theNamed; o; o = o->next)
#ifdef _WIN32
        std::remove(o->temp);
#else
        unlink(o->temp);
#endif
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// The list changes with the signals held back, so a handler never sees it
// half linked. On Windows the handler runs on a thread of its own and
// nothing holds it back; the list is linked by one store of its head, after
// the entry is complete, and unlinked by one store as well.
#ifdef _WIN32
struct Hold {
    Hold() {}
};
#else
using Hold = detail::HoldSignals;
#endif

} // namespace

void TakeOverSignals()
{
    const int ending[] = {SIGINT, SIGTERM};
    for (int sig : ending) {
        // A signal that was ignored when the program started stays ignored.
        if (std::signal(sig, &OnSignal) == SIG_IGN)
            std::signal(sig, SIG_IGN);
    }
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

namespace detail {

void List(Output& out)
{
    Hold hold;
    out.next = theNamed;
    theNamed = &out;
}

void Unlist(Output& out)
{
    Hold hold;
    for (Output* volatile* p = &theNamed; *p; p = &(*p)->next)
        if (*p == &out) {
            *p = out.next;
            break;
        }
    out.next = nullptr;
}

#ifndef _WIN32
HoldSignals::HoldSignals()
{
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &ending, &old);
}

HoldSignals::~HoldSignals()
{
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}
#endif

} // namespace detail
} // namespace files
} // namespace sombril
