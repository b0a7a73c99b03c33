// The stand-in's module loading: LoadLibraryA with DllMain, GetProcAddress,
// GetModuleFileNameA, FreeLibrary, and the resources embedded as ".rsrc".
#include "host/win32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// F is the caller's word for the export's signature, and nothing checks it against the module. A
// missing name is reported with its text.
template <class F>
F Export(HMODULE module, const char* name)
{
    FARPROC p = GetProcAddress(module, name);
    EXPECT_NE(p, nullptr) << name;
    // Through void (*)(void), which converts to every function type.
    return reinterpret_cast<F>(reinterpret_cast<void (*)(void)>(p));
}

TEST(Win32Module, LoadLibraryAttachesOnceAndFreeLibraryDetachesAtTheLastFree)
{
    HMODULE module = LoadLibraryA(WIN32_TEST_MODULE);
    ASSERT_NE(module, nullptr) << GetLastError();
    auto attachCalls = Export<int (*)()>(module, "TestAttachCalls");
    EXPECT_EQ(attachCalls(), 1);
    EXPECT_EQ(Export<HINSTANCE (*)()>(module, "TestAttachInstance")(), module);
    // DllMain gets a null reserved argument when the module is loaded dynamically.
    EXPECT_EQ(Export<LPVOID (*)()>(module, "TestAttachReserved")(), nullptr);
    // The module is complete while its DllMain runs.
    EXPECT_TRUE(Export<bool (*)()>(module, "TestDialogFoundInAttach")());
    char resolved[4096];
    // The module reports a resolved path, so the path it was loaded by has to go through realpath
    // before the two can be compared.
    ASSERT_NE(realpath(WIN32_TEST_MODULE, resolved), nullptr);
    EXPECT_STREQ(Export<const char* (*)()>(module, "TestPathInAttach")(), resolved);

    // A second load returns the same handle and adds a reference without running the attach again.
    // Two FreeLibrary calls are then needed before the detach runs.
    EXPECT_EQ(LoadLibraryA(WIN32_TEST_MODULE), module);
    EXPECT_EQ(attachCalls(), 1);

    // The counter lives in the test because the module's own memory cannot be read once it is
    // unloaded. It is static, so it is set to 0 again for repeated runs.
    static int detaches;
    detaches = 0;
    Export<void (*)(int*)>(module, "TestCountDetachIn")(&detaches);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(detaches, 0);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(detaches, 1);
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Win32Module, ProceduresAreFoundByNameOnly)
{
    HMODULE module = LoadLibraryA(WIN32_TEST_MODULE);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(GetProcAddress(module, "DllMain"), nullptr);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    SetLastError(0);
    // MAKEINTRESOURCE(1) is an ordinal packed into a pointer, so it must be recognised before
    // anything reads it as a string. It fails with the same error as an unknown name.
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(1)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    FreeLibrary(module);
}

TEST(Win32Module, ModuleFileNameIsCutToTheBuffer)
{
    HMODULE module = LoadLibraryA(WIN32_TEST_MODULE);
    ASSERT_NE(module, nullptr);
    char full[4096];
    const DWORD length = GetModuleFileNameA(module, full, sizeof full);
    // The path must be longer than the small buffer below, or nothing would be cut.
    ASSERT_GT(length, 8u);
    EXPECT_EQ(std::strlen(full), length);
    // GetModuleHandleA finds the module by its base name and adds no reference, so the one
    // FreeLibrary at the end balances the load.
    EXPECT_EQ(GetModuleHandleA("win32_testmodule.dlt"), module);

    char small[8];
    SetLastError(0);
    // A cut name returns the buffer size, 8, instead of a length. The buffer then holds seven
    // characters and the terminating null.
    EXPECT_EQ(GetModuleFileNameA(module, small, sizeof small), sizeof small);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(small), std::string(full, 7));
    FreeLibrary(module);
}

