/*
 * Picks the closest known name by working out an edit distance to each candidate and keeping the
 * smallest one within the limits, then words it as the tail of an error message. An empty string
 * stands for "nothing near enough" throughout.
 */
#include "app/nearest.h"

#include <algorithm>
#include <cctype>

namespace sombril::app {

namespace {

// The optimal string alignment distance, letters compared without case.
size_t Edits(const std::string& a, const std::string& b)
{
    auto same = [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    };
    const size_t n = a.size(), m = b.size();
    // d[i][j] is the distance between the first i letters of a and the first j of b; row and
    // column 0 are pure additions or removals.
    std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
    for (size_t i = 0; i <= n; ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= m; ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j) {
            const size_t cost = same(a[i - 1], b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Swapped neighbours cost one edit from the state before both: "ab" to "ba" is d[0][0]
            // + 1 = 1, not two changes.
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

} // namespace

std::string Nearest(const std::string& word, const std::vector<std::string>& names)
{
    // Dashes are not letters a person misspells.
    const size_t letters = word.size() - std::min(word.find_first_not_of('-'), word.size());
    std::string best;
    size_t bestEdits = 3;
    for (const std::string& name : names) {
        const size_t e = Edits(word, name);
        // "tme" has 3 letters, so one edit passes (2 < 3) and two do not (4 < 3); a word of dashes
        // alone has 0 and matches nothing.
        if (e < bestEdits && 2 * e < letters) {
            best = name;
            bestEdits = e;
        }
    }
    return best;
}

std::string DidYouMean(const std::string& word, const std::vector<std::string>& names)
{
    const std::string n = Nearest(word, names);
    return n.empty() ? std::string() : "; did you mean " + n + "?";
}

} // namespace sombril::app
