// A small module for the Win32 stand-in's LoadLibraryA: it carries the
// library's compiled resources, as the plug-in does, and records what its
// entry point sees.
#include "host/win32.h"

#include <cstdlib>
#include <cstring>

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int attachCalls = 0;
int otherCalls = 0;
HINSTANCE attachInstance = nullptr;
LPVOID attachReserved = reinterpret_cast<LPVOID>(1);
bool dialogFoundInAttach = false;
char pathInAttach[1024] = "";
int* detachCounter = nullptr;
} // namespace

// Refuses to load while SOMBRIL_TEST_REFUSE_ATTACH is set, as a DllMain that
// fails its initialisation does.
TEST_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        ++attachCalls;
        attachInstance = instance;
        attachReserved = reserved;
        dialogFoundInAttach = FindResourceA(instance, MAKEINTRESOURCE(1038), RT_DIALOG) != nullptr;
        GetModuleFileNameA(instance, pathInAttach, sizeof pathInAttach);
        return std::getenv("SOMBRIL_TEST_REFUSE_ATTACH") == nullptr;
    }
    if (reason == DLL_PROCESS_DETACH) {
        if (detachCounter)
            ++*detachCounter;
        return TRUE;
    }
    ++otherCalls;
    return TRUE;
}

TEST_EXPORT int TestAttachCalls()
{
    return attachCalls + 100 * otherCalls;
}

TEST_EXPORT HINSTANCE TestAttachInstance()
{
    return attachInstance;
}

TEST_EXPORT LPVOID TestAttachReserved()
{
    return attachReserved;
}

TEST_EXPORT bool TestDialogFoundInAttach()
{
    return dialogFoundInAttach;
}

TEST_EXPORT const char* TestPathInAttach()
{
    return pathInAttach;
}

TEST_EXPORT void TestCountDetachIn(int* counter)
{
    detachCounter = counter;
}