TEST(Win32Module, RefusedAttachUnloadsAndMissingFilesFail)
{
    setenv("SOMBRIL_TEST_REFUSE_ATTACH", "1", 1);
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(WIN32_TEST_MODULE), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    // Cleared at once, because later loads in the same process would be refused too.
    unsetenv("SOMBRIL_TEST_REFUSE_ATTACH");
    // A refused attach must leave nothing loaded. This also relies on earlier tests having freed
    // their references.
    EXPECT_EQ(GetModuleHandleA("win32_testmodule.dlt"), nullptr);

    SetLastError(0);
    EXPECT_EQ(LoadLibraryA("/nonexistent/module.dlt"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

struct DialogHeader {
    DWORD style, exStyle;
    WORD count;
    short x, y, cx, cy;
};

// Copies the fields one by one from the packed template, whose header takes 18 bytes: 4 + 4 + 2 +
// 4 * 2. The struct is padded to 20, so copying it whole would read past the header; memcpy also
// needs no alignment.
DialogHeader HeaderOf(HMODULE module, int id)
{
    HRSRC r = FindResourceA(module, MAKEINTRESOURCE(id), RT_DIALOG);
    EXPECT_NE(r, nullptr) << id;
    const unsigned char* p = static_cast<const unsigned char*>(LockResource(LoadResource(module, r)));
    DialogHeader h;
    std::memcpy(&h.style, p, 4);
    std::memcpy(&h.exStyle, p + 4, 4);
    std::memcpy(&h.count, p + 8, 2);
    std::memcpy(&h.x, p + 10, 2);
    std::memcpy(&h.y, p + 12, 2);
    std::memcpy(&h.cx, p + 14, 2);
    std::memcpy(&h.cy, p + 16, 2);
    return h;
}

// The embedded templates as windres compiled them.
TEST(Win32Module, EmbeddedResourcesHoldTheTwoDialogsAndTwoMenus)
{
    HMODULE module = LoadLibraryA(WIN32_TEST_MODULE);
    ASSERT_NE(module, nullptr);
    const DialogHeader editor = HeaderOf(module, 101);
    EXPECT_EQ(editor.style, 0x40800440u);
    EXPECT_EQ(editor.exStyle, 0u);
    EXPECT_EQ(editor.count, 0);
    // Template sizes are in dialog units, not pixels.
    EXPECT_EQ(editor.cx, 204);
    EXPECT_EQ(editor.cy, 34);
    const DialogHeader page = HeaderOf(module, 1038);
    EXPECT_EQ(page.style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | DS_SETFONT));
    EXPECT_EQ(page.count, 20);
    EXPECT_EQ(page.cx, 217);
    EXPECT_EQ(page.cy, 174);
    for (int menu : {103, 104}) {
        HRSRC r = FindResourceA(module, MAKEINTRESOURCE(menu), RT_MENU);
        ASSERT_NE(r, nullptr) << menu;
        // A menu template starts with a four-byte header, so a larger size means that items follow
        // it.
        EXPECT_GT(SizeofResource(module, r), 4u);
    }
    // A "#" followed by decimal digits names the same resource as MAKEINTRESOURCE with that
    // number.
    EXPECT_NE(FindResourceA(module, "#1038", RT_DIALOG), nullptr);
    SetLastError(0);
    // The two errors differ in what is missing: here the module has dialogs but none with this id,
    // while below it has no resource of type 6 at all.
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCE(102), RT_DIALOG), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    SetLastError(0);
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCE(1038), MAKEINTRESOURCE(6)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    FreeLibrary(module);
}

TEST(Win32Module, MulDivRoundsHalfAwayFromZero)
{
    // 23 * 6 / 4 is 34.5 and goes up to 35, while 34 * 13 / 8 is 55.25 and goes down to 55. A
    // negative product mirrors this, so -34.5 becomes -35.
    EXPECT_EQ(MulDiv(23, 6, 4), 35);
    EXPECT_EQ(MulDiv(34, 13, 8), 55);
    EXPECT_EQ(MulDiv(-23, 6, 4), -35);
    EXPECT_EQ(MulDiv(23, -6, 4), -35);
    EXPECT_EQ(MulDiv(5, 1, 0), -1);
    // The product is 2^32, which does not fit the result. Like division by zero it yields -1,
    // which a caller cannot tell from a genuine -1.
    EXPECT_EQ(MulDiv(0x40000000, 4, 1), -1);
}

} // namespace
