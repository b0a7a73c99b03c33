/*
 * Walks the words of a command line once, left to right, against CLI11's definitions of the
 * commands, and throws at the first word that does not fit. CheckArguments makes a Checker for one
 * pass: Run steps down from the tool to the command named, gives option words to Option and other
 * words to Positional, and both record what was given in one shared map. Finish has to come after
 * Run, since it reads from that map what is absent or clashes.
 */
#include "app/arguments.h"

#include <cctype>
#include <map>

#include "app/nearest.h"

namespace sombril::app {

namespace {

bool IsFlag(const CLI::Option* o)
{
    return o->get_items_expected_max() == 0;
}

// An option given more than once keeps every value only when it says so.
bool Repeatable(const CLI::Option* o)
{
    return IsFlag(o) || o->get_multi_option_policy() != CLI::MultiOptionPolicy::Throw ||
           o->get_expected_max() > 1;
}

// "--output" for -o,--output: the long name when there is one.
std::string OptionName(const CLI::Option* o)
{
    if (o->get_positional())
        return o->get_type_name().empty() ? o->get_name(true) : o->get_type_name();
    if (!o->get_lnames().empty())
        return "--" + o->get_lnames().front();
    return "-" + o->get_snames().front();
}

// What an option's values are, as its help names them ("POS R G B").
std::string ValueName(const CLI::Option* o)
{
    std::string t = o->get_type_name();
    // CLI11 appends a validator's description to the type name after a colon, so "TEXT:{a,b}" is
    // cut to "TEXT".
    const size_t colon = t.find(':');
    if (colon != std::string::npos)
        t.erase(colon);
    return t.empty() ? "a value" : t;
}

std::vector<std::string> OptionNames(const CLI::App* app)
{
    std::vector<std::string> names;
    for (const CLI::Option* o : app->get_options()) {
        for (const std::string& l : o->get_lnames())
            names.push_back("--" + l);
        for (const std::string& s : o->get_snames())
            names.push_back("-" + s);
    }
    return names;
}

std::vector<const CLI::App*> Commands(const CLI::App* app)
{
    // With a filter CLI11 lists the subcommands defined; without one it lists those parsed, which
    // are none before its own parse.
    return app->get_subcommands([](const CLI::App*) { return true; });
}

std::vector<std::string> CommandNames(const CLI::App* app)
{
    std::vector<std::string> names;
    for (const CLI::App* sub : Commands(app))
        names.push_back(sub->get_name());
    return names;
}

const CLI::App* Command(const CLI::App* app, const std::string& word)
{
    for (const CLI::App* sub : Commands(app))
        if (sub->get_name() == word)
            return sub;
    return nullptr;
}

const CLI::Option* FindOption(const CLI::App* app, const std::string& word)
{
    for (const CLI::Option* o : app->get_options())
        if (!o->get_positional() && o->check_name(word))
            return o;
    return nullptr;
}

class Checker {
public:
    explicit Checker(const CLI::App& tool) : app(&tool) {}

    // False when --help or --version stopped the check.
    bool Run(const std::vector<std::string>& words);
    void Finish();

private:
    [[noreturn]] void Fail(const std::string& what) const { throw UsageProblem(app, what); }
    void Option(const std::vector<std::string>& words, size_t& i);
    void Positional(const std::string& word);
    void Seen(const CLI::Option* o);

