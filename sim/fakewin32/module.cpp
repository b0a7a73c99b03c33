// kernel32's part of the stand-in: the last error, MulDiv, module loading and
// resources.
//
// LoadLibraryA opens a native shared object with dlopen and reads the compiled
// resources (a .res file) that the build embedded in it as the ELF section
// ".rsrc". The instance handle names a Module record; as on Windows the
// module is complete (path, resources) before its DllMain runs.

#include "sim/fakewin32/state.h"

#include <dlfcn.h>
#include <elf.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace sim::fakewin32 {

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The section headers of a little-endian ELF64 file, with its file header
// in `eh`; empty when it is none or its header table is out of reason.
std::vector<Elf64_Shdr> SectionHeaders(std::ifstream& in, Elf64_Ehdr& eh)
{
    eh = {};
    if (!in.read(reinterpret_cast<char*>(&eh), sizeof eh) ||
        std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_shentsize != sizeof(Elf64_Shdr) ||
        eh.e_shnum == 0 || eh.e_shnum > 4096)
        return {};
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    in.seekg(static_cast<std::streamoff>(eh.e_shoff));
    if (!in.read(reinterpret_cast<char*>(sections.data()),
                 static_cast<std::streamsize>(sections.size() * sizeof(Elf64_Shdr))))
        return {};
    return sections;
}

// The bytes of the section ".rsrc" of an ELF64 file; empty when there is none.
std::vector<unsigned char> ReadResourceSection(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    Elf64_Ehdr eh;
    const std::vector<Elf64_Shdr> sections = SectionHeaders(in, eh);
    if (eh.e_shstrndx >= sections.size())
        return {};
    const Elf64_Shdr& names = sections[eh.e_shstrndx];
    std::vector<char> nameBytes(names.sh_size + 1, '\0');
    in.seekg(static_cast<std::streamoff>(names.sh_offset));
    if (!in.read(nameBytes.data(), static_cast<std::streamsize>(names.sh_size)))
        return {};
    for (const Elf64_Shdr& sh : sections) {
        if (sh.sh_name >= names.sh_size || std::strcmp(&nameBytes[sh.sh_name], ".rsrc") != 0)
            continue;
        std::vector<unsigned char> bytes(sh.sh_size);
        in.seekg(static_cast<std::streamoff>(sh.sh_offset));
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
            return {};
        return bytes;
    }
    return {};
}

// Whether the file holds every byte its loadable segments take from it.
// dlopen maps the segments without comparing them with the file's length,
// and the first touch of a page past the end of a cut-short library raises
// SIGBUS; Windows refuses such an image as a bad format before it runs any
// of it. A file that is no ELF64 file is left to dlopen to refuse.
bool HoldsItsSegments(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    Elf64_Ehdr eh;
    if (!in.read(reinterpret_cast<char*>(&eh), sizeof eh) ||
        std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_phentsize != sizeof(Elf64_Phdr))
        return true;
    in.seekg(0, std::ios::end);
    const std::uint64_t size = static_cast<std::uint64_t>(in.tellg());
    for (unsigned i = 0; i < eh.e_phnum; ++i) {
        Elf64_Phdr ph;
        in.seekg(static_cast<std::streamoff>(eh.e_phoff + i * sizeof ph));
        if (!in.read(reinterpret_cast<char*>(&ph), sizeof ph))
            return false;
        if (ph.p_type == PT_LOAD && (ph.p_offset > size || ph.p_filesz > size - ph.p_offset))
            return false;
    }
    return true;
}

