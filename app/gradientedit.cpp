/*
 * Makes one gradient file from another by mirroring it or by fitting fewer keys to it. The three
 * commands share a path: check the arguments, load through Table, work on a plain vector of keys,
 * and hand that to Write, which puts them back in a KeyTable. Simplify and Resample first turn the
 * keys into a Source of stops, so that the fit works on the same kind of data an import uses.
 * Since the input is read and checked before Write opens the output, a refused table leaves
 * nothing written.
 */
#include "app/gradientedit.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/errors.h"
#include "app/gradientkeys.h"
#include "app/options.h"
#include "app/outfile.h"
#include "app/samefile.h"
#include "formats/fit.h"
#include "formats/source.h"
#include "formats/table.h"
#include "gradient/gradientfile.h"

namespace sombril::app {

namespace {

namespace fm = sombril::formats;

// The table read, refused unless `gradient check` passes it and its keys
// lie in 0-300 (301 has no mirror, nor a stop in 0-1).
std::unique_ptr<KeyTable> Table(const std::string& path, const std::string& command)
{
    // Problems lets 301 pass, so the loop looks for it separately, and only while nothing else was
    // found, as just the first problem is told. An empty table has no key to complain of and needs
    // its own test; the fit and the mirror can therefore count on at least one key.
    auto keys = std::make_unique<KeyTable>();
    ReadKeys(path, *keys);
    std::vector<std::string> problems = Problems(*keys);
    for (int32_t i = 1; i <= keys->count && problems.empty(); ++i)
        if (keys->slots[i].pos > 300)
            problems.push_back("key " + std::to_string(i) + ": position " +
                               std::to_string(keys->slots[i].pos) + " is beyond 300");
    if (keys->count == 0)
        problems.push_back("no keys");
    if (!problems.empty())
        throw BadInput(path + ": " + problems.front() + "; " + command +
                       " takes a table of keys in order within 0-300 and 0-255");
    return keys;
}

// Vector index 0 goes to slot 1, as the table counts its keys from 1. The slots are filled before
// WriteGradient looks at the count, so callers must pass no more than GRADIENT_MAX_KEYS keys.
void Write(const std::string& path, const std::vector<GradientKey>& keys)
{
    auto table = std::make_unique<KeyTable>();
    table->count = static_cast<int32_t>(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        table->slots[i + 1] = keys[i];
    OutputFile out(path);
    WriteGradient(out, *table);
    out.Commit();
}

// Turning the list round and then mirroring each position keeps the order rising: 0, 100, 300
// becomes 300, 100, 0 and then 0, 200, 300. Two keys at the same position swap places, so a jump
// in colour also runs the other way. Table has limited positions to 0-300, so the results stay in
// that range.
int Reverse(const GradientEditArgs& a)
{
    CheckOutputs({{"FILE", a.file}}, {{"-o", a.out}}, {});
    const std::unique_ptr<KeyTable> table = Table(a.file, "gradient reverse");
    std::vector<GradientKey> keys = fm::KeysOf(*table);
    std::reverse(keys.begin(), keys.end());
    for (GradientKey& k : keys)
        k.pos = 300 - k.pos;
    Write(a.out, keys);
    return 0;
}

// The table as an import of its export would read it: a stop per key.
fm::Source SourceOf(const std::vector<GradientKey>& keys)
{
    // Positions and channels are scaled to 0-1 in floating point: position 150 gives 0.5 and
    // channel 255 gives 1.0. The names run parallel to the stops and count from 1, as the key
    // listing does.
    std::vector<fm::Stop> stops;
    std::vector<std::string> names;
    for (size_t i = 0; i < keys.size(); ++i) {
        const GradientKey& k = keys[i];
        stops.push_back({k.pos / 300.0, {k.r / 255.0, k.g / 255.0, k.b / 255.0}});
        names.push_back("key " + std::to_string(i + 1));
    }
    return fm::FromStops(stops, names);
}

// "keys N, max error X" on standard error, as import tells its fit.
void Tell(const char* command, const fm::FitResult& fit)
{
    std::fprintf(stderr, "sombril: gradient %s: keys %zu, max error %.2f\n", command,
                 fit.keys.size(), fit.maxError);
}

// Writes the fitted table only if it is shorter than the one read. The exit status depends on the
// error of the table written, not on whether any key was saved.
int Simplify(const GradientEditArgs& a)
{
    CheckOutputs({{"FILE", a.file}}, {{"-o", a.out}}, {});
    // Written as a negated comparison so that NaN is refused along with negative numbers.
    if (!(a.tolerance >= 0.0))
        throw BadInput("--tolerance: the error allowed is a number of 0 or more");
    const std::unique_ptr<KeyTable> table = Table(a.file, "gradient simplify");
    const std::vector<GradientKey> keys = fm::KeysOf(*table);
    const fm::Source source = SourceOf(keys);
    fm::FitResult fit = fm::FitKeys(source, a.tolerance);
    // A tolerance below the table's own error (its 8-bit colours and the
    // map's truncation) could be met more closely with more keys: the
    // table stays as it was instead, never longer.
    const bool kept = fit.keys.size() >= keys.size();
    // A fit with as many keys also gives way to the original: for a table of 5 keys, a fit of 5 is
    // dropped and a fit of 3 is used. The error and met are worked out anew because the fit's
    // values belonged to the dropped keys; the original may still meet the tolerance and give exit
    // 0.
    if (kept) {
        fit.keys = keys;
        fit.maxError = fm::MaxError(source, keys);
        fit.met = fit.maxError <= a.tolerance;
    }
    // Written before met is looked at, so the output exists even when the exit status reports
    // failure.
    Write(a.out, fit.keys);
    Tell("simplify", fit);
    if (fit.met)
        return 0;
    std::fprintf(stderr,
                 "sombril: gradient simplify: %s: no table of fewer keys stays within %g; "
                 "wrote the table as it was, max error %.2f\n",
                 a.file.c_str(), a.tolerance, fit.maxError);
    return EXIT_WORK_FAILED;
}

int Resample(const GradientEditArgs& a)
{
    CheckOutputs({{"FILE", a.file}}, {{"-o", a.out}}, {});
    // A missing --keys counts as 0, which the range test refuses. The test comes before the file
    // is read.
    const int32_t most = a.keysOption.value_or(0);
    if (most < 1 || most > GRADIENT_MAX_KEYS)
        throw BadInput("--keys: " + std::to_string(most) + " is outside 1-" +
                       std::to_string(GRADIENT_MAX_KEYS));
    const std::unique_ptr<KeyTable> table = Table(a.file, "gradient resample");
    const fm::FitResult fit = fm::FitKeysAtMost(SourceOf(fm::KeysOf(*table)), most);
    Write(a.out, fit.keys);
    Tell("resample", fit);
    // There is no tolerance to miss here, so a large error is told on standard error but does not
    // change the exit status.
    return 0;
}

} // namespace

// The commands bind the same a.file and a.out, since only one of them runs in a call. An option
// left out keeps the value that GradientEditArgs starts with, so --tolerance stays at 2.
void AddGradientEditCommands(CLI::App& gradient, GradientEditArgs& a)
{
    a.reverse = gradient.add_subcommand(
        "reverse", "Write a gradient file's gradient the other way round: each key at 300 - "
                   "its position, the keys in rising order.");
    a.simplify = gradient.add_subcommand(
        "simplify", "Write a gradient file of the fewest keys whose colours stay within "
                    "--tolerance of a table's (CIELAB 1976 difference), fitted as an import "
                    "fits; tells \"keys N, max error X\" on standard error. Never more keys "
                    "than the table has: when no shorter table meets the tolerance, the table "
                    "is written as it was and the exit status is 1.");
    for (CLI::App* c : {a.reverse, a.simplify}) {
        c->add_option("file", a.file, "The gradient file read, or - for standard input")
            ->required()
            ->type_name("FILE.TG");
        c->add_option("-o,--output", a.out, "The gradient file to write, or - for standard output")
            ->required()
            ->type_name("OUT.TG");
    }
    a.simplify->add_option("--tolerance", a.tolerance,
                           "The largest colour difference allowed, default 2")
        ->type_name("E");

    a.resample = gradient.add_subcommand(
        "resample", "Write a gradient file of at most N keys whose colours stay closest to a "
                    "table's (the least CIELAB 1976 difference of any such table the fit "
                    "makes); tells \"keys N, max error X\" on standard error.");
    a.resample->add_option("file", a.file, "The gradient file read, or - for standard input")
        ->required()
        ->type_name("FILE.TG");
    a.resample->add_option("-o,--output", a.out,
                           "The gradient file to write, or - for standard output")
        ->required()
        ->type_name("OUT.TG");
    AddIntOption(*a.resample, "--keys", a.keysOption, "The most keys, 1-499")->required()->type_name("N");
}

// The null tests let this be called on arguments whose commands were never added: it then answers
// false. On false, code is left untouched, so the caller may read it only after true.
bool RunGradientEdit(const GradientEditArgs& a, int& code)
{
    if (a.reverse && a.reverse->parsed()) {
        code = Reverse(a);
        return true;
    }
    if (a.simplify && a.simplify->parsed()) {
        code = Simplify(a);
        return true;
    }
    if (a.resample && a.resample->parsed()) {
        code = Resample(a);
        return true;
    }
    return false;
}

} // namespace sombril::app
