// Walking a loaded module's import descriptors by DLL and function name.

#include "sim/realwin32/imports.h"

namespace sim::realwin32 {

namespace {

// Calls `visit(entry, dll, name)` for each function the module imports by
// name, with `entry` its slot in the import address table.
template <typename Visit> void ForEachImport(HMODULE module, Visit visit)
{
    BYTE* base = reinterpret_cast<BYTE*>(module);
    if (!base)
        return;
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0)
        return;
    const IMAGE_IMPORT_DESCRIPTOR* d =
        reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
    for (; d->Name != 0; ++d) {
        // Without a name table the names are gone once the loader has
        // filled the address table.
        if (d->OriginalFirstThunk == 0)
            continue;
        const char* dll = reinterpret_cast<const char*>(base + d->Name);
        const IMAGE_THUNK_DATA* names =
            reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        IMAGE_THUNK_DATA* entries = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++entries) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const IMAGE_IMPORT_BY_NAME* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            visit(entries->u1.Function, dll, reinterpret_cast<const char*>(byName->Name));
        }
    }
}

} // namespace

void RedirectImports(HMODULE module, const Redirect* redirects, std::size_t count)
{
    ForEachImport(module, [&](auto& entry, const char* dll, const char* name) {
        for (std::size_t i = 0; i < count; ++i) {
            const Redirect& r = redirects[i];
            if (lstrcmpiA(dll, r.dll) != 0 || lstrcmpA(name, r.name) != 0)
                continue;
            DWORD old;
            if (!VirtualProtect(&entry, sizeof entry, PAGE_READWRITE, &old))
                return;
            entry = reinterpret_cast<ULONG_PTR>(r.to);
            VirtualProtect(&entry, sizeof entry, old, &old);
            return;
        }
    });
}

FARPROC ImportEntry(HMODULE module, const char* dll, const char* name)
{
    FARPROC found = nullptr;
    ForEachImport(module, [&](auto& entry, const char* inDll, const char* inName) {
        if (!found && lstrcmpiA(inDll, dll) == 0 && lstrcmpA(inName, name) == 0)
            found = reinterpret_cast<FARPROC>(entry);
    });
    return found;
}

void ListImports(HMODULE module, void (*visit)(const char* dll, const char* name, void* context),
                 void* context)
{
    ForEachImport(module, [&](auto&, const char* dll, const char* name) { visit(dll, name, context); });
}

} // namespace sim::realwin32