// The DT_SONAME of an ELF64 shared object, "" when it has none or is none.
std::string SharedObjectName(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    Elf64_Ehdr eh;
    const std::vector<Elf64_Shdr> sections = SectionHeaders(in, eh);
    for (const Elf64_Shdr& sh : sections) {
        if (sh.sh_type != SHT_DYNAMIC || sh.sh_link >= sections.size() ||
            sh.sh_size > (1u << 20))
            continue;
        const Elf64_Shdr& strings = sections[sh.sh_link];
        if (strings.sh_size > (1u << 24))
            return {};
        std::vector<Elf64_Dyn> dyn(sh.sh_size / sizeof(Elf64_Dyn));
        std::vector<char> text(strings.sh_size + 1, '\0');
        in.seekg(static_cast<std::streamoff>(sh.sh_offset));
        if (!in.read(reinterpret_cast<char*>(dyn.data()),
                     static_cast<std::streamsize>(dyn.size() * sizeof(Elf64_Dyn))))
            return {};
        in.seekg(static_cast<std::streamoff>(strings.sh_offset));
        if (!in.read(text.data(), static_cast<std::streamsize>(strings.sh_size)))
            return {};
        for (const Elf64_Dyn& d : dyn)
            if (d.d_tag == DT_SONAME && d.d_un.d_val < strings.sh_size)
                return &text[d.d_un.d_val];
        return {};
    }
    return {};
}

// Whether the process has a library of this shared-object name loaded
// already: a second copy of it (the host's own library given as a plug-in)
// would have its globals bound to the first copy's, which its constructors
// and destructors would then make and free a second time. Windows loads such
// a copy apart; dlopen cannot, so the copy is refused as a bad image.
bool CopyOfALoadedLibrary(const std::string& path)
{
    const std::string name = SharedObjectName(path);
    if (name.empty())
        return false;
    void* loaded = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!loaded)
        return false;
    dlclose(loaded);
    return true;
}

// A type or name field of a .res header: 0xFFFF and a number, or a string.
bool ReadResourceId(const std::vector<unsigned char>& res, std::size_t& at, std::size_t end, ResourceId& id)
{
    if (at + 2 > end)
        return false;
    if (ReadWord(&res[at]) == 0xFFFF) {
        if (at + 4 > end)
            return false;
        id.isNumber = true;
        id.number = ReadWord(&res[at + 2]);
        at += 4;
        return true;
    }
    std::size_t units = 0;
    while (at + 2 * units + 2 <= end && ReadWord(&res[at + 2 * units]) != 0)
        ++units;
    if (at + 2 * units + 2 > end)
        return false;
    id.isNumber = false;
    id.name = Upper(NarrowText(&res[at], units));
    at += 2 * units + 2;
    return true;
}

// The entries of a .res file: a sequence of headers, each followed by its
// data, both 32-bit aligned. Parsing stops at the first malformed entry.
std::vector<ResourceEntry> ParseResFile(const std::vector<unsigned char>& res)
{
    std::vector<ResourceEntry> entries;
    std::size_t at = 0;
    while (at + 8 <= res.size()) {
        const std::size_t dataSize = ReadDword(&res[at]);
        const std::size_t headerSize = ReadDword(&res[at + 4]);
        if (headerSize < 8 || headerSize > res.size() - at || dataSize > res.size() - at - headerSize)
            break;
        const std::size_t headerEnd = at + headerSize;
        std::size_t p = at + 8;
        ResourceEntry e;
        if (!ReadResourceId(res, p, headerEnd, e.type) || !ReadResourceId(res, p, headerEnd, e.name))
            break;
        p = (p + 3) & ~std::size_t{3};
        // DataVersion, MemoryFlags, LanguageId, Version, Characteristics.
        if (p + 16 > headerEnd)
            break;
        e.language = ReadWord(&res[p + 6]);
        e.offset = headerEnd;
        e.size = dataSize;
        // The leading empty entry has type 0.
        if (!(e.type.isNumber && e.type.number == 0))
            entries.push_back(e);
        at = (headerEnd + dataSize + 3) & ~std::size_t{3};
    }
    return entries;
}

