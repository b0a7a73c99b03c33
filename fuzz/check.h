#pragma once
// The broken-invariant report of every fuzz target.
#include <cstdio>
#include <cstdlib>

namespace sombril::fuzz {

// Reports a broken invariant and aborts, so libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

} // namespace sombril::fuzz

#define FUZZ_CHECK(cond) \
    ((cond) ? static_cast<void>(0) : ::sombril::fuzz::Fail(#cond, __FILE__, __LINE__))
