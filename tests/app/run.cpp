/*
 * Starts the built tool, or another program, as a child process and hands back its exit code,
 * signal and output, and offers the file, link, byte and PNG helpers that tests use around such
 * runs. One-shot runs all end in the file-local Run, which has one body for Windows and one for
 * POSIX and passes the streams through files. Running uses pipes instead, so that a test can send
 * text and read lines in turn before Wait collects what is left and the exit status. ReadPng hands
 * the file to the platform's Decode, libpng or a small reader on zlib, which fills in plain row
 * bytes that it then joins into samples. A run that cannot start, or a picture that cannot be
 * read, is reported as a gtest failure with a result still returned, so the calling test goes on.
 */
#include "app/run.h"
#include "app/unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <zlib.h>

#include "host/win32.h"
#else
#include <fcntl.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

#ifndef SOMBRIL_EXE
#error "SOMBRIL_EXE names the built tool"
#endif

namespace sombril_test {

std::string SombrilPath()
{
    return SOMBRIL_EXE;
}

namespace {

// Declared ahead of its two platform bodies, because the public wrappers just below call it.
Result Run(const std::string& program, const std::vector<std::string>& args,
           const std::string& cwd, const RunOptions& options);

} // namespace

Result Sombril(const std::vector<std::string>& args, const std::string& cwd,
               const std::string& input)
{
    return RunProgram(SOMBRIL_EXE, args, cwd, input);
}

Result Sombril(const std::vector<std::string>& args, const std::string& cwd,
               const RunOptions& options)
{
    return Run(SOMBRIL_EXE, args, cwd, options);
}

Result RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::string& cwd, const std::string& input)
{
    // Only the input text is set here; the other options keep the defaults of RunOptions.
    RunOptions options;
    options.input = input;
    return Run(program, args, cwd, options);
}

namespace {

#ifdef _WIN32
// A command-line word as the C runtime's parser takes it back: quoted, with
// the backslashes before a quote (and before the closing one) doubled.
std::string Quoted(const std::string& word)
{
    std::string q = "\"";
    // Backslashes are held back and counted, since how many must be written depends on the
    // character that follows the run.
    size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Before a quote the run is doubled and one more escapes the quote: one backslash and a
        // quote become three backslashes and a quote. Before any other character the run is
        // written as it was.
        q.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        q += c;
    }
    q.append(2 * backslashes, '\\');
    return q + "\"";
}

// Starts program in folder cwd with these standard handles (inheritable).
bool Start(const std::string& program, const std::vector<std::string>& args,
           const std::string& cwd, HANDLE in, HANDLE out, HANDLE err, PROCESS_INFORMATION& p)
{
    std::string line = Quoted(program);
    for (const std::string& a : args)
        line += " " + Quoted(a);
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in;
    start.hStdOutput = out;
    start.hStdError = err;
    // With no application name given, the program is taken from the first quoted word of the line.
    // The parameter is not const, hence the string's own buffer, and TRUE lets the child inherit
    // the three handles.
    return CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, cwd.c_str(),
                          &start, &p) != 0;
}

