/*
 * Converts gradients between other formats and the map's key table, and lists the formats known. A
 * format entry found by name or extension drives the work: its function pointers and flags decide
 * which options are allowed, whether keys are read directly or fitted to stops, and whether a
 * table must pass a check before export. Import and Export build the table's or text's bytes in
 * memory before opening the output, so a failed read or conversion writes nothing. Messages go to
 * standard error, because standard output may carry the result itself.
 */
#include "app/gradientio.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/errors.h"
#include "app/gradientstrip.h"
#include "app/outfile.h"
#include "app/pngname.h"
#include "app/stdinput.h"
#include "app/samefile.h"
#include "app/gradientkeys.h"
#include "app/gradientload.h"
#include "formats/fit.h"
#include "formats/format.h"
#include "formats/table.h"
#include "formats/words.h"
#include "gradient/gradientfile.h"

namespace sombril::app {

namespace {

namespace fm = sombril::formats;

// The file's name without folder and extension, as the gradient's name.
std::string Stem(const std::string& path)
{
    // Both kinds of slash end a folder, whatever the platform. Only the last extension goes, and a
    // dot in first place is kept: "maps/sea.old.TG" gives "sea.old", while ".TG" stays ".TG".
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

// A format named by the user wins over the extension, which is looked at only when given is empty.
// Import passes the path it reads and Export the path it writes, so each goes by the file that is
// in the foreign format.
const fm::Format& FormatOf(const std::string& given, const std::string& path, const char* option)
{
    if (given.empty()) {
        if (const fm::Format* f = fm::FormatOfExtension(path))
            return *f;
        throw BadInput("cannot tell the format of " + path + " from its extension; give " +
                       option + " (" + fm::FormatNames(" or ") + ")");
    }
    if (const fm::Format* f = fm::FindFormat(given))
        return *f;
    throw BadInput("--format " + given + ": not one of " + fm::FormatNames(" and "));
}

// The size is passed along, so zero bytes within a binary table are written like any others.
void WriteOutput(const std::string& path, const std::string& bytes)
{
    OutputFile out(path);
    std::fwrite(bytes.data(), 1, bytes.size(), out.Stream());
    out.Commit();
}

// The gradient file, and the picture of --compare: both or neither (the
// table waits for the picture).
template <class Picture>
void WriteOutputs(const GradientIoArgs& a, const std::string& table, Picture picture)
{
    // picture is a callable, not a finished picture, so without --compare the drawing is never
    // done.
    if (a.compare.empty()) {
        WriteOutput(a.out, table);
        return;
    }
    OutputFile out(a.out);
    std::fwrite(table.data(), 1, table.size(), out.Stream());
    OutputFile png(a.compare);
    // Both files are filled before either is committed: if drawing or writing the picture throws,
    // CommitAll is not reached and the table is not committed alone.
    WritePng(png, picture());
    CommitAll({&out, &png});
}

// Letters, digits, "-" and "_", starting with a letter: a name SVG and the
// segment format both take.
std::string SafeName(const std::string& stem)
{
    // "my map" becomes "my_map", "3 reds" becomes "gradient_3_reds" and an empty stem becomes
    // "gradient". The cast matters because isalnum and isalpha are undefined for negative char
    // values, which bytes above 127 can be.
    std::string name;
    for (char c : stem)
        name += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0])))
        name = "gradient" + (name.empty() ? std::string() : "_" + name);
    return name;
}

