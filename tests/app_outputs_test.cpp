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
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#endif

#include "app/run.h"
#include "app/unprivileged.h"
#include "support/account.h"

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

// One kind of target: made in the folder before the run at dir/out, then
// checked after a run that succeeded (run with the umask `mask`, when set).
struct Target {
    std::string label;
    std::function<void(const TempDir&)> make;
    std::function<void(const TempDir&, const Written&, const Result&, const std::string&)> check;
    std::string out = "t.png";
    int mask = -1;
    bool link = false; // out is a link, removed as such afterwards
};

#ifndef _WIN32
unsigned ModeOf(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
}
#endif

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
    // (Under Wine the link is the system's, which Windows' calls do not
    // show as one: that it is still a link shows in a later change of its
    // file showing through it.)
    targets.push_back(
        {"a symbolic link to a file: the link stays, its file is replaced",
         [](const TempDir& d) {
             WriteFile(d / "real.TG", "the file before");
             MakeSymlink("real.TG", d / "t.png");
         },
         [](const TempDir& d, const Written& w, const Result&, const std::string& label) {
             EXPECT_EQ(ReadFile(d / "real.TG"), w.bytes) << label;
             WriteFile(d / "real.TG", "changed since");
             EXPECT_EQ(ReadFile(d / "t.png"), "changed since") << label;
#ifndef _WIN32
             EXPECT_TRUE(IsLink(d / "t.png")) << label;
#endif
         },
         "t.png", -1, true});
    // The name of the new file beside the target is short, so a target's
    // name may be as long as the file system takes.
    const std::string longest = std::string(251, 'n') + ".png";
    targets.push_back({"a file whose name is 255 bytes long",
                       [longest](const TempDir& d) { WriteFile(d / longest, "the file before"); },
                       [longest](const TempDir& d, const Written& w, const Result&,
                                 const std::string& label) {
                           EXPECT_EQ(ReadFile(d / longest), w.bytes) << label;
                       },
                       longest});
#ifndef _WIN32
    // Replaced files keep their own mode, whatever the new file's was.
    for (unsigned mode : {0600u, 0640u, 0755u}) {
        char label[64];
        std::snprintf(label, sizeof label, "a file of mode %04o keeps it", mode);
        targets.push_back(
            {label,
             [mode](const TempDir& d) {
                 WriteFile(d / "t.png", "the file before");
                 chmod((d / "t.png").c_str(), mode);
             },
             [mode](const TempDir& d, const Written& w, const Result&, const std::string& l) {
                 EXPECT_EQ(ModeOf(d / "t.png"), mode) << l;
                 EXPECT_EQ(ReadFile(d / "t.png"), w.bytes) << l;
             }});
    }
    // A new file gets what the umask leaves of 0666, as files made by any
    // program do.
    targets.push_back({"a new file under umask 027 is 0640", [](const TempDir&) {},
                       [](const TempDir& d, const Written& w, const Result&,
                          const std::string& label) {
                           EXPECT_EQ(ModeOf(d / "t.png"), 0640u) << label;
                           EXPECT_EQ(ReadFile(d / "t.png"), w.bytes) << label;
                       },
                       "t.png", 027});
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
                       },
                       "NUL"});
#endif
    return targets;
}

// No new file of the writer's is left in dir, under its name of today or of
// before.
void ExpectNoNewFileLeft(const TempDir& dir, const std::string& label)
{
    for (const std::string& name : dir.Names()) {
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << label << ": " << name;
        EXPECT_EQ(name.find(".sombril-"), std::string::npos) << label << ": " << name;
    }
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
#ifndef _WIN32
            const mode_t mask = t.mask >= 0 ? umask(static_cast<mode_t>(t.mask)) : 0;
#endif
            const Result r = Write(w, dir.Path(), t.out);
#ifndef _WIN32
            if (t.mask >= 0)
                umask(mask);
#endif
            EXPECT_EQ(r.code, 0) << label << "\n" << r.err;
            if (r.code == 0)
                t.check(dir, fresh, r, label);
            ExpectNoNewFileLeft(dir, label);
            if (t.link)
                RemoveSymlink(dir / t.out);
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
        ExpectNoNewFileLeft(dir, w.label);
    }
}
#endif