Result Run(const std::string& program, const std::vector<std::string>& args,
           const std::string& cwd, const RunOptions& options)
{
    // As below for POSIX: the streams go through files of their own folder.
    TempDir streams;
    const std::string in = streams / "stdin", out = streams / "stdout", err = streams / "stderr";
    WriteFile(in, options.input);
    const std::string inPath = options.inputPath.empty() ? in : options.inputPath;
    Result r;
    // Refused before anything is opened or started, so a test that needs one of these fails
    // visibly instead of passing without its limit or signal.
    if (options.fileSizeLimit >= 0 || options.memoryLimit >= 0 || options.signal != 0) {
        ADD_FAILURE() << "Windows has no limits of a process's file sizes or memory, nor signals";
        return r;
    }
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // A folder opens only with backup semantics; reading it fails, as a
    // read of a folder does elsewhere.
    HANDLE fin = options.closeInput ? nullptr
                                    : CreateFileA(inPath.c_str(), GENERIC_READ, share, &inherit,
                                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    HANDLE fout = CreateFileA(out.c_str(), GENERIC_WRITE, share, &inherit, CREATE_ALWAYS, 0, nullptr);
    HANDLE ferr = CreateFileA(err.c_str(), GENERIC_WRITE, share, &inherit, CREATE_ALWAYS, 0, nullptr);
    PROCESS_INFORMATION process = {};
    // A closed input is a null handle, not INVALID_HANDLE_VALUE, so it passes this test; any file
    // that did not open keeps Start from being called.
    const bool started = fin != INVALID_HANDLE_VALUE && fout != INVALID_HANDLE_VALUE &&
                         ferr != INVALID_HANDLE_VALUE &&
                         Start(program, args, cwd, fin, fout, ferr, process);
    // Our copies are closed whether or not the start worked; a started child holds its own.
    for (HANDLE h : {fin, fout, ferr})
        if (h && h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    if (!started) {
        ADD_FAILURE() << "cannot run " << program;
        return r;
    }
    // The wait has to come before the stream files are read, as they are complete only once the
    // program has ended.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    r.code = static_cast<int>(code);
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
}
#else
Result Run(const std::string& program, const std::vector<std::string>& args,
           const std::string& cwd, const RunOptions& options)
{
    // The streams go through files in a folder of their own: no pipe can
    // fill up and stall the tool, stderr is no terminal, as in scripts, and
    // the test's folder holds only what the tool made.
    TempDir streams;
    const std::string in = streams / "stdin", out = streams / "stdout", err = streams / "stderr";
    WriteFile(in, options.input);
    const std::string inPath = options.inputPath.empty() ? in : options.inputPath;
    Result r;
    const Unprivileged* account = nullptr;
    std::string exe = program;
    // Only root can change to another account; when the tests already run as an ordinary user, the
    // program is started as it is.
    if (options.unprivileged && geteuid() == 0) {
        account = UnprivilegedRun();
        if (!account) {
            ADD_FAILURE() << "no unprivileged account to run " << program << " as";
            return r;
        }
        // The account gets the working folder, and its own copy of the path to run: from here on
        // account->tool is executed and not the program passed in.
        GiveToUnprivileged(cwd, *account);
        exe = account->tool;
    }
    // A terminal for standard output: the pseudo-terminal's other side,
    // with no translation of line ends.
    int master = -1;
    std::string terminal;
    if (options.terminal) {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        // The order matters: the other side can be opened only after grantpt and unlockpt have
        // succeeded.
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || !ptsname(master)) {
            ADD_FAILURE() << "no pseudo-terminal";
            return r;
        }
        // Copied before the fork, because ptsname returns a pointer to storage that a later call
        // may overwrite.
        terminal = ptsname(master);
    }
    const pid_t pid = fork();
    // In the child every failed step leaves through _exit, which skips the test program's exit
    // handlers and buffered output; the parent then sees exit code 127, as from a shell that
    // cannot run a command.
    if (pid == 0) {
        // The streams are opened as the tests run, as a shell opens them for
        // the user; the folder is entered as the user.
        const int fin = open(inPath.c_str(), O_RDONLY);
        const int fout = options.terminal ? open(terminal.c_str(), O_RDWR | O_NOCTTY)
                                          : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (options.terminal && fout >= 0) {
            termios mode;
            if (tcgetattr(fout, &mode) != 0)
                _exit(127);
            mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
            if (tcsetattr(fout, TCSANOW, &mode) != 0)
                _exit(127);
        }
        for (const std::string& v : options.environment) {
            // "NAME=value" sets a variable and a bare "NAME" removes it. For "LANG=C" the "=" is
            // at 4, so the name is the first 4 characters and the value starts at 5.
            const size_t eq = v.find('=');
            if (eq == std::string::npos ? unsetenv(v.c_str()) != 0
                                        : setenv(v.substr(0, eq).c_str(), v.c_str() + eq + 1, 1) != 0)
                _exit(127);
        }
        const int ferr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fin < 0 || fout < 0 || ferr < 0)
            _exit(127);
        // This comes after the caller's environment entries, so the account's library path
        // replaces any LD_LIBRARY_PATH set there.
        if (account && (!BecomeUnprivileged(account->uid, account->gid) ||
                        setenv("LD_LIBRARY_PATH", account->libraries.c_str(), 1) != 0))
            _exit(127);
        if (chdir(cwd.c_str()) != 0)
            _exit(127);
        // Closing descriptor 0 is not the same as empty input: a read from it fails instead of
        // reporting the end of the file.
        if (options.closeInput)
            close(0);
        else
            dup2(fin, 0);
        dup2(fout, 1);
        dup2(ferr, 2);
        // A limit of 0 is a real limit; only a negative value means none. Soft and hard limit are
        // both set, so an ordinary process cannot raise it again, and it also covers the files
        // that take standard output and error.
        if (options.fileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                               static_cast<rlim_t>(options.fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(127);
        }
        // This bounds the whole address space, mapped libraries included, not just the memory in
        // use.
        if (options.memoryLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(options.memoryLimit),
                               static_cast<rlim_t>(options.memoryLimit)};
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(127);
        }
        std::vector<char*> argv;
        argv.push_back(exe.data());
        // execv wants pointers to non-const characters, so the words are copied. The copies must
        // not be resized or changed once argv points into them.
        std::vector<std::string> copies(args);
        for (std::string& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    // A child that has already ended is not yet waited for at this point, so its pid cannot have
    // passed to another process and the signal does no harm.
    if (pid > 0 && options.signal != 0) {
        usleep(static_cast<useconds_t>(options.signalAfterMs) * 1000);
        kill(pid, options.signal);
    }
    // The terminal is read while the tool runs, so it never fills up, and
    // once more when it has ended.
    std::string shown;
    int status = 0;
    bool ended = false;
    if (master >= 0 && pid > 0) {
        // Without O_NONBLOCK the read would wait for more output, and the loop would not get round
        // to asking whether the tool has ended.
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        for (;;) {
            char buf[4096];
            ssize_t n;
            while ((n = read(master, buf, sizeof buf)) > 0)
                shown.append(buf, static_cast<size_t>(n));
            // The flag is tested after the read and set after the test, so the pass that sees the
            // tool end is followed by one more read, which picks up its last output.
            if (ended)
                break;
            ended = waitpid(pid, &status, WNOHANG) == pid;
            if (!ended)
                usleep(10000);
        }
    }
    if (master >= 0)
        close(master);
    // A child already collected by the terminal loop must not be waited for twice, as the second
    // waitpid would fail and look like a failed run.
    if (pid < 0 || (!ended && waitpid(pid, &status, 0) != pid)) {
        ADD_FAILURE() << "cannot run " << program;
        return r;
    }
    // A program ended by a signal has code -1 and the signal's number; one that exited has its
    // code and signal 0.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    r.out = options.terminal ? shown : ReadFile(out);
    r.err = ReadFile(err);
    return r;
}

#endif

} // namespace

// Starts the tool with a pipe each for input and output, and a file for standard error so that
// nobody has to read it meanwhile. The id is set only after a successful start, and the destructor
// and Wait go by it.
Running::Running(const std::vector<std::string>& args, const std::string& cwd)
{
    const std::string err = streams / "stderr";
#ifdef _WIN32
    // Both ends of each pipe are created inheritable, so the test's ends are switched back below.
    // If the tool inherited the write end of its own input, closing ours would not give it an end
    // of file.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE inRead, inWrite, outRead, outWrite;
    CreatePipe(&inRead, &inWrite, &inherit, 0);
    CreatePipe(&outRead, &outWrite, &inherit, 0);
    // The test's own ends stay out of the tool.
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE ferr = CreateFileA(err.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              &inherit, CREATE_ALWAYS, 0, nullptr);
    PROCESS_INFORMATION p = {};
    const bool started = Start(SOMBRIL_EXE, args, cwd, inRead, outWrite, ferr, p);
    // The tool's ends are closed here once it has them; if we kept the write end of its output,
    // reading would not reach an end after the tool exits.
    CloseHandle(inRead);
    CloseHandle(outWrite);
    CloseHandle(ferr);
    input = reinterpret_cast<intptr_t>(inWrite);
    output = reinterpret_cast<intptr_t>(outRead);
    if (!started) {
        ADD_FAILURE() << "cannot run " << SOMBRIL_EXE;
        return;
    }
    CloseHandle(p.hThread);
    process = p.hProcess;
    id = static_cast<long>(p.dwProcessId);
#else
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        ADD_FAILURE() << "no pipes for " << SOMBRIL_EXE;
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        const int ferr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (ferr < 0 || chdir(cwd.c_str()) != 0)
            _exit(127);
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(ferr, 2);
        // The child drops the test's ends, for otherwise it would itself hold its input open and
        // wait for an end that cannot come.
        close(in[1]);
        close(out[0]);
        std::vector<char*> argv{const_cast<char*>(SOMBRIL_EXE)};
        std::vector<std::string> copies(args);
        for (std::string& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(SOMBRIL_EXE, argv.data());
        _exit(127);
    }
    // As on Windows, the parent lets go of the child's ends so that the end of the output can be
    // seen.
    close(in[0]);
    close(out[1]);
    input = in[1];
    output = out[0];
    if (pid < 0) {
        ADD_FAILURE() << "cannot run " << SOMBRIL_EXE;
        return;
    }
    id = pid;
#endif
}

// Ends a tool the test has not waited for, so that a test that stops early leaves no process
// behind. The kill comes first: Wait reads until the output ends, which a tool still running might
// put off without limit.
Running::~Running()
{
    if (!waited && id >= 0) {
#ifdef _WIN32
        TerminateProcess(static_cast<HANDLE>(process), 1);
#else
        kill(static_cast<pid_t>(id), SIGKILL);
#endif
        Wait();
    }
}

void Running::Send(const std::string& text)
{
#ifdef _WIN32
    DWORD n = 0;
    ::WriteFile(reinterpret_cast<HANDLE>(static_cast<intptr_t>(input)), text.data(),
              static_cast<DWORD>(text.size()), &n, nullptr);
#else
    // A short write counts as a failure too. ASSERT_EQ returns from the function, which works only
    // because Send returns void.
    ASSERT_EQ(write(static_cast<int>(input), text.data(), text.size()),
              static_cast<ssize_t>(text.size()));
#endif
}

// Reads byte by byte so that nothing after the line end leaves the pipe, and the next ReadLine or
// Wait finds it there. The newline is dropped. At the end of the output it returns what it has, so
// an empty string means either an empty line or no more output.
std::string Running::ReadLine()
{
    std::string line;
    for (;;) {
        char c = 0;
#ifdef _WIN32
        DWORD n = 0;
        if (!::ReadFile(reinterpret_cast<HANDLE>(static_cast<intptr_t>(output)), &c, 1, &n,
                      nullptr) ||
            n == 0)
            return line;
#else
        if (read(static_cast<int>(output), &c, 1) != 1)
            return line;
#endif
        if (c == '\n')
            return line;
        line += c;
    }
}

// May be called again: the -1 keeps a second call from closing a number that may by then belong to
// another file.
void Running::EndInput()
{
    if (input < 0)
        return;
#ifdef _WIN32
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(input)));
#else
    close(static_cast<int>(input));
