// The one escaper of names in messages: what it shows of a word, where it
// cuts, and that a message never grows with the word.
#include <gtest/gtest.h>

#include <string>

#include "text/shown.h"

namespace {

// n bytes of 0x01 as they are shown.
std::string Escapes(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "\\x01";
    return s;
}

TEST(TextShown, PrintableAsItIsOthersEscapedCutAtFortyShownCharacters)
{
    const std::string forty(40, 'a');
    const struct {
        std::string word;
        std::string shown;
        const char* why;
    } cases[] = {
        {"", "", "nothing to show"},
        {"sunset.TG", "sunset.TG", "printable ASCII as it is"},
        {"a b~", "a b~", "blank and tilde are printable"},
        {std::string("a\tb\nc", 5), "a\\x09b\\x0Ac", "control bytes as \\xNN"},
        {std::string("\0", 1), "\\x00", "a zero byte too"},
        {"\x7F\x80\xFF", "\\x7F\\x80\\xFF", "DEL and bytes above ASCII"},
        {forty, forty, "forty characters fit"},
        {forty + "b", forty + "...", "the forty-first is cut"},
        {std::string(10, '\x01'), Escapes(10), "ten escapes take the forty"},
        {std::string(11, '\x01'), Escapes(10) + "...", "an eleventh escape is cut"},
        {std::string(39, 'a') + "\x01", std::string(39, 'a') + "...",
         "an escape that would pass forty is not split"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sombril::text::Shown(c.word), c.shown) << c.why;
}

TEST(TextShown, QuotedAndOtherLimits)
{
    EXPECT_EQ(sombril::text::Quoted("a b"), "'a b'");
    EXPECT_EQ(sombril::text::Quoted(std::string(41, 'x'), '"'), "\"" + std::string(40, 'x') + "...\"");
    // A longer limit for a whole message box's text; none at all cuts at once.
    EXPECT_EQ(sombril::text::Shown(std::string(500, 'x'), 500), std::string(500, 'x'));
    EXPECT_EQ(sombril::text::Shown("abc", 0), "...");
}

} // namespace