// Targets that no writer writes: refused, named, left as they were, with
// nothing made beside them.
TEST(AppOutputs, TargetsThatAreNeverWrittenAreRefused)
{
    struct Refusal {
        const char* label;
        std::function<void(const TempDir&)> make;
        const char* problem;
        std::function<void(const TempDir&)> undo; // before the folder goes
    };
    std::vector<Refusal> refusals = {
        // No write permission at all is a file meant to stay (root too,
        // whom the bits would not stop).
        {"a read-only file",
         [](const TempDir& d) {
             WriteFile(d / "t.png", "the file before");
             fs::permissions(d / "t.png", fs::perms::owner_read | fs::perms::group_read |
                                             fs::perms::others_read);
         },
         "the file is read-only",
         [](const TempDir& d) {
             fs::permissions(d / "t.png", fs::perms::owner_write, fs::perm_options::add);
         }},
        // Written, it would be a new file where the link was.
        {"a symbolic link to nothing", [](const TempDir& d) { MakeSymlink("gone.TG", d / "t.png"); },
         "it is a symbolic link to a missing file",
         [](const TempDir& d) { RemoveSymlink(d / "t.png"); }},
    };
#ifndef _WIN32
    // A disk's device: whatever the tool writes there would be lost data of
    // a file system. (A loop device's numbers; the node is never opened.)
    if (geteuid() == 0)
        refusals.push_back({"a block device",
                            [](const TempDir& d) {
                                ASSERT_EQ(mknod((d / "t.png").c_str(), S_IFBLK | 0666,
                                                makedev(7, 0)),
                                          0);
                            },
                            "it is a block device, which is never written",
                            [](const TempDir&) {}});
#endif
    for (const Writer& w : Writers())
        for (const Refusal& refusal : refusals) {
            const std::string label = std::string(w.label) + ": " + refusal.label;
            TempDir dir;
            refusal.make(dir);
            const std::vector<std::string> before = dir.Names();
            const Result r = Write(w, dir.Path(), "t.png");
            EXPECT_EQ(r.code, 1) << label << "\n" << r.err;
            EXPECT_NE(r.err.find(std::string("cannot write t.png: ") + refusal.problem),
                      std::string::npos)
                << label << "\n" << r.err;
            EXPECT_EQ(dir.Names(), before) << label;
            if (std::string(refusal.label) == "a read-only file") {
                EXPECT_EQ(ReadFile(dir / "t.png"), "the file before") << label;
            }
            refusal.undo(dir);
        }
}

#ifndef _WIN32
// In a sticky world-writable folder such as /tmp a symbolic link is followed
// only when it belongs to the writer or to the folder's owner, as the
// system's protected_symlinks has it (here whatever that setting says): so
// a link another user planted there does not send root's write elsewhere.
TEST(AppOutputs, ALinkInAStickyFolderIsFollowedOnlyWhenItsOwnerIsTrusted)
{
    const passwd* other = geteuid() == 0 ? UnprivilegedAccount() : nullptr;
    if (!other)
        GTEST_SKIP() << "links of another user are made as root, with an account to own them";
    const uid_t user = other->pw_uid;
    const struct {
        const char* label;
        mode_t folderMode;
        uid_t folderOwner, linkOwner;
        bool followed;
    } cases[] = {
        {"another user's link in root's sticky folder", 01777, 0, user, false},
        {"the writer's own link", 01777, 0, 0, true},
        {"the link of the folder's owner", 01777, user, user, true},
        // The rule is the sticky folders' alone.
        {"another user's link in a folder that is not sticky", 0777, 0, user, true},
    };
    for (const Writer& w : Writers()) {
        const Written fresh = Fresh(w);
        for (const auto& c : cases) {
            const std::string label = std::string(w.label) + ": " + c.label;
            TempDir dir;
            WriteFile(dir / "victim.TG", "the file before");
            fs::create_directory(dir / "shared");
            ASSERT_EQ(chown((dir / "shared").c_str(), c.folderOwner, 0), 0);
            ASSERT_EQ(chmod((dir / "shared").c_str(), c.folderMode), 0);
            fs::create_symlink("../victim.TG", dir / "shared/t.png");
            ASSERT_EQ(lchown((dir / "shared/t.png").c_str(), c.linkOwner, 0), 0);
            const Result r = Write(w, dir.Path(), "shared/t.png");
            EXPECT_TRUE(IsLink(dir / "shared/t.png")) << label;
            if (c.followed) {
                EXPECT_EQ(r.code, 0) << label << "\n" << r.err;
                EXPECT_EQ(ReadFile(dir / "victim.TG"), fresh.bytes) << label;
            } else {
                EXPECT_EQ(r.code, 1) << label << "\n" << r.err;
                // (The map's own save names the link by the dialog's full path.)
                EXPECT_NE(r.err.find("cannot write shared/t.png: "), std::string::npos)
                    << label << "\n" << r.err;
                EXPECT_NE(r.err.find("shared/t.png is another user's symbolic link in a sticky "
                                     "folder; it is not followed"),
                          std::string::npos)
                    << label << "\n" << r.err;
                EXPECT_EQ(ReadFile(dir / "victim.TG"), "the file before") << label;
            }
            ExpectNoNewFileLeft(dir, label);
        }
    }
}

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