// Gives the gradient file's bytes as a string sized from the key count, so they are complete
// before WriteOutputs opens anything. As in the slots elsewhere, keys start at 1, and the caller
// must keep their number within GRADIENT_MAX_KEYS.
std::string Encoded(const std::vector<GradientKey>& keys)
{
    auto table = std::make_unique<KeyTable>();
    table->count = static_cast<int32_t>(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        table->slots[i + 1] = keys[i];
    std::string bytes(GradientFileSize(table->count), '\0');
    EncodeGradient(*table, reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size());
    return bytes;
}

// Checks the options against the format, reads the source, and then takes one of three ways to the
// keys: read directly, one per stop, or fitted. Each way ends in WriteOutputs and a summary line.
int Import(const GradientIoArgs& a)
{
    // The summary goes to standard error, so standard output is free for the
    // table (-o -).
    CheckOutputs({{"SOURCE", a.source}}, {{"-o", a.out}, {"--compare", a.compare}}, {});
    if (!a.compare.empty())
        CheckPngName("--compare", a.compare);
    const fm::Format& format = FormatOf(a.format, a.source, "--format");
    // The format has to be known first, as it says whether an id means anything to it.
    if (!a.id.empty() && !format.takesId)
        throw BadInput("--id: only SVG files name their gradients");
    if (a.layer != 0 && !format.takesLayer)
        throw BadInput("--layer: only style sheets hold several unnamed gradients");
    if (a.layer < 0)
        throw BadInput("--layer: the layers are counted from 1");
    // The negation also catches NaN, which would pass a plain test for less than 0.
    if (!(a.tolerance >= 0.0))
        throw BadInput("--tolerance: the error allowed is a number of 0 or more");
    const std::string name = InputName(a.source);
    try {
        const std::string text = ReadSource(a.source);
        // A format with readKeys already holds the map's own keys, so nothing is fitted or
        // measured: --tolerance and --exact play no part, and the summary has no error to tell.
        if (format.readKeys) {
            const std::vector<GradientKey> keys = format.readKeys(text, name);
            WriteOutputs(a, Encoded(keys), [&] { return CompareStrip(keys); });
            std::fprintf(stderr, "sombril: gradient import: keys %zu\n", keys.size());
            return 0;
        }
        const fm::Source src =
            format.read(text, name, fm::ReadOptions{a.id, a.layer == 0 ? 1 : a.layer});
        // The reader's notes are printed before the fit, so they are seen even if the fit then
        // fails.
        PrintNotes("gradient import", name, src.notes);
        fm::FitResult fit;
        // With --exact the error is measured for the summary only: met is set to true, so even a
        // large one gives exit 0.
        if (a.exact) {
            fit.keys = fm::ExactKeys(src, name);
            fit.maxError = fm::MaxError(src, fit.keys);
            fit.met = true;
        } else {
            fit = fm::FitKeys(src, a.tolerance);
            // Thrown before WriteOutputs, so a source whose error cannot be measured leaves no
            // file behind.
            if (!fit.measurable)
                throw WorkFailed(name + ": " + fm::UnmeasurableReason(fit));
        }
        WriteOutputs(a, Encoded(fit.keys), [&] { return CompareStrip(src, fit.keys); });
        // The summary and the notes go to standard error: standard output
        // may be the gradient file itself.
        std::fprintf(stderr, "sombril: gradient import: keys %zu, max error %.2f\n", fit.keys.size(),
                     fit.maxError);
        // The files are already committed at this point. A missed tolerance changes the message
        // and the exit status but does not take the closest table back.
        if (fit.met)
            return 0;
        std::fprintf(stderr,
                     "sombril: gradient import: %s: no table of at most %d keys stays within %g; wrote the "
                     "closest, max error %.2f\n",
                     name.c_str(), GRADIENT_MAX_KEYS, a.tolerance, fit.maxError);
        return EXIT_WORK_FAILED;
    } catch (...) {
        // Takes whatever was thrown above, the WorkFailed included, and has to leave by an
        // exception itself, as no return value follows.
        RethrowAsToolFailure(name);
    }
}

// Reads a table, checks it where the format asks for that, and writes the text in one piece. The
// table is not held to the rules of "gradient check" unless the format needs it.
int Export(const GradientIoArgs& a)
{
    CheckOutputs({{"FILE", a.source}}, {{"-o", a.out}}, {});
    const fm::Format& format = FormatOf(a.format, a.out, "--format");
    auto table = std::make_unique<KeyTable>();
    ReadKeys(a.source, *table);
    const std::vector<GradientKey> keys = fm::KeysOf(*table);
    // A format that keeps any table can hold keys out of order or out of range, so it skips the
    // check. For the others a FormatError becomes BadInput, as the fault lies in the file given.
    if (!format.keepsAnyTable) {
        try {
            fm::CheckExportable(keys, InputName(a.source));
        } catch (const fm::FormatError& e) {
            throw BadInput(e.what());
        }
    }
    // Standard input has no file name to borrow, so "-" gives "gradient"; "maps/my map.TG" gives
    // "my_map".
    const std::string bytes =
        format.write(keys, SafeName(a.source == "-" ? "gradient" : Stem(a.source)));
    WriteOutput(a.out, bytes);
    return 0;
}

} // namespace

