// boundary PLUGIN TRANSCRIPT: opens the plug-in library as the host does and
// writes the boundary check's transcript (boundary.cpp). A library that
// lacks one of the five exports, or (on Windows) imports from the host's
// libraries a name they do not export, is refused before it runs, with a
// message naming what is missing, and exit 2.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/win32.h"
#include "tests/abi/boundary.h"

#ifdef _WIN32
#include "sim/realwin32/hooks.h"
#include "sim/realwin32/imports.h"
#endif

namespace {

const char* const HOST_LIBRARIES[] = {"core.dll", "geom.dll", "maxutil.dll", "bmm.dll"};

#ifdef _WIN32
struct ImportCheck {
    const char* plugin;
    std::string missing;
};

void CheckImport(const char* dll, const char* name, void* context)
{
    ImportCheck* check = static_cast<ImportCheck*>(context);
    if (!check->missing.empty())
        return;
    for (const char* host : HOST_LIBRARIES) {
        if (lstrcmpiA(dll, host) != 0)
            continue;
        HMODULE h = LoadLibraryA(host);
        if (!h)
            check->missing = std::string(check->plugin) + " needs " + dll + ", which cannot be opened";
        else if (!GetProcAddress(h, name))
            check->missing = std::string(check->plugin) + " imports " + name + " from " + dll +
                             ", which does not export it";
    }
}

// What the library imports from the host that the host does not have, or "".
std::string MissingImport(const char* path)
{
    HMODULE image = LoadLibraryExA(path, nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (!image)
        return std::string(path) + " cannot be opened";
    ImportCheck check{path, ""};
    sim::realwin32::ListImports(image, CheckImport, &check);
    FreeLibrary(image);
    return check.missing;
}
#endif

template <typename F> bool Find(HMODULE lib, const char* path, const char* name, F& f)
{
    // Through a pointer of no type, as FARPROC converts to no other function type cleanly.
    f = reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(lib, name)));
    if (!f)
        std::fprintf(stderr, "boundary: %s lacks the export %s\n", path, name);
    return f != nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: boundary PLUGIN TRANSCRIPT\n");
        return 2;
    }
    const char* path = argv[1];
#ifdef _WIN32
    std::string missing = MissingImport(path);
    if (!missing.empty()) {
        std::fprintf(stderr, "boundary: %s\n", missing.c_str());
        return 2;
    }
#endif
    HMODULE lib = LoadLibraryA(path);
    if (!lib) {
        std::fprintf(stderr, "boundary: %s cannot be loaded\n", path);
        return 2;
    }
    PluginEntries e{reinterpret_cast<HINSTANCE>(lib), nullptr, nullptr, nullptr, nullptr, nullptr};
    if (!Find(lib, path, "LibDescription", e.description) || !Find(lib, path, "LibNumberClasses", e.numberClasses) ||
        !Find(lib, path, "LibClassDesc", e.classDesc) || !Find(lib, path, "LibVersion", e.version) ||
        !Find(lib, path, "CanAutoDefer", e.canAutoDefer))
        return 2;
#ifdef _WIN32
    // The script answers the library's menus and file dialogs, as the
    // stand-in's Win32 does natively.
    sim::realwin32::AnswerModalCalls(lib);
#endif
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::fprintf(stderr, "boundary: cannot write %s\n", argv[2]);
        return 1;
    }
    // A new file each run: every run saves to a name that is not there yet.
    const std::string gradientFile = std::string(argv[2]) + ".TG";
    std::remove(gradientFile.c_str());
    int status = RunBoundary(e, gradientFile.c_str(), out);
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "boundary: cannot write %s\n", argv[2]);
        return 1;
    }
    return status;
}
