/*
 * Converts whole words to numbers, and numbers to bytes or text. The parsers write their result
 * only on success, so a refused word leaves the caller's variable as it was.
 */
#include "app/numbers.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace sombril::app {

namespace {

// strtof and strtoll skip leading blanks silently, so these have to be refused beforehand.
bool StartsClean(const std::string& word)
{
    return !word.empty() && !std::isspace(static_cast<unsigned char>(word[0]));
}

} // namespace

bool ParseFloat32(const std::string& word, float& out)
{
    if (!StartsClean(word))
        return false;
    const char* begin = word.c_str();
    char* end = nullptr;
    const float f = std::strtof(begin, &end);
    if (end == begin || end != begin + word.size())
        return false;
    out = f;
    return true;
}

bool ParseInt32(const std::string& word, int32_t& out)
{
    if (!StartsClean(word))
        return false;
    const char* begin = word.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    const long long n = std::strtoll(begin, &end, 10);
    if (end == begin || end != begin + word.size() || errno == ERANGE || n < INT32_MIN ||
        n > INT32_MAX)
        return false;
    out = static_cast<int32_t>(n);
    return true;
}

uint8_t To8(double c)
{
    if (c > 1.0)
        c = 1.0;
    // Written as a negation because every comparison with NaN is false.
    if (!(c >= 0.0))
        c = 0.0;
    // The cast truncates, hence the added half: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(c * 255.0 + 0.5);
}

std::string Format9(float f)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return buf;
}

} // namespace sombril::app