namespace {

// The extensions of every format that reads, ".ggr .svg ...".
std::string Extensions()
{
    // Extensions are stored without their dot, and null entries in a format's list are skipped.
    std::string out;
    for (const fm::Format* f : fm::Formats())
        for (const char* e : f->extensions)
            if (e)
                out += (out.empty() ? "." : " .") + std::string(e);
    return out;
}

// The names of the formats whose writers take only tables in order.
std::string StopFormats()
{
    // Uses the same flag that Export tests before CheckExportable, so the help text names just the
    // formats that are checked.
    std::string out;
    for (const fm::Format* f : fm::Formats())
        if (!f->keepsAnyTable)
            out += (out.empty() ? "" : ", ") + std::string(f->name);
    return out;
}

// Prints one line per format with tabs between the four columns; several extensions share a
// column, parted by commas, so the number of columns stays the same.
int List()
{
    for (const fm::Format* f : fm::Formats()) {
        std::string ext;
        for (const char* e : f->extensions)
            if (e)
                ext += (ext.empty() ? "." : ",.") + std::string(e);
        std::printf("%s\t%s\t%s\t%s\n", f->name, ext.c_str(), fm::Abilities(*f).c_str(),
                    f->what);
    }
    return 0;
}

} // namespace

// The format names and extensions in the help come from the format table, so a format added there
// appears here unaided. Import and export share source, out and format; a format left empty tells
// FormatOf to use the extension.
void AddGradientIoCommands(CLI::App& gradient, GradientIoArgs& a)
{
    const std::string names = fm::FormatNames(", ");
    a.import = gradient.add_subcommand(
        "import", "Make a gradient file of a gradient of another format (" + names +
                      "): the fewest keys whose colours stay within --tolerance of it (CIELAB "
                      "difference), or every stop a key with --exact. Prints \"keys N, max "
                      "error X\" and the reader's notes on standard error; exit 1 when no "
                      "table meets the tolerance (the closest is written), or when jumps fill "
                      "more than a tenth of the measure (nothing is written)");
    a.import->add_option("source", a.source, "The gradient read")->required()->type_name("SOURCE");
    a.import->add_option("-o,--output", a.out, "The gradient file to write")
        ->required()
        ->type_name("OUT.TG");
    a.import->add_option("--format", a.format,
                         fm::FormatNames(" or ") + " (default: from SOURCE's extension, " +
                             Extensions() + ")")
        ->type_name("F");
    a.import->add_option("--id", a.id, "SVG: the id of the gradient taken (default: the first)")
        ->type_name("ID");
    a.import->add_option("--layer", a.layer,
                         "CSS: which of the text's gradients, counted from 1 in the order they "
                         "appear (a background's layers); default 1, with a note when there "
                         "are more")
        ->type_name("N");
    a.import->add_option("--tolerance", a.tolerance,
                         "The largest colour difference allowed (CIELAB 1976), default 2")
        ->type_name("E");
    a.import->add_option("--compare", a.compare,
                         "Also write a picture (301 x 82): the source's colours above the "
                         "map's, and under them their colour difference, 0.1 a row up to 4 "
                         "(the text form: the map in both)")
        ->type_name("FILE.png");
    a.import->add_flag("--exact", a.exact,
                       "Every stop a key (position rounded to 0-300, colour to 8 bits); "
                       "refused for a gradient not piecewise linear in RGB");

    a.exportCmd = gradient.add_subcommand(
        "export", "Write a gradient file's keys as a gradient of another format: one stop per "
                  "key at POS/300 (" + StopFormats() + "; keys in order), or the lossless text "
                  "form \"POS R G B\" per line");
    a.exportCmd->add_option("file", a.source, "The gradient file")
        ->required()
        ->type_name("FILE.TG");
    a.exportCmd->add_option("-o,--output", a.out, "The file to write")->required()->type_name("OUT");
    a.exportCmd->add_option("--format", a.format,
                            fm::FormatNames(" or ") + " (default: from OUT's extension)")
        ->type_name("F");

    a.list = gradient.add_subcommand(
        "formats", "List the formats that import and export take, one a line, tab-separated: "
                   "the name that --format takes, the extensions, what this build does with it "
                   "(read, write, exact: every stop a key) and what it holds");
}

// Sets code only when it answers true. A null pointer means the command was never added and counts
// as not given.
bool RunGradientIo(const GradientIoArgs& a, int& code)
{
    if (a.import && a.import->parsed()) {
        code = Import(a);
        return true;
    }
    if (a.exportCmd && a.exportCmd->parsed()) {
        code = Export(a);
        return true;
    }
    if (a.list && a.list->parsed()) {
        code = List();
        return true;
    }
    return false;
}

} // namespace sombril::app
