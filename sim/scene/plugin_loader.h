#pragma once
// Opening a plug-in library as the host does at start-up.
//
// Open: LoadLibraryA (which runs the library's DllMain with
// DLL_PROCESS_ATTACH), the five exports through GetProcAddress, the version
// check against HOST_PLUGIN_VERSION, then LibNumberClasses and LibClassDesc
// for each index; every descriptor is registered in the class directory
// (sim/scene/classdir.h), so that scene files can create the library's classes. A
// failure at any step undoes the steps before it (FreeLibrary included) and
// the error text names the file and the problem.
//
// The exports are looked up by these names and called with these types:
//   const char* LibDescription();      int LibNumberClasses();
//   ClassDesc* LibClassDesc(int i);    ULONG LibVersion();
//   ULONG CanAutoDefer();
// DllMain is looked up too and kept for tests when the library exports it
// (the native plug-in does; a Windows DLL usually does not): it is not
// needed, since LoadLibraryA has already called it.
//
// Closing (the destructor) takes the classes out of the directory and calls
// FreeLibrary; every object the library created must be deleted before.
#include <memory>
#include <string>
#include <vector>

#include "host/classdesc.h"
#include "host/win32.h"

namespace sim::scene {

typedef const char* (*LibDescriptionProc)();
typedef int (*LibNumberClassesProc)();
typedef ClassDesc* (*LibClassDescProc)(int i);
typedef ULONG (*LibVersionProc)();
typedef ULONG (*CanAutoDeferProc)();
typedef BOOL(WINAPI* DllMainProc)(HINSTANCE instance, DWORD reason, LPVOID reserved);

class HOSTAPI PluginLibrary {
public:
    // The opened library, or null with `error` set.
    static std::unique_ptr<PluginLibrary> Open(const std::string& path, std::string& error);
    ~PluginLibrary();

    const std::string& Path() const { return path; }
    // The library's instance handle, as LoadLibraryA gave it (and DllMain got it).
    HINSTANCE Instance() const { return module; }
    const char* Description() const { return libDescription(); }
    int NumClasses() const { return static_cast<int>(descs.size()); }
    // Descriptor i as LibClassDesc(i) gave it; null outside 0..NumClasses()-1.
    ClassDesc* Desc(int i) const;
    // The library's descriptor of that class, or null.
    ClassDesc* Find(SClass_ID sclass, Class_ID cid) const;

    // The raw exports, for tests that call them as the host would.
    LibDescriptionProc libDescription = nullptr;
    LibNumberClassesProc libNumberClasses = nullptr;
    LibClassDescProc libClassDesc = nullptr;
    LibVersionProc libVersion = nullptr;
    CanAutoDeferProc canAutoDefer = nullptr;
    // Null when the library does not export it.
    DllMainProc dllMain = nullptr;

    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

private:
    PluginLibrary(std::string p, HMODULE m);

    std::string path;
    HMODULE module;
    std::vector<ClassDesc*> descs; // registered in the class directory
};

// "tov_sombril.dlt" in the folder of the running executable: the folder of
// argv0 when it names one, else of the executable itself where the system
// tells it; the bare file name (the current folder) when neither is known.
HOSTAPI std::string PluginPathNextTo(const char* argv0);

} // namespace sim::scene
