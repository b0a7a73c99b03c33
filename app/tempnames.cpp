#include "app/tempnames.h"

#include <csignal>
#include <cstdio>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace sombril::app {

struct TemporaryList {
    static ListedTemporary* volatile head;
    static volatile std::sig_atomic_t installed;

    // Only calls a signal handler may make: the names were made before.
    static void OnSignal(int sig)
    {
        for (ListedTemporary* t = head; t; t = t->next)
#ifdef _WIN32
            std::remove(t->name.c_str());
#else
            unlink(t->name.c_str());
#endif
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }

    // The list changes with the signals held back, so a handler never sees
    // it half linked.
    struct Hold {
#ifndef _WIN32
        sigset_t old;
        Hold()
        {
            sigset_t both;
            sigemptyset(&both);
            sigaddset(&both, SIGINT);
            sigaddset(&both, SIGTERM);
            sigprocmask(SIG_BLOCK, &both, &old);
        }
        ~Hold() { sigprocmask(SIG_SETMASK, &old, nullptr); }
#else
        // There the handler runs on a thread of its own and nothing holds
        // it back; the list is linked by one store of its head, after the
        // entry is complete, and unlinked by one store as well.
        Hold() {}
        ~Hold() {}
#endif
    };
};

ListedTemporary* volatile TemporaryList::head = nullptr;
volatile std::sig_atomic_t TemporaryList::installed = 0;

ListedTemporary::ListedTemporary(const std::string& n) : name(n)
{
    TemporaryList::Hold hold;
    if (!TemporaryList::installed) {
        for (int sig : {SIGINT, SIGTERM}) {
            // A signal that was ignored when the tool started stays ignored.
            if (std::signal(sig, &TemporaryList::OnSignal) == SIG_IGN)
                std::signal(sig, SIG_IGN);
        }
        TemporaryList::installed = 1;
    }
    next = TemporaryList::head;
    TemporaryList::head = this;
}

ListedTemporary::~ListedTemporary()
{
    TemporaryList::Hold hold;
    for (ListedTemporary* volatile* p = &TemporaryList::head; *p; p = &(*p)->next)
        if (*p == this) {
            *p = next;
            break;
        }
}

} // namespace sombril::app
