/*
 * Builds the gradient command line and runs the subcommand that was parsed. AddGradientCommand has
 * to run first: it binds the options to fields of one GradientArgs, and RunGradient later reads
 * those fields, asking the import/export and edit groups before its own show, check, plot and new.
 * A gradient file is read into a heap KeyTable by ReadKeys, and KeysChanged is called before
 * colours are drawn from it. Plot and New open their OutputFile only once the input has passed,
 * and end with Commit. Bad input leaves as a BadInput exception, not as a return code.
 */
#include "app/gradientcmd.h"

#include <cstdio>
#include <memory>

#include "app/colourword.h"
#include "app/errors.h"
#include "app/gradientkeys.h"
#include "app/gradientplot.h"
#include "app/pngname.h"
#include "app/samefile.h"
#include "app/terminalstrip.h"
#include "app/numbers.h"
#include "app/outfile.h"
#include "gradient/gradientfile.h"
#include "gradient/keytable.h"

namespace sombril::app {

namespace {

int Show(const std::string& path)
{
    // A key table is 8 KB: on the heap, zero-filled.
    auto keys = std::make_unique<KeyTable>();
    ReadKeys(path, *keys);
    PrintKeys(*keys);
    // A person at a terminal sees the gradient too.
    if (ColourTerminal()) {
        // The listing needs only the keys, but the strip needs their colours, so KeysChanged comes
        // between ReadKeys and TerminalStrip, as it does in Plot.
        keys->KeysChanged();
        const int width = TerminalWidth();
        // The strip is at most 80 columns wide: a terminal of 120 gets 80, one of 60 gets 60.
        const std::string strip = TerminalStrip(*keys, width < 80 ? width : 80);
        std::fwrite(strip.data(), 1, strip.size(), stdout);
    }
    return 0;
}

// The names are checked before the read, and the read comes before OutputFile, so a refused name
// or gradient file ends the command with no output opened. Commit is reached only when WritePng
// did not throw.
int Plot(const std::string& path, const std::string& out)
{
    CheckOutputs({{"FILE", path}}, {{"-o", out}}, {});
    CheckPngName("-o", out);
    auto keys = std::make_unique<KeyTable>();
    ReadKeys(path, *keys);
    keys->KeysChanged();
    OutputFile file(out);
    WritePng(file, PlotChannels(*keys));
    file.Commit();
    return 0;
}

} // namespace

namespace {

// Prints each problem, not just the first. A file that cannot be read as a table gets no such
// list: ReadKeys throws before Problems is asked.
int Check(const std::string& path)
{
    auto keys = std::make_unique<KeyTable>();
    ReadKeys(path, *keys);
    const std::vector<std::string> problems = Problems(*keys);
    for (const std::string& p : problems)
        std::printf("%s: %s\n", path.c_str(), p.c_str());
    return problems.empty() ? 0 : EXIT_WORK_FAILED;
}

// Reads one whole word as a 32-bit number or throws; key is the 1-based number of the --key and
// serves only the message.
int32_t Number(const std::string& word, size_t key)
{
    int32_t n;
    if (!ParseInt32(word, n))
        throw BadInput("--key " + std::to_string(key) + ": '" + Shown(word) +
                       "' is not a whole number (32-bit)");
    return n;
}

// One --key's words: POS COLOUR, or POS R G B (whole numbers, which
// --unchecked lets lie outside 0-255).
GradientKey KeyOf(const std::vector<std::string>& w, size_t key)
{
    // A braced list is evaluated left to right, so with several bad words the first one is
    // reported.
    if (w.size() == 4)
        return GradientKey{Number(w[0], key), Number(w[1], key), Number(w[2], key),
                           Number(w[3], key)};
    // The option parser lets two to four words through, so three, such as "10 255 0", are refused
    // here.
    if (w.size() != 2)
        throw BadInput("--key " + std::to_string(key) + ": " + std::to_string(w.size()) +
                       " words; a key is POS COLOUR or POS R G B");
    // Only the 32-bit range is enforced here; New has Problems judge the position, so that
    // --unchecked can let it pass.
    const int32_t pos = Number(w[0], key);
    Rgb8 c;
    std::string why;
    if (!ParseColour(w[1], c, why))
        throw BadInput("--key " + std::to_string(key) + ": " + why);
    return GradientKey{pos, c.r, c.g, c.b};
}

int New(const std::string& out, const std::vector<std::string>& words, bool unchecked)
{
    auto keys = std::make_unique<KeyTable>();
    if (words.empty()) {
        keys->ResetKeys();
    } else {
        // The words of each --key, the keys parted by an empty word.
        std::vector<std::vector<std::string>> given(1);
        // The words "0", "red", "", "300", "0", "0", "255" become two lists, {0, red} and {300, 0,
        // 0, 255}. Two empty words in a row leave an empty list, which KeyOf refuses.
        for (const std::string& w : words) {
            if (w.empty())
                given.emplace_back();
            else
                given.back().push_back(w);
        }
        // This has to precede the loop below, which writes slot i + 1 for each list; --unchecked
        // does not lift this limit.
        if (given.size() > static_cast<size_t>(GRADIENT_MAX_KEYS))
            throw BadInput("--key: " + std::to_string(given.size()) +
                           " keys given, a gradient holds at most " +
                           std::to_string(GRADIENT_MAX_KEYS));
        for (size_t i = 0; i < given.size(); ++i)
            keys->slots[i + 1] = KeyOf(given[i], i + 1);
        keys->count = static_cast<int32_t>(given.size());
    }
    const std::vector<std::string> problems = Problems(*keys);
    // Each problem starts with "key N: ", so the "--" put before it names the option at fault, as
    // in "--key 2: position 5 is before key 1's position 10". Only the first is told.
    if (!problems.empty() && !unchecked)
        throw BadInput("--" + problems.front() + "; 'gradient check' refuses such a table (" +
                       "--unchecked writes it all the same)");
    OutputFile file(out);
    WriteGradient(file, *keys);
    file.Commit();
    return 0;
}

} // namespace

// The options hold references into a, so it must stay alive and in place until parsing and
// RunGradient are done. Subcommands share a.file and a.out, which works because
// require_subcommand(1) lets exactly one of them be given.
CLI::App* AddGradientCommand(CLI::App& tool, GradientArgs& a)
{
    CLI::App* gradient =
        tool.add_subcommand("gradient", "Make, show, check and change gradient files: the "
                                        "map's keys in a file of its own (.TG), as its editor "
                                        "loads and saves them. Also import and export the "
                                        "gradients of other programs.");
    gradient->require_subcommand(1);

    a.show = gradient->add_subcommand("show", "Print a gradient file's keys: \"count N\", then "
                                              "\"key I POS R G B\" for each key");
    a.show->add_option("file", a.file, "The gradient file")->required()->type_name("FILE.TG");

    a.check = gradient->add_subcommand(
        "check", "Check a gradient file: exit 0 when every key is in order, its position in "
                 "0-301 and its channels in 0-255; otherwise one line a problem and exit 1.");
    a.check->add_option("file", a.file, "The gradient file")->required()->type_name("FILE.TG");

    a.create = gradient->add_subcommand(
        "new", "Make a gradient file: the keys given, in the order given, or the map's default "
               "gradient when none is given.");
    a.create->add_option("-o,--output", a.out, "The gradient file to write, or - for standard output")
        ->required()
        ->type_name("FILE.TG");
    CLI::Option* key = a.create->add_option(
        "--key", a.keyWords,
        "A key: its position (0-300) and colour, as #rrggbb, #rgb, r,g,b or a CSS colour name, "
        "or as red, green and blue (0-255) (repeatable)");
    // TakeAll gathers the words of repeated --key options in one vector, so the separator set
    // below is what tells New where one key ends.
    key->expected(2, 4)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->type_name(
        "POS COLOUR");
    key->inject_separator(); // the keys' words parted by ""
    a.create->add_flag("--unchecked", a.unchecked,
                       "Write keys that 'gradient check' refuses (out of order, a position "
                       "outside 0-301, a channel outside 0-255)");
    a.plot = gradient->add_subcommand(
        "plot", "Draw a gradient file's red, green and blue against position, the keys marked "
                "and the gradient's colours under them, as a PNG picture (321 x 306).");
    a.plot->add_option("file", a.file, "The gradient file")->required()->type_name("FILE.TG");
    a.plot->add_option("-o,--output", a.out,
                       "The picture to write, a name ending in .png, or - for standard output")
        ->required()
        ->type_name("FILE.png");
    AddGradientEditCommands(*gradient, a.edit);
    AddGradientIoCommands(*gradient, a.io);
    return gradient;
}

int RunGradient(const GradientArgs& a)
{
    int code;
    // code has no value until one of these calls answers true, which each does only after setting
    // it.
    if (RunGradientIo(a.io, code) || RunGradientEdit(a.edit, code))
        return code;
    if (a.show->parsed())
        return Show(a.file);
    if (a.check->parsed())
        return Check(a.file);
    if (a.plot->parsed())
        return Plot(a.file, a.out);
    // One subcommand is required and the others have been ruled out, so "new" is what remains.
    return New(a.out, a.keyWords, a.unchecked);
}

} // namespace sombril::app
