// Bad input and failed output through the tool's real command line. Every
// file the tool reads is given missing, empty, cut short, oversized, as a
// folder and unreadable; every file it writes goes into a missing folder,
// over a folder, into a folder it may not write and onto a full disk. Each
// failure ends with one line naming the file and the problem, exit 2 for
// bad input and 1 for failed work, no temporary file left behind and every
// file that was there before unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/mount.h>
#endif
#include <unistd.h>

#include "app/run.h"
#include "app/unprivileged.h"

namespace sombril_test {
namespace {

namespace fs = std::filesystem;

// Why files cannot be made unreadable or folders unwritable here, or null:
// Windows has no bits that chmod could take away (it sets only the
// read-only flag); root reads and writes whatever the bits say, so as root
// these runs need the unprivileged account.
const char* NoPermissionBits()
{
#ifdef _WIN32
    return "Windows has no permission bits that chmod could take away";
#else
    return geteuid() == 0 && !UnprivilegedRun()
               ? "running as root, with no unprivileged account 'nobody' to run the tool as"
               : nullptr;
#endif
}

// Everything below a folder: each path, folders with a trailing "/", and
// each file's bytes.
std::map<std::string, std::string> Contents(const TempDir& dir)
{
    std::map<std::string, std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(dir.Path())) {
        const std::string name = fs::relative(e.path(), dir.Path()).string();
        if (e.is_directory())
            all[name + "/"] = "";
        else
            all[name] = ReadFile(e.path().string());
    }
    return all;
}

// A failure as scripts see it: the exit code, nothing on standard output
// and one line on standard error that names the file ("FILE:") and holds
// the problem.
void ExpectFailure(const Result& r, int code, const std::string& file,
                   const std::string& problem, const std::string& label)
{
    EXPECT_EQ(r.code, code) << label << "\n" << r.err;
    EXPECT_EQ(r.out, "") << label;
    EXPECT_EQ(r.err.rfind("sombril: ", 0), 0u) << label << "\n" << r.err;
    EXPECT_EQ(Lines(r.err).size(), 1u) << label << "\n" << r.err;
    // A run that printed nothing must fail the case, not crash the suite.
    EXPECT_TRUE(!r.err.empty() && r.err.back() == '\n') << label;
    EXPECT_NE(r.err.find(file + ":"), std::string::npos) << label << "\n" << r.err;
    EXPECT_NE(r.err.find(problem), std::string::npos) << label << "\n" << r.err;
}

std::string Label(const std::vector<std::string>& args)
{
    std::string line = "sombril";
    for (const std::string& a : args)
        line += " " + (a.size() > 40 ? a.substr(0, 40) + "..." : a);
    return line;
}

// 499 keys, the most a file may hold: 7988 bytes.
std::vector<int32_t> Keys499()
{
    std::vector<int32_t> words{499};
    for (int32_t i = 1; i <= 499; ++i)
        words.insert(words.end(), {i * 301 / 499, i % 256, (7 * i) % 256, 255 - i % 256});
    return words;
}

// The --key words of gradient new for the same keys.
std::vector<std::string> KeyArgs499()
{
    const std::vector<int32_t> w = Keys499();
    std::vector<std::string> args;
    for (size_t k = 1; k < w.size(); k += 4)
        args.insert(args.end(), {"--key", std::to_string(w[k]), std::to_string(w[k + 1]),
                                 std::to_string(w[k + 2]), std::to_string(w[k + 3])});
    return args;
}

std::string Library()
{
    return (fs::path(SombrilPath()).parent_path() / "tov_sombril.dlt").string();
}

std::string HostLibrary()
{
    return (fs::path(SombrilPath()).parent_path() /
            OnPlatform("libsombril_host.so", "sombril_host.dll"))
        .string();
}

// A scene of one map with the 499 keys, as the tool saves it.
std::string GoodScene()
{
    TempDir dir;
    WriteFile(dir / "keys.TG", Words(Keys499()));
    const Result r = Sombril({"eval", "--gradient", "keys.TG", "--save-scene", "s.scene", "0", "0"},
                             dir.Path());
    EXPECT_EQ(r.code, 0) << r.err;
    return ReadFile(dir / "s.scene");
}

const size_t MB = 1024 * 1024;

// The scene with its map's key count chunk (0x5001, 4 bytes) saying 1000,
// more than the table holds.
std::string CountOf1000(const std::string& scene)
{
    const std::string count("\x01\x50\x0a\x00\x00\x00\xf3\x01\x00\x00", 10);
    std::string bad = scene;
    const size_t at = bad.find(count);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos)
        bad.replace(at + 6, 4, std::string("\xe8\x03\x00\x00", 4));
    return bad;
}

