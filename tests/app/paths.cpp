/*
 * Runs the same commands once for each way of spelling a file's path and checks that the spelling
 * changes nothing. A run takes a fresh folder, lets the caller fill it, swaps each @NAME word for
 * a path in the current form, runs the commands in order and then keeps their results and the
 * folder's files. The comparison takes the first run as the yardstick, so it needs the same
 * command list, in the same order, as the runs were made with.
 */
#include "app/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#ifdef _WIN32
#include "host/win32.h"
#endif

namespace sombril_test {

#ifdef _WIN32
namespace {

// Wine takes a path that starts with "/" for a Unix path, where Windows
// starts it at the root of the current drive (as the "\\" form below):
// the folder's Unix path, when Wine runs the tests, or "".
std::string UnixPath(const std::string& dir)
{
    using ToUnix = char*(__cdecl*)(const wchar_t*);
    // Wine's kernel32 exports this function and Windows' own does not; there the lookup gives null
    // and the answer is an empty string, which leaves the Unix form out of the list.
    const FARPROC proc = GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name");
    if (!proc)
        return std::string();
    const std::wstring wide(dir.begin(), dir.end()); // the test folders' names are ASCII
    char* unixPath = reinterpret_cast<ToUnix>(reinterpret_cast<void (*)()>(proc))(wide.c_str());
    const std::string path = unixPath ? unixPath : "";
    // Wine allocates the answer on the process heap and leaves it to the caller, so it is freed
    // here, after path has taken its copy.
    HeapFree(GetProcessHeap(), 0, unixPath);
    return path;
}

} // namespace
#endif

std::vector<PathForm> PathForms(const std::string& dir, const std::string& name)
{
    const std::string folder = std::filesystem::path(dir).filename().string();
#ifdef _WIN32
    std::string back = dir, slash = dir;
    std::replace(back.begin(), back.end(), '/', '\\');
    std::replace(slash.begin(), slash.end(), '\\', '/');
    // Needs dir to start with a drive letter and a colon: C:\t\a splits into C: here and \t\a for
    // the form that starts at the drive's root.
    const std::string drive = back.substr(0, 2); // "C:"
    std::vector<PathForm> forms = {
        {"the name alone", name},
        {".\\NAME", ".\\" + name},
        {"./NAME", "./" + name},
        {"..\\FOLDER/NAME", "..\\" + folder + "/" + name},
        {"C:\\ with backslashes", back + "\\" + name},
        {"C:/ with slashes", slash + "/" + name},
        {"C:\\ with both", slash + "\\" + name},
        {"C:NAME, the drive's current folder", drive + name},
        {"\\ from the root of the current drive", back.substr(2) + "\\" + name},
        {"\\\\?\\C:\\ extended length", "\\\\?\\" + back + "\\" + name},
    };
    const std::string unixPath = UnixPath(dir);
    if (!unixPath.empty())
        forms.push_back({"/ a Unix path, under Wine", unixPath + "/" + name});
    return forms;
#else
    return {
        {"the name alone", name},
        {"./NAME", "./" + name},
        {"../FOLDER/NAME", "../" + folder + "/" + name},
        {"absolute", dir + "/" + name},
        {"absolute, doubled slashes", dir + "//" + name},
    };
#endif
}

namespace {

std::map<std::string, std::string> Files(const TempDir& dir)
{
    std::map<std::string, std::string> files;
    for (const std::string& name : dir.Names())
        files[name] = ReadFile(dir / name);
    return files;
}

} // namespace

std::vector<FormRun> RunInEveryPathForm(
    const std::vector<std::vector<std::string>>& commands,
    const std::function<void(const TempDir&, const PathOf&)>& prepare)
{
    std::vector<FormRun> runs;
    size_t count = 1; // known once the first folder is there
    for (size_t form = 0; form < count; ++form) {
        TempDir dir;
        const std::vector<PathForm> forms = PathForms(dir.Path(), "NAME");
        count = forms.size();
        // Holds dir by reference, so the function is good only until this round's folder goes.
        const PathOf path = [&dir, form](const std::string& name) {
            return PathForms(dir.Path(), name)[form].path;
        };
        FormRun run;
        run.label = forms[form].label;
        prepare(dir, path);
        // The words are changed in a copy, so the next form finds the @ marks again; a lone @ is
        // passed as it stands.
        for (std::vector<std::string> args : commands) {
            for (std::string& a : args)
                if (a.size() > 1 && a[0] == '@')
                    a = path(a.substr(1));
            run.results.push_back(Sombril(args, dir.Path()));
        }
        run.files = Files(dir);
        runs.push_back(run);
    }
    return runs;
}

void ExpectEveryFormAsTheFirst(const std::vector<FormRun>& runs,
                               const std::vector<std::vector<std::string>>& commands)
{
    // A fatal assertion leaves the function, so runs[0] exists below.
    ASSERT_FALSE(runs.empty());
    for (const FormRun& run : runs) {
        for (size_t c = 0; c < commands.size(); ++c) {
            std::string line = "sombril";
            for (const std::string& a : commands[c])
                line += " " + a;
            const Result& r = run.results[c];
            EXPECT_EQ(r.code, 0) << run.label << ": " << line << "\n" << r.err;
            EXPECT_EQ(r.err, "") << run.label << ": " << line;
            EXPECT_EQ(r.out, runs[0].results[c].out) << run.label << ": " << line;
        }
        // The names are compared on their own because the loop over the bytes visits only this
        // run's files and would miss one that only the first run left.
        std::vector<std::string> names, firstNames;
        for (const auto& f : run.files)
            names.push_back(f.first);
        for (const auto& f : runs[0].files)
            firstNames.push_back(f.first);
        EXPECT_EQ(names, firstNames) << run.label;
        for (const auto& f : run.files) {
            const auto first = runs[0].files.find(f.first);
            EXPECT_TRUE(first != runs[0].files.end() && first->second == f.second)
                << run.label << ": " << f.first << " differs";
        }
    }
}

} // namespace sombril_test