// Two writers of one file at once, with a reader, for each kind of file that
// two writers can meet: each writer writes its whole file or waits its turn,
// so the file ends as one of the two, and the reader (which takes the
// writers' lock) sees the file before, or one of the two, never a mix.
TEST(AppOutputs, TwoWritersAndAReaderAtOnceSeeWholeFiles)
{
    const std::vector<std::string> a = {"gradient", "new", "-o", "t.TG"};
    std::vector<std::string> b = a;
    for (int k = 0; k < 40; ++k)
        b.insert(b.end(), {"--key", std::to_string(7 * k), "1", "2", "3"});
    TempDir made;
    ASSERT_EQ(Sombril(a, made.Path()).code, 0);
    const std::string bytesA = ReadFile(made / "t.TG");
    const std::string shownA = Sombril({"gradient", "show", "t.TG"}, made.Path()).out;
    ASSERT_EQ(Sombril(b, made.Path()).code, 0);
    const std::string bytesB = ReadFile(made / "t.TG");
    const std::string shownB = Sombril({"gradient", "show", "t.TG"}, made.Path()).out;
    const std::string before = Words({1, 0, 9, 9, 9});
    const std::string shownBefore = "count 1\nkey 1 0 9 9 9\n";

    const struct {
        const char* label;
        bool exists, linked;
    } kinds[] = {
        {"a new file", false, false},
        {"a file, replaced", true, false},
        {"a file of two hard links, written in place", true, true},
    };
    // (Each round is a chance for a mix; the lock itself is checked
    // deterministically by WritersAndReadersTakeTurnsUnderTheLock.)
    const int ROUNDS = 6;
    for (const auto& kind : kinds)
        for (int round = 0; round < ROUNDS; ++round) {
            const std::string label = std::string(kind.label) + ", round " + std::to_string(round);
            TempDir dir;
            if (kind.exists)
                WriteFile(dir / "t.TG", before);
            if (kind.linked)
                fs::create_hard_link(dir / "t.TG", dir / "other.TG");
            Result first, second, read;
            std::thread one([&] { first = Sombril(a, dir.Path()); });
            std::thread two([&] { second = Sombril(b, dir.Path()); });
            std::thread reader([&] { read = Sombril({"gradient", "show", "t.TG"}, dir.Path()); });
            one.join();
            two.join();
            reader.join();
            EXPECT_EQ(first.code, 0) << label << "\n" << first.err;
            EXPECT_EQ(second.code, 0) << label << "\n" << second.err;
            const std::string end = ReadFile(dir / "t.TG");
            EXPECT_TRUE(end == bytesA || end == bytesB) << label << ": " << end.size() << " bytes";
            if (kind.linked) {
                EXPECT_TRUE(ReadFile(dir / "other.TG") == end) << label;
            }
            // A new file may not be there yet when the reader looks.
            if (!kind.exists && read.code == 2 && read.out.empty())
                continue;
            EXPECT_EQ(read.code, 0) << label << "\n" << read.err;
            EXPECT_TRUE(read.out == shownA || read.out == shownB ||
                        (kind.exists && read.out == shownBefore))
                << label << "\n" << read.out;
            ExpectNoNewFileLeft(dir, label);
        }
}

// A new file that another writer made while the run was on is replaced, as
// a rename replaces it (Windows' MoveFileExW alone would refuse it). The
// scene is ready before eval's first answer and put in place at its end.
TEST(AppOutputs, ANewFileMadeMeanwhileByAnotherWriterIsReplaced)
{
    TempDir dir;
    ASSERT_EQ(Sombril({"eval", "--save-scene", "fresh.scene", "0.5", "0.5"}, dir.Path()).code, 0);
    const std::string scene = ReadFile(dir / "fresh.scene");
    Running run({"eval", "--save-scene", "s.scene"}, dir.Path());
    run.Send("0.5 0.5\n");
    EXPECT_FALSE(run.ReadLine().empty());
    WriteFile(dir / "s.scene", "another writer's file");
    const Result r = run.Wait();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(ReadFile(dir / "s.scene") == scene);
    ExpectNoNewFileLeft(dir, "eval --save-scene");
}