#endif
    input = -1;
}

// Closes the input first, so a tool that reads to the end can finish, then empties the output
// before waiting, since a tool stuck on a full pipe would not exit. The result's out holds only
// what ReadLine has not taken, and a second call gives an empty Result.
Result Running::Wait()
{
    EndInput();
    Result r;
    if (id < 0 || waited)
        return r;
    for (;;) {
        char buf[4096];
#ifdef _WIN32
        DWORD n = 0;
        if (!::ReadFile(reinterpret_cast<HANDLE>(static_cast<intptr_t>(output)), buf, sizeof buf,
                      &n, nullptr) ||
            n == 0)
            break;
#else
        const ssize_t n = read(static_cast<int>(output), buf, sizeof buf);
        if (n <= 0)
            break;
#endif
        r.out.append(buf, static_cast<size_t>(n));
    }
    waited = true;
#ifdef _WIN32
    const HANDLE h = static_cast<HANDLE>(process);
    WaitForSingleObject(h, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(h, &code);
    CloseHandle(h);
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(output)));
    r.code = static_cast<int>(code);
#else
    int status = 0;
    waitpid(static_cast<pid_t>(id), &status, 0);
    close(static_cast<int>(output));
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
#endif
    r.err = ReadFile(streams / "stderr");
    return r;
}

