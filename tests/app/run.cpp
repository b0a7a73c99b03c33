#include "app/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef SOMBRIL_EXE
#error "SOMBRIL_EXE names the built tool"
#endif

namespace sombril_test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "sombril-app-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        ADD_FAILURE() << "mkdtemp failed";
    path = name.data();
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

std::vector<std::string> TempDir::Names() const
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string SombrilPath()
{
    return SOMBRIL_EXE;
}

namespace {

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
    RunOptions options;
    options.input = input;
    return Run(program, args, cwd, options);
}

namespace {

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
    const pid_t pid = fork();
    if (pid == 0) {
        const int fin = open(inPath.c_str(), O_RDONLY);
        const int fout = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int ferr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fin < 0 || fout < 0 || ferr < 0 || chdir(cwd.c_str()) != 0)
            _exit(127);
        if (options.closeInput)
            close(0);
        else
            dup2(fin, 0);
        dup2(fout, 1);
        dup2(ferr, 2);
        if (options.fileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                               static_cast<rlim_t>(options.fileSizeLimit)};
            signal(SIGXFSZ, SIG_IGN);
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(127);
        }
        std::vector<char*> argv;
        std::string exe = program;
        argv.push_back(exe.data());
        std::vector<std::string> copies(args);
        for (std::string& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        ADD_FAILURE() << "cannot run " << program;
        return r;
    }
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
}

} // namespace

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

bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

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

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream s(text);
    std::string line;
    while (std::getline(s, line))
        lines.push_back(line);
    return lines;
}

namespace {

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
    png_read_end(p, nullptr);
    png_destroy_read_struct(&p, &info, nullptr);
    return true;
}

} // namespace

Png ReadPng(const std::string& path)
{
    Png png;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        ADD_FAILURE() << "cannot open " << path;
        return png;
    }
    std::vector<png_byte> bytes;
    std::string error;
    const bool ok = Decode(f, png, bytes, error);
    std::fclose(f);
    if (!ok) {
        ADD_FAILURE() << path << ": " << error;
        return Png();
    }
    // 16-bit samples are stored most significant byte first.
    const size_t depth = png.bitDepth == 16 ? 2 : 1;
    for (size_t i = 0; i + depth <= bytes.size(); i += depth)
        png.samples.push_back(depth == 2 ? (uint32_t(bytes[i]) << 8) | bytes[i + 1] : bytes[i]);
    return png;
}

} // namespace sombril_test