    const CLI::App* app;
    // How often each option or positional was given. Run moves to a subcommand only while this is
    // empty, so its entries all belong to the command that Finish checks.
    std::map<const CLI::Option*, int> seen;
    size_t positional = 0;   // the next positional of app to fill
    size_t filled = 0;       // the words it holds
    bool onlyValues = false; // after "--"
};

bool Checker::Run(const std::vector<std::string>& words)
{
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (!onlyValues && w == "--") {
            onlyValues = true;
        } else if (!onlyValues && LooksLikeOption(w)) {
            const CLI::Option* o =
                FindOption(app, w[1] == '-' ? w.substr(0, w.find('=')) : w.substr(0, 2));
            // The test of o is needed: a command without a help or version option has a null
            // pointer there, which the null of an unknown option would equal.
            if (o && (o == app->get_help_ptr() || o == app->get_version_ptr()))
                return false;
            Option(words, i);
        } else if (!onlyValues && seen.empty() && positional == 0 && Command(app, w)) {
            app = Command(app, w);
        } else {
            Positional(w);
        }
    }
    return true;
}

void Checker::Seen(const CLI::Option* o)
{
    if (++seen[o] > 1 && !Repeatable(o))
        Fail(OptionName(o) + ": given twice; it is taken once");
}

void Checker::Option(const std::vector<std::string>& words, size_t& i)
{
    const std::string& w = words[i];
    const bool isLong = w[1] == '-';
    const size_t eq = w.find('=');
    const std::string name = isLong ? w.substr(0, eq) : w.substr(0, 2);
    const CLI::Option* o = FindOption(app, name);
    if (!o)
        Fail(name + ": unknown option" + DidYouMean(name, OptionNames(app)));
    Seen(o);
    // These count words, not uses: an option of exactly four numbers has both at 4.
    const int most = o->get_items_expected_max(), least = o->get_items_expected_min();
    int taken = 0;
    if (isLong && eq != std::string::npos) {
        if (IsFlag(o))
            Fail(name + ": takes no value ('" + w + "')");
        // "=" attaches a single word, so an option that needs several is refused here, not filled
        // in part.
        if (least > 1)
            Fail(name + ": takes " + ValueName(o) + " as separate words ('" + w + "')");
        if (eq + 1 == w.size())
            Fail(name + ": needs " + ValueName(o) + "; '" + w + "' gives none");
        taken = 1;
    } else if (!isLong && w.size() > 2) {
        // For "-o=x" the name is "-o" and substr(3) is "x", so the message proposes "-o x".
        if (w[2] == '=')
            Fail(w + ": give the value after a space (" + name + " " + w.substr(3) + ")");
        if (IsFlag(o))
            Fail(name + ": takes no value ('" + w + "')");
        taken = 1;
    }
    // Takes words up to most. "--" needs its own test because LooksLikeOption does not count it as
    // an option, while "-2" passes as a value. With most at 3, "--size 1 -2 3 out" leaves i on "3"
    // and "out" to Run.
    while (taken < most && i + 1 < words.size() && !LooksLikeOption(words[i + 1]) &&
           words[i + 1] != "--") {
        ++i;
        ++taken;
    }
    if (taken < least)
        Fail(name + ": needs " + ValueName(o) +
             (least > 1 ? " (" + std::to_string(least) + " words), got " + std::to_string(taken)
                        : ""));
}

void Checker::Positional(const std::string& word)
{
    const std::vector<const CLI::Option*> slots =
        app->get_options([](const CLI::Option* o) { return o->get_positional(); });
    // Passes over full slots. With two slots of one word each, the first word leaves positional 0
    // and filled 1; the second moves to positional 1 and restarts filled at 0; a third finds no
    // slot and reaches the messages below.
    while (positional < slots.size() &&
           filled >= static_cast<size_t>(slots[positional]->get_items_expected_max())) {
        ++positional;
        filled = 0;
    }
    if (positional < slots.size()) {
        // Once per slot, not per word, so a positional of several words is not taken for one given
        // twice.
        if (filled == 0)
            Seen(slots[positional]);
        ++filled;
        return;
    }
    if (!Commands(app).empty()) {
        const std::string guess = DidYouMean(word, CommandNames(app));
        Fail(word + ": unknown command" +
             (guess.empty() ? "; the commands are " + CommandList(app)
                            : guess + " (the commands are " + CommandList(app) + ")"));
    }
    if (slots.empty())
        Fail(word + ": unexpected argument; the command takes options only");
    const bool one = slots.size() == 1 && slots[0]->get_items_expected_max() == 1;
    Fail(word + ": unexpected argument; the command takes " + (one ? "one " : "") +
         ValueName(slots.back()));
}

void Checker::Finish()
{
    if (app->get_require_subcommand_min() > 0)
        Fail("a command is required; the commands are " + CommandList(app));
    for (const CLI::Option* o : app->get_options()) {
        if (o->get_required() && seen.find(o) == seen.end())
            Fail(o->get_positional() ? ValueName(o) + ": required"
                                     : OptionName(o) + ": required (" + ValueName(o) + ")");
        if (seen.find(o) == seen.end())
            continue;
        // CLI11 records an exclusion on both options, so the pair is met first at the one defined
        // earlier, which the message names first.
        for (const CLI::Option* other : o->get_excludes())
            if (seen.find(other) != seen.end())
                Fail(OptionName(o) + ", " + OptionName(other) + ": give one or the other");
    }
}

} // namespace

// A true answer means at least two characters, on which Run and Option rely when they read w[1].
bool LooksLikeOption(const std::string& w)
{
    if (w.size() < 2 || w[0] != '-')
        return false;
    if (w[1] == '-')
        return w.size() > 2;
    // A negative number is a value: "-5", "-.5", "-0x1p3", "-inf" stays an option.
    return !(std::isdigit(static_cast<unsigned char>(w[1])) || w[1] == '.');
}

void CheckArguments(const CLI::App& tool, const std::vector<std::string>& words)
{
    Checker c(tool);
    if (c.Run(words))
        c.Finish();
}

std::string CommandPath(const CLI::App* app)
{
    std::string path = app->get_name();
    for (const CLI::App* p = app->get_parent(); p; p = p->get_parent())
        path = p->get_name() + " " + path;
    return path;
}

std::string CommandList(const CLI::App* app)
{
    std::string names;
    const std::vector<const CLI::App*> subs = Commands(app);
    // The first separator is empty whatever the count, so one name stands alone, two give "a and
    // b" and three "a, b and c".
    for (size_t i = 0; i < subs.size(); ++i)
        names += (i == 0 ? "" : (i + 1 == subs.size() ? " and " : ", ")) + subs[i]->get_name();
    return names;
}

} // namespace sombril::app
