// The library's entry routine and the five functions the host looks up.
#include "host/classdesc.h"
#include "host/utilities.h"
#include "host/win32.h"
#include "plugin/plugin.h"

HINSTANCE hInstance = nullptr;
int32_t controlsInitialised = 0;

extern "C" {

// Windows calls this on every process and thread attach and detach; the
// controls are initialised on the first call only. On Windows it is the
// library's entry routine (reached from the runtime's start-up code) and is
// not exported: the .def lists the five entry points alone. The native
// stand-in's loader looks it up by name, so there it is visible.
PLUGIN_EXPORT BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD /*fdwReason*/, LPVOID /*lpvReserved*/)
{
    hInstance = hinstDLL;
    if (!controlsInitialised) {
        controlsInitialised = 1;
        InitCustomControls(hInstance);
        InitCommonControls();
    }
    return TRUE;
}

PLUGIN_EXPORT const char* LibDescription()
{
    return "Sombril Texmap (Tovaly)";
}

PLUGIN_EXPORT int LibNumberClasses()
{
    return 1;
}

PLUGIN_EXPORT ClassDesc* LibClassDesc(int i)
{
    return i == 0 ? &theGradientClassDesc : nullptr;
}

PLUGIN_EXPORT ULONG LibVersion()
{
    return HOST_PLUGIN_VERSION;
}

// The host may defer loading the library until a Sombril map is needed.
PLUGIN_EXPORT ULONG CanAutoDefer()
{
    return 1;
}

} // extern "C"
