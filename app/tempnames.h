#pragma once
// Temporary files that an interruption must not leave behind: while one is
// listed here, SIGINT and SIGTERM remove it before the tool ends as the
// signal ends it.
#include <string>

namespace sombril::app {

class ListedTemporary {
public:
    explicit ListedTemporary(const std::string& name);
    ~ListedTemporary();
    ListedTemporary(const ListedTemporary&) = delete;
    ListedTemporary& operator=(const ListedTemporary&) = delete;

private:
    friend struct TemporaryList;
    std::string name;
    ListedTemporary* next = nullptr;
};

} // namespace sombril::app