#ifndef _WIN32
// Whether the running process waits for a lock (flock) now; false once it
// has ended without waiting for one.
std::string ProcFile(long pid, const char* name)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
    const int fd = open(path.c_str(), O_RDONLY);
    char text[512];
    const ssize_t n = fd >= 0 ? read(fd, text, sizeof text) : -1;
    if (fd >= 0)
        close(fd);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

bool WaitsForALock(long pid)
{
    for (;;) {
        const std::string stat = ProcFile(pid, "stat");
        const size_t end = stat.rfind(')');
        if (end == std::string::npos || stat.compare(end + 1, 3, " Z ") == 0)
            return false; // ended
        if (ProcFile(pid, "syscall").rfind(std::to_string(SYS_flock) + " ", 0) == 0)
            return true;
        usleep(1000);
    }
}

// The writers' lock: while another holds it, a write in place and a
// replacement wait and change nothing, and a reader waits rather than
// read a file half written. Here the test holds the lock, as a writer in
// the middle of its write would.
TEST(AppOutputs, WritersAndReadersTakeTurnsUnderTheLock)
{
    const std::string before = Words({1, 0, 9, 9, 9});
    const std::string shownBefore = "count 1\nkey 1 0 9 9 9\n";
    TempDir made;
    ASSERT_EQ(Sombril({"gradient", "new", "-o", "new.TG"}, made.Path()).code, 0);
    const std::string fresh = ReadFile(made / "new.TG");
    const struct {
        const char* label;
        std::vector<std::string> command;
        bool linked;
    } cases[] = {
        {"a write in place (two links)", {"gradient", "new", "-o", "t.TG"}, true},
        {"a replacement", {"gradient", "new", "-o", "t.TG"}, false},
        {"a reader", {"gradient", "show", "t.TG"}, false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir / "t.TG", before);
        if (c.linked)
            fs::create_hard_link(dir / "t.TG", dir / "other.TG");
        // (Not handed on to the tool, whose copy would hold the lock too.)
        const int held = open((dir / "t.TG").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        // Half of the file, as a writer in place leaves it midway.
        ASSERT_EQ(pwrite(held, "\x07\0\0\0", 4, 0), 4);
        Running run(c.command, dir.Path());
        EXPECT_TRUE(WaitsForALock(run.Id())) << c.label;
        EXPECT_EQ(ReadFile(dir / "t.TG").substr(4), before.substr(4)) << c.label;
        ASSERT_EQ(pwrite(held, before.data(), 4, 0), 4);
        close(held);
        const Result r = run.Wait();
        EXPECT_EQ(r.code, 0) << c.label << "\n" << r.err;
        if (c.command[1] == "show") {
            EXPECT_EQ(r.out, shownBefore) << c.label;
        } else {
            EXPECT_TRUE(ReadFile(dir / "t.TG") == fresh) << c.label;
        }
    }
}

// A run killed (SIGKILL: no handler runs) while its new files are ready and
// it writes its direct output leaves no file of its own behind: the new
// files have no name until they are put in place. The direct output is a
// FIFO whose reader takes nothing, so the run stops there, with its pipe
// full, until it is killed.
TEST(AppOutputs, AKilledRunLeavesNoFile)
{
    TempDir dir;
    const std::string fifo = dir / "pipe.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.Path().c_str()) != 0)
            _exit(127);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        // A picture larger than a pipe holds (80 KB).
        execl(SombrilPath().c_str(), "sombril", "render", "--size", "512", "--function",
              "radial", "-o", "pipe.png", "--save-scene", "s.scene", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    // Opened once the run opens it for writing; then it fills the pipe.
    const int in = open(fifo.c_str(), O_RDONLY);
    ASSERT_GE(in, 0);
    const int room = fcntl(in, F_GETPIPE_SZ);
    int queued = 0;
    while (ioctl(in, FIONREAD, &queued) == 0 && queued < room)
        usleep(1000);
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(in);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"pipe.png"});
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
#ifndef _WIN32
        // Written directly, so before any new file is renamed into place:
        // when it fails, nothing is renamed.
        {"a direct output that fails", {"render", "--size", "4", "-o", "x.png", "--save-scene",
                                        "/dev/full"}, "", 1},
        {"a direct picture that fails", {"gradient", "import", "g.ggr", "-o", "g.TG",
                                         "--compare", "/dev/full"}, "", 1},
#endif
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string ggr = "GIMP Gradient\nName: two\n1\n"
                                "0 0.5 1 0 0 0 1 1 1 1 1 0 0\n";
        WriteFile(dir / "g.ggr", ggr);
        const Result r = Sombril(c.args, dir.Path(), c.input);
        EXPECT_EQ(r.code, c.code) << c.label << "\n" << r.err;
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"g.ggr"}) << c.label;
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