enum class Kind {
    WHOLE,
    MISSING,
    EMPTY,
    TRUNCATED,
    OVERSIZED,
    BINARY,
    GARBLED, // words no reader takes, whatever the file's length
    FOLDER,
    UNREADABLE,
    ENDLESS, // the file is a device of endless bytes (its path as the name)
};

// What a reader may take: a bounded reader stays far below this; one that
// gathers an endless input fails to allocate within moments. Sanitizers
// reserve more address space than this for themselves.
RunOptions BoundedMemory()
{
    RunOptions run;
#if !defined(__SANITIZE_ADDRESS__) && !defined(_WIN32)
    run.memoryLimit = 1024LL * 1024 * 1024;
#endif
    return run;
}

// One input file in one state, and the commands that read it ("IN" stands
// for its name). Refused, each command must exit 2 naming the file and the
// problem and leave the folder as it was; accepted (problem empty), each
// must answer and write exactly what it does for the file `like`.
struct InputCase {
    const char* file;
    Kind kind;
    std::string like;  // a whole, valid file
    std::string bytes; // the file in this state (when it is a file)
    std::vector<std::vector<std::string>> commands;
    std::string problem;
};

// The folder of one run: the input in its state, and files a refused
// command must not touch, among them the outputs the commands name.
void Prepare(const TempDir& dir, const std::string& file, Kind kind, const std::string& bytes)
{
    WriteFile(dir / "earlier.scene", "an earlier scene");
    WriteFile(dir / "earlier.png", "an earlier picture");
    const std::string path = dir / file;
    if (kind == Kind::FOLDER) {
        fs::create_directory(path);
        WriteFile(path + "/inside", "x");
    } else if (kind != Kind::MISSING && kind != Kind::ENDLESS) {
        WriteFile(path, bytes);
        if (kind == Kind::UNREADABLE)
            chmod(path.c_str(), 0);
    }
}

void RunInputCase(const InputCase& c, const RunOptions& run = BoundedMemory())
{
    for (std::vector<std::string> args : c.commands) {
        for (std::string& a : args)
            if (a == "IN")
                a = c.file;
        const std::string label = Label(args);
        TempDir dir;
        Prepare(dir, c.file, c.kind, c.bytes);
        const auto before = Contents(dir);
        const Result r = Sombril(args, dir.Path(), run);
        if (!c.problem.empty()) {
            ExpectFailure(r, 2, c.file, c.problem, label);
            EXPECT_EQ(Contents(dir), before) << label;
            continue;
        }
        TempDir goodDir;
        Prepare(goodDir, c.file, Kind::WHOLE, c.like);
        const Result good = Sombril(args, goodDir.Path(), run);
        ASSERT_EQ(good.code, 0) << label << "\n" << good.err;
        EXPECT_EQ(r.code, 0) << label << "\n" << r.err;
        EXPECT_EQ(r.out, good.out) << label;
        EXPECT_EQ(r.err, "") << label;
        for (const char* output : {"earlier.scene", "earlier.png"})
            EXPECT_EQ(ReadFile(dir / output), ReadFile(goodDir / output)) << label;
        EXPECT_EQ(dir.Names(), goodDir.Names()) << label;
    }
}

const std::vector<std::vector<std::string>> GRADIENT_READERS = {
    {"gradient", "show", "IN"},
    {"gradient", "check", "IN"},
    {"eval", "--gradient", "IN", "--save-scene", "earlier.scene", "0.5", "0.5"},
    {"render", "--size", "4", "--gradient", "IN", "-o", "earlier.png"},
};
const std::vector<std::vector<std::string>> SCENE_READERS = {
    {"eval", "--scene", "IN", "--save-scene", "earlier.scene", "0.5", "0.5"},
    {"render", "--size", "4", "--scene", "IN", "-o", "earlier.png"},
};
const std::vector<std::vector<std::string>> EVENTS_READERS = {
    {"editor", "--events", "IN", "--print", "--save-scene", "earlier.scene", "--snapshot",
     "earlier.png"},
};
const std::vector<std::vector<std::string>> PLUGIN_READERS = {
    {"eval", "--plugin", "IN", "--save-scene", "earlier.scene", "0.5", "0.5"},
    {"render", "--size", "4", "--plugin", "IN", "-o", "earlier.png"},
};

