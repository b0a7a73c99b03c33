#include "sim/scene/plugin_loader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "sim/scene/classdir.h"
#ifdef _WIN32
#include "sim/realwin32/hooks.h"
#endif

namespace sim::scene {

namespace {

// GetProcAddress answers a generic function pointer; the export's real type
// is known from its name. The detour through void(*)() is the way to say so
// without a function-type-cast warning.
template <typename Proc> Proc Export(HMODULE m, const char* name)
{
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(m, name)));
}

// The running executable's path as the system tells it, or "".
std::string RunningExecutable()
{
#ifdef _WIN32
    char buf[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::string(buf, n) : std::string();
#else
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
#endif
}

std::string Hex(ULONG v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08lX", static_cast<unsigned long>(v));
    return buf;
}

} // namespace

PluginLibrary::PluginLibrary(std::string p, HMODULE m) : path(std::move(p)), module(m) {}

PluginLibrary::~PluginLibrary()
{
    for (ClassDesc* d : descs)
        UnregisterClassDesc(d);
    FreeLibrary(module);
}

std::unique_ptr<PluginLibrary> PluginLibrary::Open(const std::string& path, std::string& error)
{
    auto fail = [&](const std::string& problem) {
        error = path + ": " + problem;
        return std::unique_ptr<PluginLibrary>();
    };
#ifdef _WIN32
    // Watched from before its DllMain runs (sim/realwin32/hooks.h).
    HMODULE m = realwin32::LoadWatched(path.c_str());
#else
    HMODULE m = LoadLibraryA(path.c_str());
#endif
    if (!m) {
        DWORD code = GetLastError();
        std::error_code ec;
        // A folder first: Wine's LoadLibraryA tells it as a missing module.
        if (std::filesystem::is_directory(path, ec))
            return fail("is a folder, not a plug-in library");
        if (code == ERROR_MOD_NOT_FOUND)
            return fail("no such file");
        // A file the loader may not read is refused as not a library too.
        errno = 0;
        if (!std::ifstream(path, std::ios::binary))
            return fail(std::string("cannot be read: ") +
                        (errno != 0 ? std::strerror(errno) : "unknown error"));
        return fail("cannot be loaded as a library (error " + std::to_string(code) + ")");
    }
    // From here on the library is released with the object on every failure.
    std::unique_ptr<PluginLibrary> lib(new PluginLibrary(path, m));
#ifdef _WIN32
    // The library's popup menus and file dialogs are answered from the
    // script, as the native stand-in answers its own.
    realwin32::AnswerModalCalls(m);
#endif

    lib->libDescription = Export<LibDescriptionProc>(m, "LibDescription");
    lib->libNumberClasses = Export<LibNumberClassesProc>(m, "LibNumberClasses");
    lib->libClassDesc = Export<LibClassDescProc>(m, "LibClassDesc");
    lib->libVersion = Export<LibVersionProc>(m, "LibVersion");
    lib->canAutoDefer = Export<CanAutoDeferProc>(m, "CanAutoDefer");
    lib->dllMain = Export<DllMainProc>(m, "DllMain");
    const struct {
        const char* name;
        bool found;
    } exports[] = {
        {"LibDescription", lib->libDescription != nullptr},
        {"LibNumberClasses", lib->libNumberClasses != nullptr},
        {"LibClassDesc", lib->libClassDesc != nullptr},
        {"LibVersion", lib->libVersion != nullptr},
        {"CanAutoDefer", lib->canAutoDefer != nullptr},
    };
    for (const auto& e : exports)
        if (!e.found)
            return fail(std::string("does not export ") + e.name + ", not a plug-in library");

    ULONG version = lib->libVersion();
    if (version != HOST_PLUGIN_VERSION)
        return fail("built for host version " + Hex(version) + ", this host is " +
                    Hex(HOST_PLUGIN_VERSION));

    int n = lib->libNumberClasses();
    if (n < 0)
        return fail("LibNumberClasses answered " + std::to_string(n));
    for (int i = 0; i < n; ++i) {
        ClassDesc* d = lib->libClassDesc(i);
        if (!d)
            return fail("LibClassDesc(" + std::to_string(i) + ") answered no class");
        if (!RegisterClassDesc(d))
            return fail(std::string("class \"") + d->ClassName() + "\" (" +
                        Hex(d->ClassID().PartA()) + ", " + Hex(d->ClassID().PartB()) +
                        ") is already known to the host");
        lib->descs.push_back(d);
    }
    return lib;
}

ClassDesc* PluginLibrary::Desc(int i) const
{
    if (i < 0 || i >= NumClasses())
        return nullptr;
    return descs[static_cast<size_t>(i)];
}

ClassDesc* PluginLibrary::Find(SClass_ID sclass, Class_ID cid) const
{
    for (ClassDesc* d : descs)
        if (d->SuperClassID() == sclass && d->ClassID() == cid)
            return d;
    return nullptr;
}

std::string PluginPathNextTo(const char* argv0)
{
    const char* file = "tov_sombril.dlt";
#ifdef _WIN32
    const char* separators = "/\\";
#else
    const char* separators = "/";
#endif
    std::string exe = argv0 ? argv0 : "";
    size_t cut = exe.find_last_of(separators);
    if (cut == std::string::npos) {
        // Found through PATH: ask the system where the executable is.
        exe = RunningExecutable();
        cut = exe.find_last_of(separators);
    }
    if (cut == std::string::npos)
        return file;
    return exe.substr(0, cut + 1) + file;
}

} // namespace sim::scene
