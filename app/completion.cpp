/*
 * Builds a shell script as one string and prints it. RunCompletion has Gather flatten the tree of
 * commands into a list of records, which Bash or Zsh turns into a script: Tables writes the list
 * as associative arrays, and Walk adds the loop that finds the command being typed. In the script
 * the arrays must come before the loop, which reads takes and commands, and the loop before the
 * final tests, which use its cmdpath. The keys join the C++ and shell halves, so a change to their
 * form has to be made in both.
 */
#include "app/completion.h"

#include <cstdio>
#include <vector>

#include "app/helptext.h"
#include "app/options.h"

namespace sombril::app {

namespace {

// What a word after an option (or an argument) may be: one of the option's
// choices, a file (with this extension, or any), or something else.
struct Value {
    std::vector<std::string> choices;
    bool file = false;
    std::string extension; // "png", "TG"; empty: any file
};

Value ValueOf(const CLI::Option* o)
{
    Value v;
    if (const std::vector<std::string>* c = ChoicesOf(o)) {
        v.choices = *c;
        return v;
    }
    const std::string t = o->get_type_name();
    // The type name decides: "FILE.png" starts with FILE, so file is set and extension becomes
    // "png"; a bare "OUT" leaves extension empty, for any file.
    for (const char* word : {"FILE", "PATH", "SOURCE", "OUT"})
        if (t.compare(0, std::string(word).size(), word) == 0) {
            v.file = true;
            const size_t dot = t.find('.');
            if (dot != std::string::npos)
                v.extension = t.substr(dot + 1);
        }
    return v;
}

struct Option {
    std::vector<std::string> names; // "-o", "--output"
    std::string summary;
    int values = 0;                  // the most words it takes
    Value value;
};

// One command of the tool: "sombril", "sombril gradient", ...
struct Command {
    std::string path;
    std::vector<std::pair<std::string, std::string>> commands; // name, summary
    std::vector<Option> options;
    bool arguments = false; // takes words other than options
    Value argument;
};

// Lists each command before its subcommands, depth first. The path grows by a space and a name,
// just as the scripts extend cmdpath with "$cmdpath $w"; if the two differ, the lookups find
// nothing.
void Gather(const CLI::App* app, const std::string& path, std::vector<Command>& all)
{
    Command c;
    c.path = path;
    for (const CLI::Option* o : app->get_options()) {
        if (o->get_positional()) {
            c.arguments = true;
            // A later positional overwrites an earlier one, so the last one's kind is kept.
            c.argument = ValueOf(o);
            continue;
        }
        Option opt;
        for (const std::string& s : o->get_snames())
            opt.names.push_back("-" + s);
        for (const std::string& l : o->get_lnames())
            opt.names.push_back("--" + l);
        opt.summary = Summary(o->get_description());
        opt.values = o->get_items_expected_max();
        opt.value = ValueOf(o);
        c.options.push_back(opt);
    }
    const std::vector<const CLI::App*> subs = app->get_subcommands([](const CLI::App*) { return true; });
    for (const CLI::App* s : subs)
        c.commands.emplace_back(s->get_name(), Summary(s->get_description()));
    all.push_back(c);
    for (const CLI::App* s : subs)
        Gather(s, path + " " + s->get_name(), all);
}

// The scripts split the result at spaces again, so a name or choice with a space in it would come
// back as two words.
std::string Join(const std::vector<std::string>& words)
{
    std::string s;
    for (const std::string& w : words)
        s += (s.empty() ? "" : " ") + w;
    return s;
}

// A word in single quotes for either shell.
std::string Quoted(const std::string& text)
{
    // A single-quoted string cannot hold a single quote, so each one closes the string, adds an
    // escaped quote and opens it again: "it's" becomes 'it'\''s'.
    std::string q = "'";
    for (char ch : text)
        q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

// The tables both scripts read: for each command its commands and options;
// for each option that takes words how many, its choices, and its files.
// Keys are "PATH|OPTION", and "PATH|" for a command's arguments.
std::string Tables(const std::vector<Command>& all, bool zsh)
{
    auto entry = [zsh](const std::string& key, const std::string& value) {
        return zsh ? "    " + Quoted(key) + " " + Quoted(value) + "\n"
                   : "        [" + Quoted(key) + "]=" + Quoted(value) + "\n";
    };
    std::string commands, options, takes, choices, files, described;
    for (const Command& c : all) {
        std::vector<std::string> names, opts;
        for (const auto& sub : c.commands) {
            names.push_back(sub.first);
            // zsh's _describe parts a name from its text at the first ':'.
            std::string text = sub.second;
            // The insertion moves the colon to at + 1, so the search goes on from at + 2; a
            // smaller step would find the same colon for ever. "a:b" becomes "a\:b".
            for (size_t at = 0; (at = text.find(':', at)) != std::string::npos; at += 2)
                text.insert(at, "\\");
            described += entry(c.path + "|" + sub.first, text);
        }
        if (!names.empty())
            commands += entry(c.path, Join(names));
        for (const Option& o : c.options) {
            for (const std::string& n : o.names) {
                opts.push_back(n);
                const std::string key = c.path + "|" + n;
                // An option without words gets no entry, which is how the scripts see that the
                // word after it is not its value. An open-ended option reports a very large
                // maximum, written as 9.
                if (o.values > 0)
                    takes += entry(key, std::to_string(o.values > 9 ? 9 : o.values));
                if (!o.value.choices.empty())
                    choices += entry(key, Join(o.value.choices));
                // The extension may be empty, so the scripts test whether the key exists (the "+x"
                // in bash, "${+files[...]}" in zsh), not whether it has text.
                if (o.value.file)
                    files += entry(key, o.value.extension);
            }
        }
        options += entry(c.path, Join(opts));
        if (c.arguments && c.argument.file)
            files += entry(c.path + "|", c.argument.extension);
        if (c.arguments && !c.argument.choices.empty())
            choices += entry(c.path + "|", Join(c.argument.choices));
    }
    if (zsh)
        return "  local -A commands options takes choices files described\n"
               "  commands=(\n" + commands + "  )\n  options=(\n" + options + "  )\n"
               "  takes=(\n" + takes + "  )\n  choices=(\n" + choices + "  )\n"
               "  files=(\n" + files + "  )\n  described=(\n" + described + "  )\n";
    // The described table is left out: the bash script offers bare words and never reads it.
    return "    local -A commands=(\n" + commands + "    ) options=(\n" + options +
           "    ) takes=(\n" + takes + "    ) choices=(\n" + choices + "    ) files=(\n" + files +
           "    )\n";
}

// Both scripts find the command being typed the same way: from the words
// before the one completed, each command word taken, each option's words
// passed over (up to the next word that starts with "-").
const char* const WALK = R"(    local cmdpath=sombril w n i
    for ((i = FIRST; i < CUR; i++)); do
        w=${WORDS[i]}
        if [[ $w == -?* ]]; then
            n=${takes[$cmdpath|${w%%=*}]:-0}
            [[ $w == *=* ]] && n=0
            while ((n > 0 && i + 1 < CUR)) && [[ ${WORDS[i + 1]} != -?* ]]; do
                ((i++, n--))
            done
        elif [[ " ${commands[$cmdpath]} " == *" $w "* ]]; then
            cmdpath="$cmdpath $w"
        fi
    done
)";

// Fills in WALK's placeholders. Each search resumes after the text put in, since "CURRENT"
// contains "CUR" and "COMP_WORDS" contains "WORDS", and they would be replaced without end. In the
// filled loop, with takes at 2 for --size, "render --size 4 5 x" makes cmdpath "sombril render",
// passes over 4 and 5, and then looks x up as a command.
std::string Walk(const std::string& first, const std::string& current, const std::string& words)
{
    std::string s = WALK;
    for (const auto& r : {std::make_pair(std::string("FIRST"), first),
                          std::make_pair(std::string("CUR"), current),
                          std::make_pair(std::string("WORDS"), words)})
        for (size_t at = 0; (at = s.find(r.first, at)) != std::string::npos; at += r.second.size())
            s.replace(at, r.first.size(), r.second);
    return s;
}

std::string Bash(const std::vector<Command>& all)
{
    // The tests at the end run from the most specific case down: a value for the option just
    // before, then option names after "-", then commands, then the command's own arguments.
    // COMP_CWORD must exceed 1 because at 1 the word before is the program's name. _sombril_files
    // reads cur from its caller, as bash functions see the caller's locals; it keeps directories
    // whatever the extension, so that a path can be completed through them, and compares
    // extensions in lower case.
    return "# Completion of sombril's commands, options and their values in bash, made by\n"
           "# 'sombril completion bash' from the commands' definitions.\n"
           "_sombril_files() {\n"
           "    local f\n"
           "    compopt -o filenames 2>/dev/null\n"
           "    while IFS= read -r f; do\n"
           "        if [[ -d $f || -z $1 || ${f,,} == *.${1,,} ]]; then COMPREPLY+=(\"$f\"); fi\n"
           "    done < <(compgen -f -- \"$cur\")\n"
           "}\n"
           "_sombril() {\n" +
           Tables(all, false) +
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n" +
           Walk("1", "COMP_CWORD", "COMP_WORDS") +
           "    COMPREPLY=()\n"
           "    local key=\"$cmdpath|$prev\"\n"
           "    if ((COMP_CWORD > 1)) && [[ $prev == -?* && -n ${takes[$key]} ]]; then\n"
           "        if [[ -n ${choices[$key]} ]]; then\n"
           "            COMPREPLY=($(compgen -W \"${choices[$key]}\" -- \"$cur\"))\n"
           "        elif [[ -n ${files[$key]+x} ]]; then\n"
           "            _sombril_files \"${files[$key]}\"\n"
           "        fi\n"
           "    elif [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W \"${options[$cmdpath]}\" -- \"$cur\"))\n"
           "    elif [[ -n ${commands[$cmdpath]} ]]; then\n"
           "        COMPREPLY=($(compgen -W \"${commands[$cmdpath]}\" -- \"$cur\"))\n"
           "    elif [[ -n ${choices[$cmdpath|]} ]]; then\n"
           "        COMPREPLY=($(compgen -W \"${choices[$cmdpath|]}\" -- \"$cur\"))\n"
           "    elif [[ -n ${files[$cmdpath|]+x} ]]; then\n"
           "        _sombril_files \"${files[$cmdpath|]}\"\n"
           "    fi\n"
           "}\n"
           "complete -F _sombril sombril\n";
}

std::string Zsh(const std::vector<Command>& all)
{
    // The "#compdef" line has to stay first, as zsh's compinit looks for it there. Words count
    // from 1 in zsh, so the walk starts at 2, past the program's name. An unquoted variable is not
    // split in zsh, hence the "${=...}" around each list. The closing test serves both ways of
    // loading: autoloaded as _sombril, the file's first run must call the function it has just
    // defined; sourced, it registers that function with compdef.
    return "#compdef sombril\n"
           "# Completion of sombril's commands, options and their values in zsh, made by\n"
           "# 'sombril completion zsh' from the commands' definitions.\n"
           "_sombril_files() {\n"
           "  if [[ -n $1 ]]; then _files -g \"*.(#i)$1\"; else _files; fi\n"
           "}\n"
           "_sombril() {\n" +
           Tables(all, true) +
           "  local cur=${words[CURRENT]} prev=${words[CURRENT - 1]}\n" +
           Walk("2", "CURRENT", "words") +
           "  local key=\"$cmdpath|$prev\"\n"
           "  if ((CURRENT > 2)) && [[ $prev == -?* && -n ${takes[$key]} ]]; then\n"
           "    if [[ -n ${choices[$key]} ]]; then\n"
           "      compadd -- ${=choices[$key]}\n"
           "    elif (( ${+files[$key]} )); then\n"
           "      _sombril_files \"${files[$key]}\"\n"
           "    fi\n"
           "  elif [[ $cur == -* ]]; then\n"
           "    compadd -- ${=options[$cmdpath]}\n"
           "  elif [[ -n ${commands[$cmdpath]} ]]; then\n"
           "    local -a list\n"
           "    for w in ${=commands[$cmdpath]}; do list+=(\"$w:${described[$cmdpath|$w]}\"); done\n"
           "    _describe command list\n"
           "  elif [[ -n ${choices[$cmdpath|]} ]]; then\n"
           "    compadd -- ${=choices[$cmdpath|]}\n"
           "  elif (( ${+files[$cmdpath|]} )); then\n"
           "    _sombril_files \"${files[$cmdpath|]}\"\n"
           "  fi\n"
           "}\n"
           "if [[ $funcstack[1] == _sombril ]]; then\n"
           "  _sombril \"$@\"\n"
           "else\n"
           "  compdef _sombril sombril\n"
           "fi\n";
}

} // namespace

CLI::App* AddCompletionCommand(CLI::App& tool, CompletionArgs& a)
{
    a.command = tool.add_subcommand(
        "completion", "Print a script that completes sombril's commands, options and their "
                      "values in bash or zsh: source it, e.g. 'source <(sombril completion "
                      "bash)', or install it where the shell looks (the package does).");
    AddChoiceOption(*a.command, "shell", a.shell, {"bash", "zsh"}, "The shell: bash or zsh")
        ->required()
        ->type_name("SHELL");
    return a.command;
}

int RunCompletion(const CLI::App& tool, const CompletionArgs& a)
{
    std::vector<Command> all;
    // This path must equal the value WALK gives cmdpath at its start, or no key matches.
    Gather(&tool, "sombril", all);
    // Every shell but "zsh" gets the bash script; the option is required and offers just these
    // two.
    const std::string script = a.shell == "zsh" ? Zsh(all) : Bash(all);
    // Written as plain data, not as a printf format, because the script holds "%" signs of its
    // own, as in "${w%%=*}".
    std::fwrite(script.data(), 1, script.size(), stdout);
    return 0;
}

} // namespace sombril::app
