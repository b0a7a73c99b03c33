#pragma once
// Tables of the custom controls' host side, kept in plain vectors: the
// controls of a page are few, and the host in the Microsoft ABI is built
// without the out-of-line parts of a C++ library (the trees under std::map
// and std::set among them).
#include <utility>
#include <vector>

#include "host/win32.h"

namespace sim::ui {

// The state of each window of a control class, found by its handle.
template <class State>
class WindowTable {
public:
    State* Find(HWND hwnd)
    {
        for (auto& item : items)
            if (item.first == hwnd)
                return &item.second;
        return nullptr;
    }
    // A fresh state for hwnd, replacing any it had.
    void Add(HWND hwnd)
    {
        Remove(hwnd);
        items.emplace_back(hwnd, State());
    }
    void Remove(HWND hwnd)
    {
        for (auto it = items.begin(); it != items.end(); ++it)
            if (it->first == hwnd) {
                items.erase(it);
                return;
            }
    }

private:
    std::vector<std::pair<HWND, State>> items;
};

// The interfaces handed out and not yet released.
template <class T>
class HandleSet {
public:
    void Insert(T* p) { items.push_back(p); }
    // True when p was handed out (it is then no longer).
    bool Erase(T* p)
    {
        for (auto it = items.begin(); it != items.end(); ++it)
            if (*it == p) {
                items.erase(it);
                return true;
            }
        return false;
    }
    int Size() const { return static_cast<int>(items.size()); }

private:
    std::vector<T*> items;
};

} // namespace sim::ui