// Binary, so line ends arrive unchanged on Windows as well. A file that cannot be opened reads as
// an empty string; use Exists where the difference matters.
std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// Follows links, so a link whose target is gone counts as not there.
bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

namespace {

#ifdef _WIN32
// Under Wine: the name on the system beneath it of a path, for a program of
// that system; empty elsewhere.
std::string UnixName(const std::string& path)
{
    using ToUnix = char*(__cdecl*)(LPCWSTR);
    // Looked up at run time because only Wine's kernel32.dll exports this name; on Windows itself
    // the lookup gives null and callers take the ordinary way.
    const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        return std::string();
    const std::wstring wide = std::filesystem::path(path).wstring();
    char* name = toUnix(wide.c_str());
    if (!name)
        return std::string();
    const std::string unixName = name;
    // The name was allocated on the process heap by Wine, so it is copied first and then released
    // there.
    HeapFree(GetProcessHeap(), 0, name);
    return unixName;
}

// Runs a program of the system beneath Wine (by its path there) and waits
// until it is done. Wine starts such a program without a process to wait
// for, so the program's shell leaves a mark when it ends and we wait for
// that: a test going on meanwhile would race the link being made or removed.
void RunUnix(const std::vector<std::string>& command)
{
    TempDir marks;
    const std::string done = marks / "done";
    // The word after the script becomes $0, the mark's path, and the command's words become $@.
    // Quoted in the script, both keep their spaces. The mark is written only after the command has
    // ended.
    std::vector<std::string> args = {"-c", "\"$@\"; echo $? > \"$0\"", UnixName(done)};
    args.insert(args.end(), command.begin(), command.end());
    RunProgram("Z:\\bin\\sh", args, ".", "");
    // Checks every 10 ms and gives up after 30000 ms of sleeping, that is 3000 tries.
    for (int waited = 0; !std::filesystem::exists(done); waited += 10) {
        if (waited >= 30000) {
            ADD_FAILURE() << "no end of " << command.front() << " after 30 s";
            return;
        }
        Sleep(10);
    }
}
#endif

} // namespace

