/*
 * Stages each save in a temporary folder, then copies the bytes to the place the script typed. For
 * one save the calls run in order: Stand gives the staged name, Meant joins the typed folder to
 * the name that came back, and PutInPlace copies between the two. The private folder is shared by
 * the saves of one object and goes with it.
 */
#include "app/menusave.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/errors.h"
#include "app/outfile.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace sombril::app {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
const char* const SEPARATORS = "\\/";
#else
const char* const SEPARATORS = "/";
#endif

long ProcessId()
{
#ifdef _WIN32
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
}

} // namespace

std::string LastPart(const std::string& path)
{
    const size_t cut = path.find_last_of(SEPARATORS);
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

MenuSaves::~MenuSaves()
{
    if (!folder.empty()) {
        // The error_code form drops a failed deletion in ec; an exception leaving a destructor
        // would end the program.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
}

std::string MenuSaves::Stand(const std::string& typed)
{
    const std::string last = LastPart(typed);
    if (last.empty())
        return typed;
    std::error_code ec;
    if (folder.empty()) {
        const fs::path temp = fs::temp_directory_path(ec);
        if (ec)
            throw WorkFailed("cannot save " + typed + ": no folder for temporary files: " +
                             ec.message());
        // A name no other run takes: create_directory answers false for
        // one that is there already.
        for (int n = 0;; ++n) {
            const fs::path p =
                temp / ("sombril-saves-" + std::to_string(ProcessId()) + "-" + std::to_string(n));
            if (fs::create_directory(p, ec)) {
                folder = p.string();
                break;
            }
            // False with ec clear means that folder exists already, so the loop goes on to the
            // next n; a real error would repeat for ever if it did not throw.
            if (ec)
                throw WorkFailed("cannot save " + typed + ": cannot make a folder in " +
                                 temp.string() + ": " + ec.message());
        }
    }
    // A numbered folder per call keeps equal last parts apart: "a/x.tg" and "b/x.tg" are staged as
    // 1/x.tg and 2/x.tg.
    const fs::path own = fs::path(folder) / std::to_string(++serial);
    fs::create_directory(own, ec);
    if (ec)
        throw WorkFailed("cannot save " + typed + ": cannot make a folder in " + folder + ": " +
                         ec.message());
    return (own / last).string();
}

std::string MenuSaves::Meant(const std::string& typed, const std::string& chosen) const
{
    // With "out/red" typed and ".../1/red.tg" chosen, the first 7 - 3 = 4 characters, "out/", are
    // kept and the result is "out/red.tg".
    return typed.substr(0, typed.size() - LastPart(typed).size()) + LastPart(chosen);
}

void MenuSaves::PutInPlace(const std::string& chosen, const std::string& meant)
{
    // The map saves nothing when its own write failed (its message box
    // said why): the person's save failed all the same.
    FILE* in = std::fopen(chosen.c_str(), "rb");
    if (!in)
        throw WorkFailed("cannot write " + meant + ": Save Gradient wrote no file");
    // Made only after the staged file has opened, so a save that wrote nothing never gets as far
    // as the target.
    OutputFile out(meant);
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
        std::fwrite(buf, 1, n, out.Stream());
    // fread gives 0 at the end and on an error alike; ferror tells them apart and must be asked
    // before fclose.
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    std::error_code ec;
    fs::remove(chosen, ec);
    if (failed)
        throw WorkFailed("cannot save " + meant + ": the saved bytes cannot be read back");
    out.Commit();
}

} // namespace sombril::app