bool IdMatches(const ResourceId& id, LPCSTR wanted)
{
    if (IS_INTRESOURCE(wanted))
        return id.isNumber && id.number == LOWORD(reinterpret_cast<ULONG_PTR>(wanted));
    if (wanted[0] == '#') {
        char* end = nullptr;
        const long n = std::strtol(wanted + 1, &end, 10);
        return *end == '\0' && id.isNumber && id.number == n;
    }
    return !id.isNumber && id.name == Upper(wanted);
}

HINSTANCE HandleOf(Module* m)
{
    return reinterpret_cast<HINSTANCE>(m);
}

std::string ProgramPath()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

Module* MainModule()
{
    for (auto& m : S().modules)
        if (m->isMain)
            return m.get();
    auto m = std::make_unique<Module>();
    m->isMain = true;
    m->library = dlopen(nullptr, RTLD_NOW);
    m->path = ProgramPath();
    m->rsrc = ReadResourceSection(m->path);
    m->resources = ParseResFile(m->rsrc);
    S().modules.push_back(std::move(m));
    return S().modules.back().get();
}

const ResourceEntry* FindEntry(Module* m, LPCSTR name, LPCSTR type)
{
    bool typeSeen = false;
    for (const ResourceEntry& e : m->resources) {
        if (!IdMatches(e.type, type))
            continue;
        typeSeen = true;
        if (IdMatches(e.name, name))
            return &e;
    }
    SetError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

// Windows looks in the program's directory first, then in the current one.
std::string SearchLibrary(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    const std::string program = ProgramPath();
    const std::string programDir = program.substr(0, program.rfind('/') + 1);
    for (const std::string& candidate : {programDir + name, std::string("./") + name})
        if (access(candidate.c_str(), F_OK) == 0)
            return candidate;
    return name;
}

typedef BOOL(WINAPI* DllEntry)(HINSTANCE, DWORD, LPVOID);

DllEntry EntryOf(Module* m)
{
    return reinterpret_cast<DllEntry>(dlsym(m->library, "DllMain"));
}

void Unload(Module* m)
{
    dlclose(m->library);
    auto& mods = S().modules;
    mods.erase(std::find_if(mods.begin(), mods.end(), [m](const auto& p) { return p.get() == m; }));
}

} // namespace

void SetError(DWORD error)
{
    lastError = error;
}