// The target is stored as given and need not exist; a relative one is resolved from the link's own
// folder. Under Wine only the link's path is translated, as the target is mere text to ln.
void MakeSymlink(const std::string& to, const std::string& link)
{
#ifdef _WIN32
    const std::string where = UnixName(link);
    if (!where.empty()) {
        // Wine runs a program of the system beneath it by its path.
        RunUnix({"ln", "-s", to, where});
        return;
    }
#endif
    std::error_code ec;
    std::filesystem::create_symlink(to, link, ec);
    EXPECT_FALSE(ec) << "cannot make the link " << link << ": " << ec.message();
}

void RemoveSymlink(const std::string& link)
{
#ifdef _WIN32
    const std::string where = UnixName(link);
    if (!where.empty()) {
        RunUnix({"rm", "-f", where});
        return;
    }
#endif
    // remove takes away the link itself and not what it points to. A link that is not there is no
    // error, just as with rm -f.
    std::error_code ec;
    std::filesystem::remove(link, ec);
}

// Packs each word as four bytes, least significant first, whatever the machine's own order: 258
// gives 02 01 00 00 and -1 gives FF four times.
std::string Words(const std::vector<int32_t>& words)
{
    std::string bytes;
    for (int32_t w : words) {
        const uint32_t u = static_cast<uint32_t>(w);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    }
    return bytes;
}

