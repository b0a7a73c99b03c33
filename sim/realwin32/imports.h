#pragma once
// A loaded module's import address table, read and rewritten by name: each
// import descriptor names a DLL, its name table (OriginalFirstThunk) the
// functions imported from it, and the parallel address table (FirstThunk)
// the addresses the loader resolved, through which every call of the
// module's code goes. Imports by ordinal have no name and are left alone.
#include <cstddef>

#include "host/maxtypes.h"
#include "host/win32.h"

namespace sim::realwin32 {

// The module's imports of `name` from `dll` (compared without regard to
// case, as the loader compares DLL names) are to lead to `to`.
struct Redirect {
    const char* dll;
    const char* name;
    void (*to)();
};

// A function of any type as the untyped pointer a Redirect holds.
template <typename F> void (*Any(F f))()
{
    return reinterpret_cast<void (*)()>(f);
}

// Rewrites every address-table entry that the redirects name, making its
// page writable for the write and restoring its protection after.
void RedirectImports(HMODULE module, const Redirect* redirects, std::size_t count);

// The address the module's entry for `name` from `dll` holds now, or null
// when it imports no such function by name. For tests, which check where a
// library's calls lead.
HOSTAPI FARPROC ImportEntry(HMODULE module, const char* dll, const char* name);

// Calls visit(dll, name, context) for each function the module imports by
// name. The module may be one mapped without its imports resolved
// (DONT_RESOLVE_DLL_REFERENCES), so that a host can look at what a library
// needs before it lets the loader bind it.
HOSTAPI void ListImports(HMODULE module, void (*visit)(const char* dll, const char* name, void* context),
                         void* context);

} // namespace sim::realwin32
