// The library as the host finds it: its exports, DllMain and the one class
// descriptor. This program never resets the host's state, so the counts of
// control initialisation are those of the one load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/classdesc.h"
#include "sim/scene/classdir.h"
#include "sim/graph/records.h"
#include "sim/ui/controls.h"
#include "sim/win32/probe.h"
#include "support/map_seam.h"
#include "support/plugin_fixture.h"
#ifdef _WIN32
#include "sim/realwin32/imports.h"
#endif

namespace {

using sombril_test::AsMap;
using sombril_test::Library;
using sombril_test::MapPtr;

const Class_ID kGradientClassID(0x2623211c, 0x7f9a026b);

class PluginRegistration : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        lib = Library(&error);
        ASSERT_NE(lib, nullptr) << error;
    }
    sim::scene::PluginLibrary* lib = nullptr;
};

TEST_F(PluginRegistration, ExportsAnswerAsTheHostExpects)
{
    EXPECT_STREQ(lib->libDescription(), "Sombril Texmap (Tovaly)");
    EXPECT_EQ(lib->libNumberClasses(), 1);
    EXPECT_EQ(lib->libVersion(), 0x0BB80700u);
    EXPECT_EQ(lib->canAutoDefer(), 1u);
    EXPECT_EQ(lib->NumClasses(), 1);
#ifdef _WIN32
    // The entry routine is reached through the PE header, not exported.
    EXPECT_EQ(lib->dllMain, nullptr);
#else
    // The stand-in's loader finds the entry routine by name.
    EXPECT_NE(lib->dllMain, nullptr);
#endif
}

