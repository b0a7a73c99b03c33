// What a C++ runtime would give the modules of the Microsoft-ABI build, which
// link none (only msvcrt.dll, the C runtime of the host's compiler): the DLL
// entry that runs the static initialisers before DllMain and the registered
// exits after it, the exits' list, new and delete over msvcrt's allocator,
// and the marker the compiler wants when floating point is used. _chkstk and
// the 64-bit division helpers come from ntdll (ntdll-helpers.def).
#include <cstddef>
#include <cstdlib>
#include <new>

#include <windows.h>

extern "C" {

// The compiler references it in every module that uses floating point.
int _fltused = 0;

typedef void(__cdecl* Initialiser)();
typedef int(__cdecl* Exit)();

// The linker sorts sections by the name after '$': the compiler puts each
// module's initialisers in .CRT$XCU, between these two ends.
#pragma section(".CRT$XCA", long, read)
#pragma section(".CRT$XCZ", long, read)
__declspec(allocate(".CRT$XCA")) Initialiser firstInitialiser = nullptr;
__declspec(allocate(".CRT$XCZ")) Initialiser lastInitialiser = nullptr;

// Exits registered by static objects' initialisers, run last first when the
// module goes. A fixed table: nothing here may allocate before it is needed.
static void(__cdecl* exits[64])();
static int exitCount = 0;

int __cdecl atexit(void(__cdecl* f)())
{
    if (exitCount == 64)
        return -1;
    exits[exitCount++] = f;
    return 0;
}

void SombrilRunInitialisers()
{
    for (Initialiser* i = &firstInitialiser + 1; i < &lastInitialiser; ++i)
        if (*i)
            (*i)();
}

void SombrilRunExits()
{
    while (exitCount > 0)
        exits[--exitCount]();
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

// A module without a DllMain of its own gets this one, as the C runtime's
// start-up would do.
BOOL WINAPI SombrilDefaultDllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
#pragma comment(linker, "/alternatename:_DllMain@12=_SombrilDefaultDllMain@12")

// The DLL's entry: initialisers before the first DllMain, exits after the last.
BOOL WINAPI SombrilDllStartup(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH)
        SombrilRunInitialisers();
    BOOL ok = DllMain(instance, reason, reserved);
    if (reason == DLL_PROCESS_DETACH)
        SombrilRunExits();
    return ok;
}

} // extern "C"

namespace std {
const nothrow_t nothrow{};
}

void* operator new(std::size_t n)
{
    // No exceptions: an allocation that fails ends the program, as an
    // uncaught std::bad_alloc would.
    void* p = std::malloc(n ? n : 1);
    if (!p)
        std::abort();
    return p;
}

void* operator new[](std::size_t n)
{
    return operator new(n);
}

void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    return std::malloc(n ? n : 1);
}

void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    return std::malloc(n ? n : 1);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
