#pragma once
// "Did you mean": the known name nearest a misspelt word.
#include <string>
#include <vector>

namespace sombril::app {

// The name of `names` fewest edits (a letter added, dropped, changed, or two
// neighbours swapped; case ignored) from `word`, when it is at most two
// edits and fewer than half the word's letters away; empty otherwise. Among
// names as near, the first.
std::string Nearest(const std::string& word, const std::vector<std::string>& names);

// "; did you mean X?" for the nearest name, or nothing.
std::string DidYouMean(const std::string& word, const std::vector<std::string>& names);

} // namespace sombril::app