WORD ReadWord(const unsigned char* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD ReadDword(const unsigned char* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

std::string NarrowText(const unsigned char* p, std::size_t units)
{
    std::string s;
    s.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        const WORD u = ReadWord(p + 2 * i);
        s.push_back(u <= 0xFF ? static_cast<char>(u) : '?');
    }
    return s;
}

Module* ModuleOf(HINSTANCE instance)
{
    if (!instance)
        return MainModule();
    for (auto& m : S().modules)
        if (HandleOf(m.get()) == instance)
            return m.get();
    return nullptr;
}

const unsigned char* ResourceBytes(HINSTANCE instance, LPCSTR name, LPCSTR type, std::size_t* size)
{
    Module* m = ModuleOf(instance);
    if (!m) {
        SetError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const ResourceEntry* e = FindEntry(m, name, type);
    if (!e)
        return nullptr;
    *size = e->size;
    return m->rsrc.data() + e->offset;
}

} // namespace sim::fakewin32

using namespace sim::fakewin32;

extern "C" {

DWORD WINAPI GetLastError(void)
{
    return lastError;
}

void WINAPI SetLastError(DWORD error)
{
    lastError = error;
}

// Rounds half away from zero; -1 for a zero divisor or a result out of range.
int WINAPI MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    long long a = number;
    long long d = denominator;
    if (d < 0) {
        a = -a;
        d = -d;
    }
    const long long product = a * numerator;
    const long long r = (a < 0) == (numerator < 0) ? (product + d / 2) / d : (product - d / 2) / d;
    if (r > 2147483647LL || r < -2147483647LL)
        return -1;
    return static_cast<int>(r);
}

HMODULE WINAPI LoadLibraryA(LPCSTR fileName)
{
    if (!fileName || !*fileName) {
        SetError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    char resolved[PATH_MAX];
    if (!realpath(SearchLibrary(fileName).c_str(), resolved)) {
        SetError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    for (auto& m : S().modules) {
        if (!m->isMain && m->path == resolved) {
            ++m->loads;
            return HandleOf(m.get());
        }
    }
    void* library = HoldsItsSegments(resolved) && !CopyOfALoadedLibrary(resolved)
                        ? dlopen(resolved, RTLD_NOW | RTLD_LOCAL)
                        : nullptr;
    if (!library) {
        SetError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    auto owned = std::make_unique<Module>();
    Module* m = owned.get();
    m->library = library;
    m->path = resolved;
    m->rsrc = ReadResourceSection(m->path);
    m->resources = ParseResFile(m->rsrc);
    m->loads = 1;
    S().modules.push_back(std::move(owned));
    // As Windows does inside LoadLibrary: the entry point sees the process
    // attach once; a refusal detaches and unloads the module again.
    if (DllEntry entry = EntryOf(m)) {
        if (!entry(HandleOf(m), DLL_PROCESS_ATTACH, nullptr)) {
            entry(HandleOf(m), DLL_PROCESS_DETACH, nullptr);
            Unload(m);
            SetError(ERROR_DLL_INIT_FAILED);
            return nullptr;
        }
    }
    return HandleOf(m);
}

BOOL WINAPI FreeLibrary(HMODULE module)
{
    Module* m = module ? ModuleOf(module) : nullptr;
    if (!m || m->isMain) {
        SetError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--m->loads > 0)
        return TRUE;
    if (DllEntry entry = EntryOf(m))
        entry(module, DLL_PROCESS_DETACH, nullptr);
    Unload(m);
    return TRUE;
}

// By name only: the native build's shared objects have no export ordinals.
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName)
{
    Module* m = ModuleOf(module);
    if (!m || !procName) {
        SetError(m ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    void* symbol = IS_INTRESOURCE(procName) ? nullptr : dlsym(m->library, procName);
    if (!symbol) {
        SetError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

// A name that does not fit is cut to size - 1 characters and terminated, and
// the result is `size` with ERROR_INSUFFICIENT_BUFFER.
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    Module* m = ModuleOf(module);
    if (!m) {
        SetError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (size == 0) {
        SetError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::size_t length = m->path.size();
    if (length < size) {
        std::memcpy(fileName, m->path.c_str(), length + 1);
        return static_cast<DWORD>(length);
    }
    std::memcpy(fileName, m->path.data(), size - 1);
    fileName[size - 1] = '\0';
    SetError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

// NULL names the program; otherwise a loaded module by its file name (with
// or without the directory, in any letter case).
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName)
{
    if (!moduleName)
        return HandleOf(MainModule());
    const std::string wanted = Upper(moduleName);
    for (auto& m : S().modules) {
        if (m->isMain)
            continue;
        const std::string path = Upper(m->path);
        const std::string base = path.substr(path.rfind('/') + 1);
        if (wanted == path || wanted == base)
            return HandleOf(m.get());
    }
    SetError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type)
{
    Module* m = ModuleOf(module);
    if (!m) {
        SetError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(FindEntry(m, name, type)));
}

namespace {
const ResourceEntry* EntryAt(Module* m, HRSRC resource)
{
    for (const ResourceEntry& e : m->resources)
        if (reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(&e)) == resource)
            return &e;
    SetError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
}
} // namespace

HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource)
{
    Module* m = ModuleOf(module);
    const ResourceEntry* e = m ? EntryAt(m, resource) : nullptr;
    return e ? static_cast<HGLOBAL>(m->rsrc.data() + e->offset) : nullptr;
}

LPVOID WINAPI LockResource(HGLOBAL data)
{
    return data;
}

DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource)
{
    Module* m = ModuleOf(module);
    const ResourceEntry* e = m ? EntryAt(m, resource) : nullptr;
    return e ? static_cast<DWORD>(e->size) : 0;
}

} // extern "C"
