/*
 * Builds the help text of one command from what the CLI11 parser knows about it. The formatter
 * puts the sections together in a fixed order: usage line, description, arguments, option groups,
 * commands and, at the top, the footer. Descriptions in the lists become entries with their words
 * on the left and the text in a second column. All running text goes through one word wrapper,
 * which is told how far the caller's line already reaches.
 */
#include "app/helptext.h"

#include <cstdlib>
#include <vector>

namespace sombril::app {

namespace {

const size_t COLUMN = 26; // where an option's description starts

// 80 columns, or fewer where COLUMNS says the terminal (or the manual
// page's indented text) is narrower.
size_t Width()
{
    // Only 60 to 79 is taken from the variable. Unset, not a number, 50 or 120 all give 80.
    const char* columns = std::getenv("COLUMNS");
    const long c = columns ? std::strtol(columns, nullptr, 10) : 0;
    return c >= 60 && c < 80 ? static_cast<size_t>(c) : 80;
}

// "-o, --output FILE.png", "--mono", "FILE.TG".
std::string OptionWords(const CLI::Option* o)
{
    std::string t = o->get_type_name();
    // A positional is shown by its type name, and by its own name only when it has none.
    if (o->get_positional())
        return t.empty() ? o->get_name(true) : t;
    std::string names;
    for (const std::string& s : o->get_snames())
        names += (names.empty() ? "-" : ", -") + s;
    for (const std::string& l : o->get_lnames())
        names += (names.empty() ? "--" : ", --") + l;
    // A flag takes no value, so its type name is left out.
    if (o->get_items_expected_max() > 0 && !t.empty())
        names += " " + t;
    return names;
}

std::string Entry(const std::string& words, const std::string& description)
{
    std::string line = "  " + words;
    // Words of up to 22 characters share the line with their description: 2 + 22 + 2 is 26. Longer
    // ones get a line to themselves, and the description starts on the next at the same column.
    if (line.size() + 2 > COLUMN)
        line += "\n" + std::string(COLUMN, ' ');
    else
        line += std::string(COLUMN - line.size(), ' ');
    return line + Wrap(description, Width(), COLUMN, COLUMN) + "\n";
}

std::string Usage(const CLI::App* app)
{
    std::string path = app->get_name();
    // Walks up to the tool itself, putting each parent's name in front: "show", "gradient show",
    // "sombril gradient show".
    for (const CLI::App* p = app->get_parent(); p; p = p->get_parent())
        path = p->get_name() + " " + path;
    std::string usage = "Usage: " + path;
    if (!app->get_options([](const CLI::Option* o) { return !o->get_positional(); }).empty())
        usage += " [OPTIONS]";
    for (const CLI::Option* o : app->get_options([](const CLI::Option* o) { return o->get_positional(); })) {
        const bool many = o->get_items_expected_max() > 1;
        std::string w = OptionWords(o) + (many ? "..." : "");
        // An optional argument stands in brackets, with the dots of a repeatable one inside them:
        // "[FILE...]".
        usage += " " + (o->get_required() ? w : "[" + w + "]");
    }
    if (!app->get_subcommands([](const CLI::App*) { return true; }).empty())
        usage += " COMMAND";
    return usage + "\n";
}

class Formatter : public CLI::FormatterBase {
public:
    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override
    {
        std::string out = Usage(app) + "\n" + Wrap(app->get_description(), Width(), 0, 0) + "\n";
        const std::vector<const CLI::Option*> args =
            app->get_options([](const CLI::Option* o) { return o->get_positional(); });
        if (!args.empty()) {
            out += "\nArguments:\n";
            for (const CLI::Option* o : args)
                out += Entry(OptionWords(o), o->get_description());
        }
        // The groups in the order their first options were added.
        std::vector<std::string> groups;
        // An option without a group is listed nowhere in the help.
        for (const CLI::Option* o : app->get_options())
            if (!o->get_positional() && !o->get_group().empty()) {
                bool known = false;
                for (const std::string& g : groups)
                    known = known || g == o->get_group();
                if (!known)
                    groups.push_back(o->get_group());
            }
        for (const std::string& g : groups) {
            out += "\n" + g + ":\n";
            for (const CLI::Option* o : app->get_options())
                if (!o->get_positional() && o->get_group() == g)
                    out += Entry(OptionWords(o), o->get_description());
        }
        // The filter that accepts everything asks for the commands that were added; without a
        // filter CLI11 gives just those parsed.
        const std::vector<const CLI::App*> subs =
            app->get_subcommands([](const CLI::App*) { return true; });
        if (!subs.empty()) {
            out += "\nCommands:\n";
            for (const CLI::App* s : subs)
                out += Entry(s->get_name(), Summary(s->get_description()));
        }
        // CLI11 hands a parent's footer down to its commands, so the test for a parent is what
        // keeps it out of their help.
        if (!app->get_parent() && !app->get_footer().empty())
            out += "\n" + Wrap(app->get_footer(), Width(), 0, 0) + "\n";
        return out;
    }
};

} // namespace

std::string Summary(const std::string& description)
{
    size_t end = description.size();
    // The earlier of the two stops wins. Each includes its space, so the dot in "FILE.png" does
    // not cut the text; a full stop at the very end is taken off below.
    for (const char* stop : {": ", ". "}) {
        const size_t at = description.find(stop);
        if (at != std::string::npos && at < end)
            end = at;
    }
    std::string s = description.substr(0, end);
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

std::shared_ptr<CLI::FormatterBase> HelpFormatter()
{
    return std::make_shared<Formatter>();
}

// Each round handles one line break, one space or one word. Runs of spaces shrink to one and those
// at a line's start vanish, while line breaks in the text are kept.
std::string Wrap(const std::string& text, size_t width, size_t first, size_t indent)
{
    std::string out;
    size_t column = first;
    size_t start = 0;
    bool lineEmpty = true;
    while (start < text.size()) {
        if (text[start] == '\n') {
            // A line break of the text's own: a new paragraph line.
            out += "\n" + std::string(indent, ' ');
            column = indent;
            lineEmpty = true;
            ++start;
            continue;
        }
        if (text[start] == ' ') {
            ++start;
            continue;
        }
        size_t end = text.find_first_of(" \n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        // The 1 is the space before the word: at width 80, a 9-letter word still fits after column
        // 70. The test for an empty line keeps an overlong word from leaving a blank line before
        // it.
        if (!lineEmpty && column + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += " ";
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
        // The separator is left for the next round, which tells a space from a line break.
        start = end;
    }
    return out;
}

} // namespace sombril::app