TEST(AppBadInput, GradientFiles)
{
    const std::string good = Words(Keys499());
    const std::string oneKey = Words({1, 10, 20, 30, 40});
    const InputCase cases[] = {
        {"keys.TG", Kind::MISSING, good, "", GRADIENT_READERS,
         "keys.TG: cannot open: No such file or directory"},
        {"keys.TG", Kind::EMPTY, good, "", GRADIENT_READERS,
         "keys.TG: file is empty; it has no key count"},
        {"keys.TG", Kind::TRUNCATED, good, good.substr(0, good.size() - 1), GRADIENT_READERS,
         "keys.TG: file ends after 7987 bytes but its key count 499 needs 7988"},
        {"keys.TG", Kind::TRUNCATED, good, Words({2, 0, 1, 2, 3}) + "\x01\x02", GRADIENT_READERS,
         "keys.TG: file ends after 22 bytes but its key count 2 needs 36"},
        {"keys.TG", Kind::GARBLED, good, Words({500, 0, 1, 2, 3}), GRADIENT_READERS,
         "keys.TG: key count 500 is outside 0-499"},
        {"keys.TG", Kind::GARBLED, good, Words({-1}), GRADIENT_READERS,
         "keys.TG: key count -1 is outside 0-499"},
        {"keys.TG", Kind::FOLDER, good, "", GRADIENT_READERS,
         OnPlatform("keys.TG: cannot read: Is a directory",
                    "keys.TG: cannot open: Permission denied")},
        // Bytes after the last key are ignored, however many there are.
        {"keys.TG", Kind::OVERSIZED, good, good + std::string(4 * MB, '\x7f'), GRADIENT_READERS,
         ""},
        {"keys.TG", Kind::OVERSIZED, oneKey, oneKey + "junk", GRADIENT_READERS, ""},
    };
    for (const InputCase& c : cases)
        RunInputCase(c);
}

TEST(AppBadInput, SceneFiles)
{
    const std::string good = GoodScene();
    ASSERT_FALSE(good.empty());
    const InputCase cases[] = {
        {"map.scene", Kind::MISSING, good, "", SCENE_READERS,
         "map.scene: cannot open the file: No such file or directory"},
        {"map.scene", Kind::EMPTY, good, "", SCENE_READERS, "map.scene: empty file"},
        {"map.scene", Kind::TRUNCATED, good, good.substr(0, good.size() - 1), SCENE_READERS,
         "map.scene: truncated at byte"},
        {"map.scene", Kind::FOLDER, good, "", SCENE_READERS,
         "map.scene: is a folder, not a scene file"},
        {"map.scene", Kind::OVERSIZED, good, good + std::string(4 * MB, '\0'), SCENE_READERS,
         "map.scene: garbled: 4194304 bytes after the last object"},
        // The map's refusal of its data, told by the chunk and its words.
        {"map.scene", Kind::BINARY, good, CountOf1000(good), SCENE_READERS,
         "its Load refused chunk 0x5001 of 4 bytes, read: E8 03 00 00 (answered IO_ERROR)"},
        // Past the most a scene may hold, the rest is not read.
        {"map.scene", Kind::OVERSIZED, good, good + std::string(64 * MB, '\0'), SCENE_READERS,
         "map.scene: larger than 64 MiB, more than any scene holds; not read further"},
        // Told by its first bytes, whatever follows.
        {"map.scene", Kind::OVERSIZED, good, std::string(64 * MB, '\0'), SCENE_READERS,
         "map.scene: not a scene file (wrong magic)"},
#ifndef _WIN32
        {"/dev/zero", Kind::ENDLESS, good, "", SCENE_READERS,
         "/dev/zero: not a scene file (wrong magic)"},
        {"/dev/urandom", Kind::ENDLESS, good, "", SCENE_READERS,
         "/dev/urandom: not a scene file (wrong magic)"},
#endif
    };
    for (const InputCase& c : cases)
        RunInputCase(c);
}