TEST_F(PluginRegistration, OnlyIndexZeroHasADescriptorAndItIsAlwaysTheSame)
{
    ClassDesc* first = lib->libClassDesc(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(lib->libClassDesc(0), first);
    EXPECT_EQ(lib->Desc(0), first);
    EXPECT_EQ(lib->libClassDesc(1), nullptr);
    EXPECT_EQ(lib->libClassDesc(-1), nullptr);
    EXPECT_EQ(lib->libClassDesc(1000), nullptr);
}

TEST_F(PluginRegistration, DescriptorNamesTheSombrilClassAndIsRegistered)
{
    ClassDesc* d = lib->Desc(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->IsPublic(), 1);
    EXPECT_STREQ(d->ClassName(), "Sombril");
    EXPECT_EQ(d->SuperClassID(), 0xC10u);
    EXPECT_EQ(d->ClassID().PartA(), 0x2623211cu);
    EXPECT_EQ(d->ClassID().PartB(), 0x7f9a026bu);
    EXPECT_STREQ(d->Category(), TEXMAP_CAT_2D);
    EXPECT_EQ(sim::scene::FindClassDesc(0xC10, kGradientClassID), d);
    EXPECT_EQ(lib->Find(0xC10, kGradientClassID), d);
}

#ifdef _WIN32
DWORD WINAPI EndAtOnce(LPVOID)
{
    return 0;
}
#endif

// The first DllMain (the process attach inside LoadLibraryA) initialised the
// controls with the library's instance; later calls store the handle again
// and initialise nothing. Windows sends them itself on each thread's start
// and end; the stand-in has no threads, so there they are sent by hand.
TEST_F(PluginRegistration, DllMainInitialisesTheControlsOnce)
{
    EXPECT_EQ(sim::ui::InitCustomControlsCalls(), 1);
    EXPECT_EQ(sim::ui::InitCustomControlsInstance(), lib->Instance());
    EXPECT_EQ(sim::win32::CommonControlsInits(), 1);
#ifdef _WIN32
    for (int i = 0; i < 2; ++i) {
        HANDLE thread = CreateThread(nullptr, 0, &EndAtOnce, nullptr, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
        CloseHandle(thread);
        EXPECT_EQ(sim::ui::InitCustomControlsCalls(), 1) << i;
        EXPECT_EQ(sim::win32::CommonControlsInits(), 1) << i;
    }
#else
    ASSERT_NE(lib->dllMain, nullptr);
    const DWORD reasons[] = {DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_ATTACH};
    for (DWORD reason : reasons) {
        EXPECT_EQ(lib->dllMain(lib->Instance(), reason, nullptr), TRUE) << reason;
        EXPECT_EQ(sim::ui::InitCustomControlsCalls(), 1) << reason;
        EXPECT_EQ(sim::win32::CommonControlsInits(), 1) << reason;
    }
#endif
}

// A host may reach the five exports by ordinal, 1 to 5, as well as by name.
TEST_F(PluginRegistration, ExportsByOrdinalAreTheNamedOnes)
{
#ifndef _WIN32
    GTEST_SKIP() << "a native shared object has no export ordinals";
#else
    const char* const names[] = {"LibDescription", "LibNumberClasses", "LibClassDesc",
                                 "LibVersion", "CanAutoDefer"};
    for (int ordinal = 1; ordinal <= 5; ++ordinal) {
        FARPROC byOrdinal = GetProcAddress(lib->Instance(), MAKEINTRESOURCE(ordinal));
        EXPECT_NE(byOrdinal, nullptr) << ordinal;
        EXPECT_EQ(byOrdinal, GetProcAddress(lib->Instance(), names[ordinal - 1])) << ordinal;
    }
#endif
}

#ifdef _WIN32
// The loaded library's export directory: each ordinal that leads to code,
// with the name that leads to it ("" for none), in ordinal order.
std::vector<std::pair<DWORD, std::string>> ExportTable(HMODULE module)
{
    const BYTE* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    std::vector<std::pair<DWORD, std::string>> table;
    if (dir.VirtualAddress == 0)
        return table;
    const auto* ex = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    const auto* functions = reinterpret_cast<const DWORD*>(base + ex->AddressOfFunctions);
    const auto* names = reinterpret_cast<const DWORD*>(base + ex->AddressOfNames);
    const auto* ordinals = reinterpret_cast<const WORD*>(base + ex->AddressOfNameOrdinals);
    for (DWORD i = 0; i < ex->NumberOfFunctions; ++i) {
        if (functions[i] == 0)
            continue; // an unused ordinal
        std::string name;
        for (DWORD j = 0; j < ex->NumberOfNames; ++j)
            if (ordinals[j] == i)
                name = reinterpret_cast<const char*>(base + names[j]);
        table.emplace_back(ex->Base + i, name);
    }
    return table;
}
#endif

// The library offers the host its five entry points and nothing else: no
// entry routine, and no data that code elsewhere in the process could
// rewrite.
TEST_F(PluginRegistration, ExportsExactlyTheFiveAtOrdinalsOneToFive)
{
#ifndef _WIN32
    GTEST_SKIP() << "a native shared object has no export ordinals";
#else
    const std::vector<std::pair<DWORD, std::string>> expected = {
        {1, "LibDescription"}, {2, "LibNumberClasses"}, {3, "LibClassDesc"},
        {4, "LibVersion"},     {5, "CanAutoDefer"},
    };
    EXPECT_EQ(ExportTable(lib->Instance()), expected);
#endif
}

// The test host leads the library's imports of the calls that wait for a
// person to its scripted answerers; the library holds nothing of its own
// for that.
TEST_F(PluginRegistration, TheModalCallsImportsLeadToTheScriptedAnswerers)
{
#ifndef _WIN32
    GTEST_SKIP() << "the native stand-in answers these calls itself";
#else
    const struct {
        const char* dll;
        const char* name;
    } calls[] = {
        {"user32.dll", "TrackPopupMenu"},
        {"comdlg32.dll", "GetOpenFileNameA"},
        {"comdlg32.dll", "GetSaveFileNameA"},
        {"user32.dll", "MessageBoxA"},
    };
    for (const auto& c : calls) {
        const FARPROC entry = sim::realwin32::ImportEntry(lib->Instance(), c.dll, c.name);
        ASSERT_NE(entry, nullptr) << c.name << " is not imported by name";
        EXPECT_NE(entry, GetProcAddress(GetModuleHandleA(c.dll), c.name)) << c.name;
    }
#endif
}

// The library carries its two dialogs and its two menus.
TEST_F(PluginRegistration, CarriesItsDialogsAndMenus)
{
    for (int id : {1038, 101})
        EXPECT_NE(FindResourceA(lib->Instance(), MAKEINTRESOURCE(id), RT_DIALOG), nullptr) << id;
    for (int id : {103, 104})
        EXPECT_NE(FindResourceA(lib->Instance(), MAKEINTRESOURCE(id), RT_MENU), nullptr) << id;
    EXPECT_EQ(FindResourceA(lib->Instance(), MAKEINTRESOURCE(102), RT_DIALOG), nullptr);
}

// The loading flag is not looked at: a map made for a scene is the same fully
// reset map as one made for a user.
TEST_F(PluginRegistration, CreateMakesResetMapsWhateverTheLoadingFlag)
{
    ClassDesc* d = lib->Desc(0);
    ASSERT_NE(d, nullptr);
    for (BOOL loading : {FALSE, TRUE}) {
        MapPtr m(AsMap(d->Create(loading)));
        ASSERT_NE(m, nullptr) << loading;
        EXPECT_EQ(Inside(m).resetFlag, 0);
        EXPECT_EQ(m->Keys().count, 4);
        EXPECT_EQ(m->Keys().slots[4].pos, 300);
        EXPECT_NE(m->GetReference(REF_UVGEN), nullptr);
        EXPECT_NE(m->GetReference(REF_PBLOCK), nullptr);
        CStr name;
        m->GetClassName(name);
        EXPECT_STREQ(name.data(), d->ClassName());
        EXPECT_EQ(m->ClassID(), d->ClassID());
        EXPECT_EQ(m->SuperClassID(), d->SuperClassID());
    }
}

} // namespace
