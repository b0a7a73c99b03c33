#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#ifdef _WIN32
#include "host/win32.h"
#else
#include <stdlib.h>

#include "support/account.h"
#endif

namespace sombril_test {

TempDir::TempDir()
{
#ifdef _WIN32
    // No mkdtemp there: names of this process, a counter and the clock, until
    // one is new.
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path p =
            std::filesystem::temp_directory_path() /
            ("sombril-test-" + std::to_string(GetCurrentProcessId()) + "-" +
             std::to_string(++serial) + "-" + std::to_string(GetTickCount()));
        std::error_code ec;
        if (std::filesystem::create_directory(p, ec)) {
            path = p.string();
            return;
        }
    }
    ADD_FAILURE() << "cannot make a temporary folder";
#else
    // A folder the unprivileged account reaches, for the runs made as it.
    std::string pattern = (std::filesystem::path(ScratchBase()) / "sombril-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        ADD_FAILURE() << "mkdtemp failed";
    path = name.data();
#endif
}

TempDir::~TempDir()
{
    std::error_code ec;
    if (!path.empty())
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

} // namespace sombril_test