TEST(AppBadInput, PluginLibraries)
{
    const std::string good = ReadFile(Library());
    ASSERT_GT(good.size(), 8192u);
    const InputCase cases[] = {
        {"lib.dlt", Kind::MISSING, good, "", PLUGIN_READERS, "--plugin: lib.dlt: no such file"},
        {"lib.dlt", Kind::EMPTY, good, "", PLUGIN_READERS,
         "--plugin: lib.dlt: cannot be loaded as a library"},
        // Its headers whole, its code and data cut off.
        {"lib.dlt", Kind::TRUNCATED, good, good.substr(0, 4096), PLUGIN_READERS,
         "--plugin: lib.dlt: cannot be loaded as a library"},
        {"lib.dlt", Kind::FOLDER, good, "", PLUGIN_READERS,
         "--plugin: lib.dlt: is a folder, not a plug-in library"},
        // The stand-in host's own library is no plug-in. Natively a second
        // copy of it cannot be loaded apart from the first (its globals
        // would be the first's), so it is refused unloaded.
        {"lib.dlt", Kind::WHOLE, good, ReadFile(HostLibrary()), PLUGIN_READERS,
         OnPlatform("--plugin: lib.dlt: cannot be loaded as a library (error 193)",
                    "--plugin: lib.dlt: does not export LibDescription, not a plug-in library")},
        // A library followed by bytes nothing reads is still the library.
        {"lib.dlt", Kind::OVERSIZED, good, good + std::string(8 * MB, '\x55'), PLUGIN_READERS,
         ""},
    };
    for (const InputCase& c : cases)
        RunInputCase(c);
}

const std::string EVENTS = "function vertical\nintensity 2\n";

TEST(AppBadInput, EditorEventScripts)
{
    const InputCase cases[] = {
        {"ev.txt", Kind::MISSING, EVENTS, "", EVENTS_READERS,
         "--events: cannot read ev.txt: No such file or directory"},
        // No events at all, as a script of comments only.
        {"ev.txt", Kind::EMPTY, "# nothing\n", "", EVENTS_READERS, ""},
        {"ev.txt", Kind::TRUNCATED, EVENTS, EVENTS.substr(0, 24), EVENTS_READERS,
         "ev.txt:2: unknown event 'intens'"},
        {"ev.txt", Kind::FOLDER, EVENTS, "", EVENTS_READERS,
         OnPlatform("--events: cannot read ev.txt: Is a directory",
                    "--events: cannot read ev.txt: Permission denied")},
        // Megabytes of comment change nothing; a word of megabytes is shown
        // cut.
        {"ev.txt", Kind::OVERSIZED, EVENTS, EVENTS + "#" + std::string(4 * MB, 'x') + "\n",
         EVENTS_READERS, ""},
        {"ev.txt", Kind::OVERSIZED, EVENTS, std::string(4 * MB, 'y') + "\n", EVENTS_READERS,
         "ev.txt:1: unknown event '" + std::string(40, 'y') + "...'; the events are"},
        {"ev.txt", Kind::BINARY, EVENTS, std::string("down 1\0" "2 3\n", 11), EVENTS_READERS,
         "ev.txt:1: X '1\\x002' is not a whole number"},
        // Past the most a script may hold, the rest is not read.
        {"ev.txt", Kind::OVERSIZED, EVENTS, EVENTS + "#" + std::string(16 * MB, 'x') + "\n",
         EVENTS_READERS,
         "--events: ev.txt: larger than 16 MiB, more than any script of events holds"},
#ifndef _WIN32
        {"/dev/zero", Kind::ENDLESS, EVENTS, "", EVENTS_READERS,
         "--events: /dev/zero: larger than 16 MiB, more than any script of events holds"},
#endif
    };
    for (const InputCase& c : cases)
        RunInputCase(c);
}

