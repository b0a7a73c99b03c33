/*
 * Runs the editor command on a scripted list of events and picks the wanted lines out of the text
 * it prints.
 */
#include "app/editor.h"

namespace sombril_test {

const char* const DEFAULT_KEYS = "count 4\n"
                                 "key 1 0 0 0 200\n"
                                 "key 2 95 180 0 210\n"
                                 "key 3 200 230 0 0\n"
                                 "key 4 300 255 255 0\n";

Result Edit(const TempDir& dir, const std::string& script, std::vector<std::string> extra)
{
    std::vector<std::string> args = {"editor", "--events", "-", "--print"};
    args.insert(args.end(), extra.begin(), extra.end());
    return Sombril(args, dir.Path(), script);
}

// The trailing space in each prefix keeps out longer words that merely begin with "count" or
// "key".
std::string Keys(const std::string& printed)
{
    std::string keys;
    for (const std::string& line : Lines(printed))
        if (line.compare(0, 6, "count ") == 0 || line.compare(0, 4, "key ") == 0)
            keys += line + "\n";
    return keys;
}

// The first line starting with the word and a space wins: for "size", "size 4 5" gives "4 5". With
// no such line the result is "missing".
std::string Printed(const std::string& printed, const std::string& word)
{
    for (const std::string& line : Lines(printed))
        if (line.compare(0, word.size() + 1, word + " ") == 0)
            return line.substr(word.size() + 1);
    return "missing";
}

} // namespace sombril_test
