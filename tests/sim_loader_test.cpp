// The stand-in host's plug-in loader, on the variants of a small test
// plug-in (sim_fakeplugin.cpp) and on files that are no library at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sim/host.h"
#include "sim/scene/plugin_loader.h"
#include "support/tempdir.h"

namespace {

// The variant is part of the file name, so it must match a library that the build puts in
// SIM_FAKEPLUGIN_DIR.
std::string Fake(const char* variant)
{
    return std::string(SIM_FAKEPLUGIN_DIR) + "/sim_fakeplugin_" + variant + ".dlt";
}

// These repeat the ids the fake plug-in builds from 1 and 2, and must change together with them.
// In the clash variant both descriptors use 1.
const Class_ID kFirst(0xFA4E0000, 1), kSecond(0xFA4E0000, 2);

// The lines of the fake's DllMain reports: its reasons, in order.
std::vector<int> DllMainReasons()
{
    std::vector<int> reasons;
    // Other code may call assert1 as well, so only records carrying the fake's file name count.
    for (const sim::graph::AssertRecord& r : sim::graph::AssertRecords())
        if (r.file == "fakeplugin")
            reasons.push_back(r.line);
    return reasons;
}

TEST(PluginLoader, OpensAndRegistersAPluginAndReleasesItOnClose)
{
    // Empties the assert records, so the reasons seen below come from this library alone.
    sim::ResetHostState();
    std::string error;
    std::unique_ptr<sim::scene::PluginLibrary> lib = sim::scene::PluginLibrary::Open(Fake("sound"), error);
    ASSERT_NE(lib, nullptr) << error;
    EXPECT_EQ(DllMainReasons(), std::vector<int>{DLL_PROCESS_ATTACH});
    // The fake passes its own instance to InitCustomControls when attached, so equality shows that
    // Instance() is the handle DllMain received.
    EXPECT_EQ(sim::ui::InitCustomControlsInstance(), lib->Instance());
    EXPECT_EQ(lib->Path(), Fake("sound"));
    EXPECT_STREQ(lib->Description(), "Fake plug-in");
    EXPECT_EQ(lib->canAutoDefer(), 1u);
    EXPECT_EQ(lib->libVersion(), HOST_PLUGIN_VERSION);

    ASSERT_EQ(lib->NumClasses(), 2);
    EXPECT_STREQ(lib->Desc(1)->ClassName(), "Fake Two");
    // Indices outside 0 to 1 give null on either side.
    EXPECT_EQ(lib->Desc(2), nullptr);
    EXPECT_EQ(lib->Desc(-1), nullptr);
    EXPECT_EQ(lib->Find(TEXMAP_CLASS_ID, kSecond), lib->Desc(1));
    // The class id exists, but the super class must match as well.
    EXPECT_EQ(lib->Find(UVGEN_CLASS_ID, kSecond), nullptr);
    EXPECT_EQ(sim::scene::FindClassDesc(TEXMAP_CLASS_ID, kFirst), lib->Desc(0));
    EXPECT_EQ(sim::scene::FindClassDesc(TEXMAP_CLASS_ID, kSecond), lib->Desc(1));

    // The descriptors live inside the library, so the directory must not keep pointers to them
    // once it is unloaded. The detach reason checked below shows that it really was.
    lib.reset();
    EXPECT_EQ(sim::scene::FindClassDesc(TEXMAP_CLASS_ID, kFirst), nullptr);
    EXPECT_EQ(sim::scene::FindClassDesc(TEXMAP_CLASS_ID, kSecond), nullptr);
    EXPECT_EQ(DllMainReasons(), (std::vector<int>{DLL_PROCESS_ATTACH, DLL_PROCESS_DETACH}));
}

TEST(PluginLoader, RefusesAFaultyPluginNamingTheProblemAndLeavesNothing)
{
    // Each variant fails a different check. For nulldesc the message names index 1 because class 0
    // is sound; for clash it shows id 1, which the first class already holds.
    const struct {
        const char* variant;
        std::string problem;
    } cases[] = {
        {"oldversion", "built for host version 0x07D00700, this host is 0x0BB80700"},
        {"nodefer", "does not export CanAutoDefer"},
        {"nulldesc", "LibClassDesc(1) answered no class"},
        {"clash", "class \"Fake Clash\" (0xFA4E0000, 0x00000001) is already known"},
    };
    for (const auto& c : cases) {
        sim::ResetHostState();
        std::string error;
        EXPECT_EQ(sim::scene::PluginLibrary::Open(Fake(c.variant), error), nullptr) << c.variant;
        // rfind with position 0 can match only at the very start, so this tests that the message
        // begins with the path.
        EXPECT_EQ(error.rfind(Fake(c.variant) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        // Released again, the first class's registration undone.
        EXPECT_EQ(DllMainReasons(), (std::vector<int>{DLL_PROCESS_ATTACH, DLL_PROCESS_DETACH}))
            << c.variant;
        EXPECT_EQ(sim::scene::FindClassDesc(TEXMAP_CLASS_ID, kFirst), nullptr) << c.variant;
    }
}

TEST(PluginLoader, RefusesWhatIsNoLibrary)
{
    namespace fs = std::filesystem;
    const sombril_test::TempDir scratch;
    const fs::path dir = scratch.Path();
    fs::path text = dir / "notes.dlt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Open reads it.
    std::ofstream(text) << "not a library\n";

    // The text file exists and is no folder, so it gets past the first two problems and fails only
    // when loaded.
    const struct {
        std::string path;
        std::string problem;
    } cases[] = {
        {(dir / "missing.dlt").string(), "no such file"},
        {dir.string(), "is a folder"},
        {text.string(), "cannot be loaded as a library"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(sim::scene::PluginLibrary::Open(c.path, error), nullptr) << c.path;
        EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}

TEST(PluginLoader, LooksNextToTheExecutable)
{
    EXPECT_EQ(sim::scene::PluginPathNextTo("/opt/tools/bin/sombril"), "/opt/tools/bin/tov_sombril.dlt");
    EXPECT_EQ(sim::scene::PluginPathNextTo("bin/sombril"), "bin/tov_sombril.dlt");
    // The root slash must be kept; without it the result would be a path relative to the current
    // folder.
    EXPECT_EQ(sim::scene::PluginPathNextTo("/sombril"), "/tov_sombril.dlt");
#ifdef _WIN32
    // The three comparisons above have already run; only the rest is skipped.
    GTEST_SKIP() << "compared with /proc/self/exe, which Windows lacks";
#else
    // A bare name (found through PATH): the folder of this very executable.
    std::error_code ec;
    // The overload with an error code does not throw, so a failure is reported by the assertion
    // below.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    ASSERT_FALSE(ec);
    EXPECT_EQ(sim::scene::PluginPathNextTo("sombril"), (exe.parent_path() / "tov_sombril.dlt").string());
    // A null program path is treated like a bare name.
    EXPECT_EQ(sim::scene::PluginPathNextTo(nullptr), sim::scene::PluginPathNextTo("sombril"));
#endif
}

} // namespace