TEST(AppBadInput, UnreadableFiles)
{
    if (const char* why = NoPermissionBits())
        GTEST_SKIP() << why;
    const std::string gradient = Words(Keys499());
    const std::string scene = GoodScene();
    const std::string library = ReadFile(Library());
    const InputCase cases[] = {
        {"keys.TG", Kind::UNREADABLE, gradient, gradient, GRADIENT_READERS,
         "keys.TG: cannot open: Permission denied"},
        {"map.scene", Kind::UNREADABLE, scene, scene, SCENE_READERS,
         "map.scene: cannot open the file: Permission denied"},
        {"lib.dlt", Kind::UNREADABLE, library, library, PLUGIN_READERS,
         "--plugin: lib.dlt: cannot be read: Permission denied"},
        {"ev.txt", Kind::UNREADABLE, EVENTS, EVENTS, EVENTS_READERS,
         "--events: cannot read ev.txt: Permission denied"},
    };
    RunOptions asUser;
    asUser.unprivileged = true;
    for (const InputCase& c : cases)
        RunInputCase(c, asUser);
}

// eval's standard input: answered line by line, so the lines before a bad
// one are answered; a stream that cannot be read is bad input, not an end.
TEST(AppBadInput, EvalStandardInput)
{
    const std::string answer = "0.807843208 0 0.392156899 1\n"; // (0.5, 0.5)
    TempDir folder;
    struct Case {
        const char* label;
        RunOptions run;
        int code;
        std::string out;
        std::string err;
    };
    auto input = [](const std::string& bytes) {
        RunOptions o;
        o.input = bytes;
        return o;
    };
    RunOptions fromFolder, closed, zeros = BoundedMemory();
    fromFolder.inputPath = folder.Path();
    zeros.inputPath = "/dev/zero";
    closed.closeInput = true;
    std::string endless;
    for (size_t i = 0; i < MB; ++i)
        endless += "0.5 ";
    const Case cases[] = {
        {"empty", input(""), 0, "", ""},
        {"last line without its line end", input("0.5 0.5"), 0, answer, ""},
        {"cut inside the last line", input("0.5 0.5\n0.5"), 2, answer,
         "sombril: eval: <stdin>:2: expected \"U V\", got \"0.5\"\n"},
        {"a 4 MB line", input("0.5 0.5\n" + endless + "\n0.5 0.5\n"), 2, answer,
         "sombril: eval: <stdin>:2: the line is longer than 4 KiB; a line holds \"U V\"\n"},
        {"a zero byte inside a number", input(std::string("0.5\0x 0.5\n", 10)), 2, "",
         "sombril: eval: <stdin>:1: '0.5\\x00x' is not a number\n"},
        {"a folder", fromFolder, 2, "",
         OnPlatform("sombril: eval: <stdin>: cannot read: Is a directory\n",
                    "sombril: eval: <stdin>: cannot read: Invalid argument\n")},
        {"not open", closed, 2, "", "sombril: eval: <stdin>: cannot read: Bad file descriptor\n"},
#ifndef _WIN32
        {"endless zeros", zeros, 2, "",
         "sombril: eval: <stdin>:1: the line is longer than 4 KiB; a line holds \"U V\"\n"},
#endif
    };
    for (const Case& c : cases) {
        TempDir dir;
        const Result r = Sombril({"eval"}, dir.Path(), c.run);
        EXPECT_EQ(r.code, c.code) << c.label << "\n" << r.err;
        EXPECT_EQ(r.out, c.out) << c.label;
        // A message that quoted the whole line is shown cut.
        EXPECT_EQ(r.err.size() > 200 ? r.err.substr(0, 200) + "[...]" : r.err, c.err) << c.label;
        EXPECT_TRUE(dir.Names().empty()) << c.label;
    }
}

// The limit of the simulated full disk: every output below outgrows it,
// every message that a full disk brings fits in it.
const long long FULL_DISK = 128;

// A command that writes one output ("OUT" stands for its path), more than
// FULL_DISK bytes of it, given keys.TG in its folder.
struct Output {
    const char* label;
    std::vector<std::string> command;
};