// A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines, and empty text
// gives none. Empty lines in between are kept.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream s(text);
    std::string line;
    while (std::getline(s, line))
        lines.push_back(line);
    return lines;
}

#ifdef _WIN32
namespace {

// PNG stores its numbers most significant byte first: 00 00 01 02 is 258. The casts come before
// the shifts so that a high first byte is not shifted into the sign of an int.
uint32_t Get32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// There is no libpng for the windows build: the file's chunks are checked
// (their CRCs, IHDR first, IEND last) and its pixels inflated and unfiltered
// here, for the non-interlaced grey, RGB and RGBA pictures of 8 and 16 bits
// the tool writes.
bool Decode(FILE* f, Png& png, std::vector<unsigned char>& bytes, std::string& error)
{
    std::string file;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        file.append(buf, n);
    const unsigned char* d = reinterpret_cast<const unsigned char*>(file.data());
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || std::memcmp(d, SIGNATURE, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    std::string idat;
    bool header = false, end = false;
    int interlace = 0;
    for (size_t i = 8; !end;) {
        // i stands at the start of a chunk, which takes at least 12 bytes: 4 of length, 4 of type
        // and 4 of CRC around the data.
        if (i + 12 > file.size()) {
            error = "cut short";
            return false;
        }
        const uint32_t length = Get32(d + i);
        // Written as a subtraction, which the check above keeps from going below zero; adding a
        // huge length to i could wrap round where size_t has 32 bits.
        if (length > file.size() - i - 12) {
            error = "chunk cut short";
            return false;
        }
        const std::string type(file, i + 4, 4);
        const unsigned char* data = d + i + 8;
        // The CRC covers the type and the data but not the length, and is stored right after the
        // data.
        if (crc32(crc32(0L, d + i + 4, 4), data, length) != Get32(data + length)) {
            error = type + ": CRC error";
            return false;
        }
        if (!header && type != "IHDR") {
            error = "IHDR is not first";
            return false;
        }
        // An IHDR of another length leaves header false, so the chunk after it is refused by the
        // check above.
        if (type == "IHDR" && length == 13) {
            header = true;
            png.width = Get32(data);
            png.height = Get32(data + 4);
            png.bitDepth = data[8];
            png.colorType = data[9];
            interlace = data[12];
        } else if (type == "IDAT") {
            // The picture is one zlib stream that may be cut over several IDAT chunks at any byte,
            // so the pieces are joined before inflating.
            idat.append(reinterpret_cast<const char*>(data), length);
        } else if (type == "IEND") {
            end = true;
        }
        // From the IHDR at 8 with 13 data bytes, the next chunk starts at 8 + 12 + 13 = 33.
        i += 12 + length;
    }
    // Palette (3) and grey with alpha (4) get 0 channels and are turned down just below.
    png.channels = png.colorType == 0 ? 1 : png.colorType == 2 ? 3 : png.colorType == 6 ? 4 : 0;
    if (png.channels == 0 || (png.bitDepth != 8 && png.bitDepth != 16) || interlace != 0) {
        error = "a kind of PNG this reader does not take";
        return false;
    }
    const size_t pixel = static_cast<size_t>(png.channels) * (png.bitDepth / 8);
    const size_t rowBytes = pixel * png.width;
    // Each row is preceded by one filter byte: an 8-bit RGB picture of 10 by 2 has rows of 30
    // bytes and inflates to 62.
    std::vector<unsigned char> raw((rowBytes + 1) * png.height);
    uLongf rawSize = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(idat.data()),
                   static_cast<uLong>(idat.size())) != Z_OK ||
        rawSize != raw.size()) {
        error = "the image data do not inflate to the picture's size";
        return false;
    }
    bytes.assign(rowBytes * png.height, 0);
    for (uint32_t y = 0; y < png.height; ++y) {
        const unsigned char filter = raw[y * (rowBytes + 1)];
        const unsigned char* src = &raw[y * (rowBytes + 1) + 1];
        unsigned char* row = &bytes[y * rowBytes];
        const unsigned char* up = y > 0 ? row - rowBytes : nullptr;
        // Left, above and above left are taken from the restored bytes, not the filtered ones, so
        // rows must go top to bottom and bytes left to right. "Left" is a whole pixel back, and
        // neighbours outside the picture count as 0.
        for (size_t x = 0; x < rowBytes; ++x) {
            const int a = x >= pixel ? row[x - pixel] : 0;
            const int b = up ? up[x] : 0;
            const int c = up && x >= pixel ? up[x - pixel] : 0;
            int predicted = 0;
            switch (filter) {
            case 0:
                break;
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                predicted = (a + b) / 2;
                break;
            case 4: {
                // Picks the neighbour nearest to a + b - c, ties going to left, then above. With a
                // = 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and b is
                // taken.
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default:
                error = "unknown row filter " + std::to_string(filter);
                return false;
            }
            // The cast keeps the sum modulo 256, as the filters require: 250 + 10 gives 4.
            row[x] = static_cast<unsigned char>(src[x] + predicted);
        }
    }
    return true;
}

} // namespace
#else
namespace {

// libpng does not allow its error handler to return, so the message is kept in the string passed
// at creation and control jumps to the setjmp in Decode.
void OnError(png_structp png, png_const_charp message)
{
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Nothing in here needs destruction when libpng jumps out, but the rows.
bool Decode(FILE* f, Png& png, std::vector<png_byte>& bytes, std::string& error)
{
    png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    png_infop info = png_create_info_struct(p);
    // Returns 0 when set up and 1 when OnError jumps back. It must stand before the reading calls,
    // as each of them may jump.
    if (setjmp(png_jmpbuf(p))) {
        png_destroy_read_struct(&p, &info, nullptr);
        return false;
    }
    png_init_io(p, f);
    png_read_info(p, info);
    png.width = png_get_image_width(p, info);
    png.height = png_get_image_height(p, info);
    png.bitDepth = png_get_bit_depth(p, info);
    png.colorType = png_get_color_type(p, info);
    png.channels = png_get_channels(p, info);
    const size_t rowBytes = png_get_rowbytes(p, info);
    bytes.assign(rowBytes * png.height, 0);
    for (uint32_t y = 0; y < png.height; ++y)
        png_read_row(p, bytes.data() + rowBytes * y, nullptr);
    // Reads on to the IEND chunk, so a file cut short after its pixels fails as well.
    png_read_end(p, nullptr);
    png_destroy_read_struct(&p, &info, nullptr);
    return true;
}

} // namespace

#endif

Png ReadPng(const std::string& path)
{
    Png png;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        ADD_FAILURE() << "cannot open " << path;
        return png;
    }
    std::vector<unsigned char> bytes;
    std::string error;
    const bool ok = Decode(f, png, bytes, error);
    std::fclose(f);
    if (!ok) {
        ADD_FAILURE() << path << ": " << error;
        // A fresh Png, as Decode may have filled in the size and type before it failed.
        return Png();
    }
    // 16-bit samples are stored most significant byte first.
    const size_t depth = png.bitDepth == 16 ? 2 : 1;
    // Samples follow each other row by row with a pixel's channels side by side. At 16 bits the
    // bytes 12 34 in hexadecimal become 0x1234; at 8 bits each byte is a sample, not scaled up.
    for (size_t i = 0; i + depth <= bytes.size(); i += depth)
        png.samples.push_back(depth == 2 ? (uint32_t(bytes[i]) << 8) | bytes[i + 1] : bytes[i]);
    return png;
}

} // namespace sombril_test
