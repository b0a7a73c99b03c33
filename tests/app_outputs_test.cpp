// What the tool's writers leave at their targets: every writer, given each
// kind of existing target, must leave the target the kind of file it was
// (a link stays a link, a device a device, a FIFO a FIFO, permission bits
// and hard links as they were), refuse a read-only file, and leave no
// temporary file behind, not even when it is interrupted.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <csignal>
#include <sys/sysmacros.h>
#endif

#include "app/run.h"
#include "app/unprivileged.h"

namespace sombril_test {
namespace {

namespace fs = std::filesystem;

// A command that writes one file, "OUT" standing for its path (a name that
// ends in .png, which every writer takes); the editor's Save Gradient is
// given its name in the events.
struct Writer {
    const char* label;
    std::vector<std::string> command;
    std::string events; // standard input
};

std::vector<Writer> Writers()
{
    return {
        {"gradient new -o", {"gradient", "new", "-o", "OUT"}, ""},
        {"render -o", {"render", "--size", "8", "-o", "OUT"}, ""},
        {"render --save-scene", {"render", "--size", "4", "--save-scene", "OUT", "-o", "x.png"},
         ""},
        {"eval --save-scene", {"eval", "--save-scene", "OUT", "0.5", "0.5"}, ""},
        {"editor --save", {"editor", "--events", "-", "--save", "OUT"}, "intensity 2\n"},
        {"editor --snapshot", {"editor", "--events", "-", "--snapshot", "OUT"}, "intensity 2\n"},
        {"editor --save-scene", {"editor", "--events", "-", "--save-scene", "OUT"},
         "intensity 2\n"},
        {"editor, Save Gradient", {"editor", "--events", "-"},
         "rclick 150 10 choose 40007 file OUT\n"},
    };
}

std::string Replaced(const std::string& text, const std::string& out)
{
    std::string s = text;
    for (size_t at; (at = s.find("OUT")) != std::string::npos;)
        s.replace(at, 3, out);
    return s;
}

Result Write(const Writer& w, const std::string& dir, const std::string& out,
             RunOptions run = RunOptions())
{
    std::vector<std::string> args = w.command;
    for (std::string& a : args)
        a = Replaced(a, out);
    run.input = Replaced(w.events, out);
    return Sombril(args, dir, run);
}

// The bytes a writer writes to a new file, and what it prints then.
struct Written {
    std::string bytes;
    std::string out;
};

Written Fresh(const Writer& w)
{
    TempDir dir;
    const Result r = Write(w, dir.Path(), "t.png");
    EXPECT_EQ(r.code, 0) << w.label << "\n" << r.err;
    return {ReadFile(dir / "t.png"), r.out};
}

// One kind of existing target: made in the folder before the run at
// dir/"t.png", then checked after a run that succeeded.
struct Target {
    const char* label;
    std::function<void(const TempDir&)> make;
    std::function<void(const TempDir&, const Written&, const Result&, const std::string&)> check;
};

#ifndef _WIN32
bool IsLink(const std::string& p)
{
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(p, ec));
}
#endif

std::vector<Target> Targets()
{
    std::vector<Target> targets;
#ifndef _WIN32
    targets.push_back(
        {"a symbolic link to a file: the link stays, its file is replaced",
         [](const TempDir& d) {
             WriteFile(d / "real.TG", "the file before");
             fs::create_symlink("real.TG", d / "t.png");
         },
         [](const TempDir& d, const Written& w, const Result&, const std::string& label) {
             EXPECT_TRUE(IsLink(d / "t.png")) << label;
             std::error_code ec;
             EXPECT_EQ(fs::read_symlink(d / "t.png", ec), "real.TG") << label;
             EXPECT_EQ(ReadFile(d / "real.TG"), w.bytes) << label;
         }});
    targets.push_back(
        {"a file of mode 0600 stays 0600",
         [](const TempDir& d) {
             WriteFile(d / "t.png", "the file before");
             chmod((d / "t.png").c_str(), 0600);
         },
         [](const TempDir& d, const Written& w, const Result&, const std::string& label) {
             struct stat st;
             ASSERT_EQ(stat((d / "t.png").c_str(), &st), 0) << label;
             EXPECT_EQ(st.st_mode & 07777, 0600u) << label;
             EXPECT_EQ(ReadFile(d / "t.png"), w.bytes) << label;
         }});
    targets.push_back(
        {"a link to a device: the device is written, the link stays",
         [](const TempDir& d) { fs::create_symlink("/dev/null", d / "t.png"); },
         [](const TempDir& d, const Written&, const Result&, const std::string& label) {
             EXPECT_TRUE(IsLink(d / "t.png")) << label;
             EXPECT_TRUE(fs::is_character_file("/dev/null")) << label;
         }});
    if (geteuid() == 0)
        targets.push_back(
            {"a device node stays a device",
             [](const TempDir& d) {
                 ASSERT_EQ(mknod((d / "t.png").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
             },
             [](const TempDir& d, const Written&, const Result&, const std::string& label) {
                 EXPECT_TRUE(fs::is_character_file(d / "t.png")) << label;
             }});
    targets.push_back(
        {"a link to standard output: the bytes go there, after what was printed",
         [](const TempDir& d) { fs::create_symlink("/proc/self/fd/1", d / "t.png"); },
         [](const TempDir& d, const Written& w, const Result& r, const std::string& label) {
             EXPECT_TRUE(IsLink(d / "t.png")) << label;
             EXPECT_TRUE(r.out == w.out + w.bytes) << label;
         }});
#endif
    targets.push_back(
        {"a file with two hard links stays one file",
         [](const TempDir& d) {
             WriteFile(d / "t.png", "the file before");
             fs::create_hard_link(d / "t.png", d / "other.TG");
         },
         [](const TempDir& d, const Written& w, const Result&, const std::string& label) {
#ifndef _WIN32
             // (Windows' C library counts one link for every file.)
             EXPECT_EQ(fs::hard_link_count(d / "t.png"), 2u) << label;
#endif
             EXPECT_EQ(ReadFile(d / "t.png"), w.bytes) << label;
             EXPECT_EQ(ReadFile(d / "other.TG"), w.bytes) << label;
         }});
#ifdef _WIN32
    targets.push_back({"the null device",
                       [](const TempDir&) {},
                       [](const TempDir& d, const Written&, const Result&,
                          const std::string& label) {
                           // Nothing made in the folder but another output.
                           for (const std::string& name : d.Names())
                               EXPECT_EQ(name, "x.png") << label;
                       }});
#endif
    return targets;
}

TEST(AppOutputs, EveryWriterKeepsTheKindOfItsTarget)
{
    for (const Writer& w : Writers()) {
        const Written fresh = Fresh(w);
        ASSERT_FALSE(fresh.bytes.empty()) << w.label;
        for (const Target& t : Targets()) {
            const std::string label = std::string(w.label) + ": " + t.label;
            TempDir dir;
            t.make(dir);
#ifdef _WIN32
            const std::string out = std::string(t.label) == "the null device" ? "NUL" : "t.png";
#else
            const std::string out = "t.png";
#endif
            const Result r = Write(w, dir.Path(), out);
            EXPECT_EQ(r.code, 0) << label << "\n" << r.err;
            if (r.code == 0)
                t.check(dir, fresh, r, label);
            for (const std::string& name : dir.Names())
                EXPECT_EQ(name.find(".tmp"), std::string::npos) << label << ": " << name;
        }
    }
}

#ifndef _WIN32
// A FIFO with a reader waiting: the reader gets the whole file, and the
// FIFO is still there for the next one.
TEST(AppOutputs, AFifoDeliversTheFileToItsReader)
{
    for (const Writer& w : Writers()) {
        const Written fresh = Fresh(w);
        TempDir dir;
        const std::string fifo = dir / "t.png";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        // Held open for writing until the tool is done, so that the reader
        // sees the end only then, whatever the tool did with the name.
        const int keeper = open(fifo.c_str(), O_RDWR);
        ASSERT_GE(keeper, 0);
        const int in = open(fifo.c_str(), O_RDONLY);
        ASSERT_GE(in, 0);
        std::string got;
        std::thread reader([&] {
            char buf[4096];
            ssize_t n;
            while ((n = read(in, buf, sizeof buf)) > 0)
                got.append(buf, static_cast<size_t>(n));
        });
        const Result r = Write(w, dir.Path(), "t.png");
        close(keeper);
        reader.join();
        close(in);
        EXPECT_EQ(r.code, 0) << w.label << "\n" << r.err;
        EXPECT_TRUE(got == fresh.bytes) << w.label << ": " << got.size() << " bytes";
        EXPECT_TRUE(fs::is_fifo(fifo)) << w.label;
        for (const std::string& name : dir.Names())
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << w.label << ": " << name;
    }
}
#endif

// A file without write permission is meant to stay: refused, named, as it
// was (root too, whom the bits would not stop).
TEST(AppOutputs, AReadOnlyFileIsRefused)
{
    for (const Writer& w : Writers()) {
        TempDir dir;
        WriteFile(dir / "t.png", "the file before");
        fs::permissions(dir / "t.png", fs::perms::owner_read | fs::perms::group_read |
                                          fs::perms::others_read);
        const Result r = Write(w, dir.Path(), "t.png");
        EXPECT_EQ(r.code, 1) << w.label << "\n" << r.err;
        EXPECT_NE(r.err.find("cannot write t.png: the file is read-only"), std::string::npos)
            << w.label << "\n" << r.err;
        EXPECT_EQ(ReadFile(dir / "t.png"), "the file before") << w.label;
        fs::permissions(dir / "t.png", fs::perms::owner_write, fs::perm_options::add);
        std::vector<std::string> names = dir.Names();
        EXPECT_EQ(names, std::vector<std::string>{"t.png"}) << w.label;
    }
}

#ifndef _WIN32
// An existing writable file in a folder that takes no new file: written in
// place, as opening the named file for writing would.
TEST(AppOutputs, AFileInAFolderThatRefusesNewFilesIsWrittenInPlace)
{
    // Root writes any folder: as root the tool runs as the unprivileged
    // account.
    if (geteuid() == 0 && !UnprivilegedRun())
        GTEST_SKIP() << "running as root, with no unprivileged account to run the tool as";
    RunOptions asUser;
    asUser.unprivileged = true;
    for (const Writer& w : Writers()) {
        const Written fresh = Fresh(w);
        TempDir dir;
        fs::create_directory(dir / "locked");
        WriteFile(dir / "locked/t.png", "the file before");
        chmod((dir / "locked").c_str(), 0555);
        const Result r = Write(w, dir.Path(), "locked/t.png", asUser);
        chmod((dir / "locked").c_str(), 0755);
        EXPECT_EQ(r.code, 0) << w.label << "\n" << r.err;
        EXPECT_EQ(ReadFile(dir / "locked/t.png"), fresh.bytes) << w.label;
    }
}

// An interrupted render leaves nothing behind: the picture is made in
// memory, and a temporary file beside the target lives only while it is
// renamed, removed by the signal's handler meanwhile.
TEST(AppOutputs, AnInterruptedRenderLeavesNoFile)
{
    for (int sig : {SIGTERM, SIGINT}) {
        TempDir dir;
        RunOptions run;
        run.signal = sig;
        run.signalAfterMs = 300;
        const Result r = Sombril({"render", "--size", "8192", "-o", "x.png"}, dir.Path(), run);
        EXPECT_EQ(r.signal, sig) << r.err;
        EXPECT_EQ(dir.Names(), std::vector<std::string>{}) << sig;
    }
}
#endif

// An output that names one of the run's inputs, or another output, is
// refused before anything is written; the same kind of file saved over the
// one it came from is a save on purpose.
TEST(AppOutputs, AnOutputNamingAnInputIsRefused)
{
    const struct {
        std::vector<std::string> args;
        int code;
        std::string err; // the start of the message, when refused
    } cases[] = {
        {{"render", "--size", "4", "--gradient", "g.TG", "-o", "g.TG"}, 2,
         "sombril: render: -o: g.TG is the file read as --gradient"},
#ifndef _WIN32
        {{"render", "--size", "4", "--gradient", "g.TG", "-o", "link.TG"}, 2,
         "sombril: render: -o: link.TG is the file read as --gradient"},
#endif
        {{"render", "--size", "4", "--scene", "s.scene", "-o", "s.scene"}, 2,
         "sombril: render: -o: s.scene is the file read as --scene"},
        {{"render", "--size", "4", "--save-scene", "x.png", "-o", "x.png"}, 2,
         "sombril: render: -o: x.png is also written as --save-scene"},
        {{"eval", "--gradient", "g.TG", "--save-scene", "g.TG", "0", "0"}, 2,
         "sombril: eval: --save-scene: g.TG is the file read as --gradient"},
        {{"editor", "--events", "ev.txt", "--save", "ev.txt"}, 2,
         "sombril: editor: --save: ev.txt is the file read as --events"},
        {{"editor", "--gradient", "g.TG", "--snapshot", "g.TG"}, 2,
         "sombril: editor: --snapshot: g.TG is the file read as --gradient"},
        {{"gradient", "export", "g.TG", "--format", "text", "-o", "g.TG"}, 2,
         "sombril: gradient export: -o: g.TG is the file read as FILE"},
        // Saved on purpose over the file it came from.
        {{"eval", "--scene", "s.scene", "--save-scene", "s.scene", "0", "0"}, 0, ""},
        {{"editor", "--gradient", "g.TG", "--save", "g.TG"}, 0, ""},
        {{"editor", "--scene", "s.scene", "--save-scene", "s.scene"}, 0, ""},
    };
    for (const auto& c : cases) {
        std::string label = "sombril";
        for (const std::string& a : c.args)
            label += " " + a;
        TempDir dir;
        ASSERT_EQ(Sombril({"gradient", "new", "-o", "g.TG"}, dir.Path()).code, 0);
        ASSERT_EQ(Sombril({"eval", "--save-scene", "s.scene", "0", "0"}, dir.Path()).code, 0);
        WriteFile(dir / "ev.txt", "intensity 2\n");
#ifndef _WIN32
        fs::create_symlink("g.TG", dir / "link.TG");
#endif
        const std::string gradient = ReadFile(dir / "g.TG"), scene = ReadFile(dir / "s.scene");
        const Result r = Sombril(c.args, dir.Path());
        EXPECT_EQ(r.code, c.code) << label << "\n" << r.err;
        if (c.code == 0)
            continue;
        EXPECT_EQ(r.err.find(c.err), 0u) << label << "\n" << r.err;
        EXPECT_EQ(ReadFile(dir / "g.TG"), gradient) << label;
        EXPECT_EQ(ReadFile(dir / "s.scene"), scene) << label;
        EXPECT_EQ(ReadFile(dir / "ev.txt"), "intensity 2\n") << label;
        EXPECT_FALSE(Exists(dir / "x.png")) << label;
    }
}

// A run that fails writes none of its outputs, whichever of them or of its
// inputs failed; and the editor's scene holds the map as the events left it.
TEST(AppOutputs, ARunThatFailsWritesNoneOfItsOutputs)
{
    const struct {
        const char* label;
        std::vector<std::string> args;
        std::string input;
        int code;
    } cases[] = {
        {"the picture cannot be written", {"render", "--size", "4", "--save-scene", "s.scene", "-o",
                                           "missing/x.png"}, "", 1},
        // Refused while it plays, after the map was made.
        {"a script that fails", {"editor", "--events", "-", "--save-scene", "s.scene", "--save",
                                 "k.TG", "--snapshot", "x.png"},
         "intensity 2\nrclick 150 10 choose 40006 file none.TG\n", 2},
        {"a bad line of standard input", {"eval", "--save-scene", "s.scene"},
         "0.5 0.5\n0.5\n", 2},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const Result r = Sombril(c.args, dir.Path(), c.input);
        EXPECT_EQ(r.code, c.code) << c.label << "\n" << r.err;
        EXPECT_EQ(dir.Names(), std::vector<std::string>{}) << c.label;
    }

    TempDir dir;
    const Result edited =
        Sombril({"editor", "--events", "-", "--save-scene", "s.scene"}, dir.Path(),
                "intensity 2\nfunction diagonal\n");
    ASSERT_EQ(edited.code, 0) << edited.err;
    const Result fromScene = Sombril({"eval", "--scene", "s.scene", "0.25", "0.75"}, dir.Path());
    const Result direct =
        Sombril({"eval", "--intensity", "2", "--function", "diagonal", "0.25", "0.75"}, dir.Path());
    EXPECT_EQ(fromScene.code, 0) << fromScene.err;
    EXPECT_EQ(fromScene.out, direct.out);
}

} // namespace
} // namespace sombril_test