std::vector<Output> Outputs()
{
    std::vector<std::string> gradientNew{"gradient", "new", "-o", "OUT"};
    for (const std::string& a : KeyArgs499())
        gradientNew.push_back(a);
    return {
        // 3 KB, less than a stream's buffer: the disk fills as the file is
        // closed; and 24 KB, which meets the full disk while it is written.
        {"render -o, 3 KB", {"render", "--size", "64", "--shape", "sphere", "-o", "OUT"}},
        {"render -o, 24 KB", {"render", "--size", "256", "--shape", "sphere", "-o", "OUT"}},
        {"render --viewport -o",
         {"render", "--viewport", "--size", "256", "--gradient", "keys.TG", "--function",
          "diagonal", "-o", "OUT"}},
        {"--save-scene", {"eval", "--gradient", "keys.TG", "--save-scene", "OUT", "0.5", "0.5"}},
        {"render --save-scene",
         {"render", "--size", "4", "--gradient", "keys.TG", "--save-scene", "OUT", "-o",
          "x.png"}},
        {"gradient new -o", gradientNew},
        {"editor --save", {"editor", "--gradient", "keys.TG", "--save", "OUT"}},
        {"editor --snapshot", {"editor", "--snapshot", "OUT"}},
    };
}

enum class Target {
    MISSING_FOLDER,
    A_FOLDER,
    UNWRITABLE_FOLDER,
    FULL_DISK,
    FULL_DISK_OVER_A_FILE,
    // A file of two hard links, so written in place: the limit must be met
    // before an old byte changes.
    FULL_DISK_OVER_A_LINKED_FILE,
};

struct OutputCase {
    Target target;
    const char* out; // the path given for OUT
    const char* problem;
};

void RunOutputCase(const Output& o, const OutputCase& c)
{
    std::vector<std::string> args = o.command;
    for (std::string& a : args)
        if (a == "OUT")
            a = c.out;
    const std::string label = std::string(o.label) + ": " + Label(args);

    TempDir dir;
    WriteFile(dir / "keys.TG", Words(Keys499()));
    WriteFile(dir / "earlier.bin", "an earlier file");
    RunOptions run;
    switch (c.target) {
    case Target::MISSING_FOLDER:
        break;
    case Target::A_FOLDER:
        fs::create_directory(dir / c.out);
        WriteFile(dir / c.out + "/inside", "kept");
        break;
    case Target::UNWRITABLE_FOLDER:
        fs::create_directory(dir / "locked");
        WriteFile(dir / "locked/inside", "kept");
        chmod((dir / "locked").c_str(), 0555);
        run.unprivileged = true;
        break;
    case Target::FULL_DISK_OVER_A_LINKED_FILE:
        WriteFile(dir / c.out, "the file before");
        fs::create_hard_link(dir / c.out, dir / "other link");
        run.fileSizeLimit = FULL_DISK;
        break;
    case Target::FULL_DISK_OVER_A_FILE:
        WriteFile(dir / c.out, "the file before");
        [[fallthrough]];
    case Target::FULL_DISK:
        run.fileSizeLimit = FULL_DISK;
        break;
    }
    const auto before = Contents(dir);
    const Result r = Sombril(args, dir.Path(), run);
    ExpectFailure(r, 1, c.out, c.problem, label);
    // No temporary file, no partial output, and every file as it was.
    EXPECT_EQ(Contents(dir), before) << label;
    if (c.target == Target::UNWRITABLE_FOLDER)
        chmod((dir / "locked").c_str(), 0755);
}

TEST(AppBadOutput, FailedWritesLeaveEverythingAsItWas)
{
    const OutputCase cases[] = {
        {Target::MISSING_FOLDER, "missing/result.png", "No such file or directory"},
        {Target::A_FOLDER, "taken.png", "Is a directory"},
        {Target::FULL_DISK, "result.png", "File too large"},
        {Target::FULL_DISK_OVER_A_FILE, "result.png", "File too large"},
        {Target::FULL_DISK_OVER_A_LINKED_FILE, "result.png", "File too large"},
    };
    for (const Output& o : Outputs())
        for (const OutputCase& c : cases) {
#ifdef _WIN32
            // Windows has no limit of a process's file sizes to stand for a
            // full disk.
            if (c.target == Target::FULL_DISK || c.target == Target::FULL_DISK_OVER_A_FILE ||
                c.target == Target::FULL_DISK_OVER_A_LINKED_FILE)
                continue;
#endif
            RunOutputCase(o, c);
        }
}

