// What the stand-in host's boundary (sim/), compiled in the Microsoft ABI,
// needs of a C++ library beyond its headers, since no library of that ABI is
// at hand: the instance of std::string that libstdc++ keeps out of line, and
// the points where its containers would throw. Exceptions are off, so each of
// those ends the program, as an uncaught exception would.
#include <cstdlib>
#include <string>

template class std::basic_string<char>;

namespace std {

void __throw_length_error(const char*)
{
    std::abort();
}

void __throw_logic_error(const char*)
{
    std::abort();
}

void __throw_out_of_range_fmt(const char*, ...)
{
    std::abort();
}

void __throw_bad_alloc()
{
    std::abort();
}

void __throw_bad_array_new_length()
{
    std::abort();
}

void __throw_bad_optional_access()
{
    std::abort();
}

} // namespace std