#ifndef _WIN32
// A disk of its own, a small tmpfs mounted for one test (root only), so
// that it can be filled.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& where) : path(where)
    {
        fs::create_directory(path);
        mounted = geteuid() == 0 && mount("tmpfs", path.c_str(), "tmpfs", 0, "size=256k") == 0;
    }
    ~SmallDisk()
    {
        if (mounted)
            umount2(path.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted; }
    // Takes every block that is left.
    void Fill() const
    {
        const int fd = open((path + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        close(fd);
    }

private:
    std::string path;
    bool mounted = false;
};

// On a disk that is really full, an output that needs more room than its
// target had fails, naming the disk's problem, and leaves the target as it
// was: a new file cannot be made, and a file written in place (two links)
// sets its room aside before an old byte changes. An output that fits in
// the old file's own room is written in place.
TEST(AppBadOutput, AFullDiskLeavesTheTargetAsItWas)
{
    TempDir probe;
    if (!SmallDisk(probe / "disk").Mounted())
        GTEST_SKIP() << "a small disk is mounted by root only";
    const size_t PAGE = 4096; // what the old file of a few bytes holds on tmpfs
    for (const Output& o : Outputs())
        for (bool linked : {false, true}) {
            std::vector<std::string> args = o.command;
            TempDir dir;
            WriteFile(dir / "keys.TG", Words(Keys499()));
            std::vector<std::string> fresh = args;
            for (std::string& a : fresh)
                if (a == "OUT")
                    a = "fresh.png";
            ASSERT_EQ(Sombril(fresh, dir.Path()).code, 0) << o.label;
            const std::string bytes = ReadFile(dir / "fresh.png");
            fs::remove(dir / "fresh.png");
            fs::remove(dir / "x.png");

            const SmallDisk disk(dir / "disk");
            ASSERT_TRUE(disk.Mounted());
            WriteFile(dir / "disk/result.png", "the file before");
            if (linked)
                fs::create_hard_link(dir / "disk/result.png", dir / "disk/other link");
            disk.Fill();
            for (std::string& a : args)
                if (a == "OUT")
                    a = "disk/result.png";
            const std::string label =
                std::string(o.label) + (linked ? ", two links: " : ": ") + Label(args);
            // (Compared whole but not shown: the filler fills the disk.)
            const auto before = Contents(dir);
            const Result r = Sombril(args, dir.Path());
            if (linked && bytes.size() <= PAGE) {
                EXPECT_EQ(r.code, 0) << label << "\n" << r.err;
                EXPECT_TRUE(ReadFile(dir / "disk/result.png") == bytes) << label;
                EXPECT_TRUE(ReadFile(dir / "disk/other link") == bytes) << label;
                continue;
            }
            ExpectFailure(r, 1, "disk/result.png", "No space left on device", label);
            EXPECT_TRUE(Contents(dir) == before) << label << ": the folder changed";
            EXPECT_EQ(ReadFile(dir / "disk/result.png"), "the file before") << label;
        }
}
#endif

TEST(AppBadOutput, UnwritableFolder)
{
    if (const char* why = NoPermissionBits())
        GTEST_SKIP() << why;
    for (const Output& o : Outputs())
        RunOutputCase(o, {Target::UNWRITABLE_FOLDER, "locked/result.png", "Permission denied"});
}

// Standard output is the output of eval and gradient show: lost answers
// fail the work, whatever was printed before.
TEST(AppBadOutput, StandardOutputOnAFullDisk)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no limit of a process's file sizes to stand for a full disk";
#endif
    std::vector<std::string> eval{"eval"};
    for (int i = 0; i < 100; ++i)
        eval.insert(eval.end(), {"0.5", "0.5"});
    RunOptions full;
    full.fileSizeLimit = FULL_DISK;
    RunOptions fullStream = full;
    for (int i = 0; i < 100; ++i)
        fullStream.input += "0.5 0.5\n";
    struct Case {
        std::vector<std::string> args;
        RunOptions run;
        const char* command; // as the message names it
    };
    const Case cases[] = {
        {eval, full, "eval"},
        {{"eval"}, fullStream, "eval"},
        {{"gradient", "show", "keys.TG"}, full, "gradient show"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir / "keys.TG", Words(Keys499()));
        const Result r = Sombril(c.args, dir.Path(), c.run);
        EXPECT_EQ(r.code, 1) << Label(c.args);
        EXPECT_EQ(r.err, std::string("sombril: ") + c.command +
                             ": cannot write standard output: File too large\n")
            << Label(c.args);
        EXPECT_EQ(r.out.size(), static_cast<size_t>(FULL_DISK)) << Label(c.args);
    }
}

} // namespace
} // namespace sombril_test
