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
#include "app/gradientkeys.h"
#include "app/pngname.h"
#include "app/stdinput.h"
#include "app/samefile.h"
#include "formats/cpt.h"
#include "formats/css.h"
#include "formats/fit.h"
#include "formats/ggr.h"
#include "formats/svg.h"
#include "formats/table.h"
#include "formats/text.h"
#include "formats/textform.h"
#include "gradient/gradientfile.h"

namespace sombril::app {

namespace {

namespace fm = sombril::formats;

const char* const FORMATS[] = {"ggr", "svg", "css", "cpt", "text"};

// A source larger than this is refused before it is read: the largest
// gradients published are a small fraction of it.
const long MAX_SOURCE_BYTES = 64L << 20;

std::string Extension(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return fm::Lower(path.substr(dot + 1));
}

// The file's name without folder and extension, as the gradient's name.
std::string Stem(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

std::string FormatOf(const std::string& given, const std::string& path, const char* option)
{
    std::string f = given;
    if (f.empty()) {
        f = Extension(path);
        if (f == "txt")
            f = "text";
    }
    for (const char* known : FORMATS)
        if (f == known)
            return f;
    if (given.empty())
        throw BadInput("cannot tell the format of " + path + " from its extension; give " +
                       option + " (ggr, svg, css, cpt or text)");
    throw BadInput("--format " + given + ": not one of ggr, svg, css, cpt and text");
}

std::string ReadSource(const std::string& path)
{
    if (path == "-")
        return ReadStandardInput(static_cast<size_t>(MAX_SOURCE_BYTES), "any gradient");
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        throw BadInput("cannot read " + path + ": " + std::strerror(errno));
    std::string bytes;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes.append(buffer, n);
        if (bytes.size() > static_cast<size_t>(MAX_SOURCE_BYTES)) {
            std::fclose(f);
            throw BadInput(path + ": larger than " + std::to_string(MAX_SOURCE_BYTES >> 20) +
                           " MB, more than any gradient needs");
        }
    }
    const bool failed = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    if (failed)
        throw BadInput("cannot read " + path + ": " + std::strerror(err));
    return bytes;
}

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
    if (a.compare.empty()) {
        WriteOutput(a.out, table);
        return;
    }
    OutputFile out(a.out);
    std::fwrite(table.data(), 1, table.size(), out.Stream());
    OutputFile png(a.compare);
    WritePng(png, picture());
    CommitAll({&out, &png});
}

// Letters, digits, "-" and "_", starting with a letter: a name SVG and the
// segment format both take.
std::string SafeName(const std::string& stem)
{
    std::string name;
    for (char c : stem)
        name += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0])))
        name = "gradient" + (name.empty() ? std::string() : "_" + name);
    return name;
}

fm::Source ReadFormat(const std::string& format, const std::string& text,
                      const std::string& path, const std::string& id)
{
    if (format == "ggr")
        return fm::ReadGgr(text, path);
    if (format == "css")
        return fm::ReadCss(text, path);
    if (format == "cpt")
        return fm::ReadCpt(text, path);
    return fm::ReadSvg(text, path, id);
}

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

int Import(const GradientIoArgs& a)
{
    CheckOutputs({{"SOURCE", a.source}},
                 {{"the summary", "-"}, {"-o", a.out}, {"--compare", a.compare}}, {});
    if (!a.compare.empty())
        CheckPngName("--compare", a.compare);
    const std::string format = FormatOf(a.format, a.source, "--format");
    if (!a.id.empty() && format != "svg")
        throw BadInput("--id: only SVG files name their gradients");
    if (!(a.tolerance >= 0.0))
        throw BadInput("--tolerance: the error allowed is a number of 0 or more");
    const std::string text = ReadSource(a.source);
    const std::string name = InputName(a.source);
    try {
        if (format == "text") {
            const std::vector<GradientKey> keys = fm::ReadText(text, name);
            WriteOutputs(a, Encoded(keys), [&] { return CompareStrip(keys); });
            std::printf("keys %zu\n", keys.size());
            return 0;
        }
        const fm::Source src = ReadFormat(format, text, name, a.id);
        for (const std::string& note : src.notes)
            std::fprintf(stderr, "sombril: gradient import: %s: note: %s\n", name.c_str(), note.c_str());
        fm::FitResult fit;
        if (a.exact) {
            fit.keys = fm::ExactKeys(src, name);
            fit.maxError = fm::MaxError(src, fit.keys);
            fit.met = true;
        } else {
            fit = fm::FitKeys(src, a.tolerance);
        }
        WriteOutputs(a, Encoded(fit.keys), [&] { return CompareStrip(src, fit.keys); });
        std::printf("keys %zu, max error %.2f\n", fit.keys.size(), fit.maxError);
        if (fit.met)
            return 0;
        std::fprintf(stderr,
                     "sombril: gradient import: %s: no table of at most %d keys stays within %g; wrote the "
                     "closest, max error %.2f\n",
                     name.c_str(), GRADIENT_MAX_KEYS, a.tolerance, fit.maxError);
        return EXIT_WORK_FAILED;
    } catch (const fm::FormatError& e) {
        throw BadInput(e.what());
    } catch (const fm::FormatUnavailable& e) {
        throw WorkFailed(e.what());
    }
}

int Export(const GradientIoArgs& a)
{
    CheckOutputs({{"FILE", a.source}}, {{"-o", a.out}}, {});
    const std::string format = FormatOf(a.format, a.out, "--format");
    auto table = std::make_unique<KeyTable>();
    ReadKeys(a.source, *table);
    const std::vector<GradientKey> keys = fm::KeysOf(*table);
    std::string bytes;
    if (format == "text") {
        bytes = fm::WriteText(keys);
    } else {
        try {
            fm::CheckExportable(keys, InputName(a.source));
        } catch (const fm::FormatError& e) {
            throw BadInput(e.what());
        }
        const std::string name = SafeName(a.source == "-" ? "gradient" : Stem(a.source));
        if (format == "ggr")
            bytes = fm::WriteGgr(keys, name);
        else if (format == "svg")
            bytes = fm::WriteSvg(keys, name);
        else if (format == "css")
            bytes = fm::WriteCss(keys);
        else
            bytes = fm::WriteCpt(keys);
    }
    WriteOutput(a.out, bytes);
    return 0;
}

} // namespace

void AddGradientIoCommands(CLI::App& gradient, GradientIoArgs& a)
{
    a.import = gradient.add_subcommand(
        "import", "Make a gradient file of a gradient of another format (ggr, svg, css, cpt, "
                  "text): the fewest keys whose colours stay within --tolerance of it (CIELAB "
                  "difference), or every stop a key with --exact. Prints \"keys N, max error "
                  "X\"; exit 1 when no table meets the tolerance (the closest is written)");
    a.import->add_option("source", a.source, "The gradient read")->required()->type_name("SOURCE");
    a.import->add_option("-o,--output", a.out, "The gradient file to write")
        ->required()
        ->type_name("OUT.TG");
    a.import->add_option("--format", a.format,
                         "ggr, svg, css, cpt or text (default: from SOURCE's extension; .txt "
                         "is text)")
        ->type_name("F");
    a.import->add_option("--id", a.id, "SVG: the id of the gradient taken (default: the first)")
        ->type_name("ID");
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
                  "key at POS/300 (ggr, svg, css, cpt; keys in order), or the lossless text "
                  "form \"POS R G B\" per line");
    a.exportCmd->add_option("file", a.source, "The gradient file")
        ->required()
        ->type_name("FILE.TG");
    a.exportCmd->add_option("-o,--output", a.out, "The file to write")->required()->type_name("OUT");
    a.exportCmd->add_option("--format", a.format,
                            "ggr, svg, css, cpt or text (default: from OUT's extension)")
        ->type_name("F");
}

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
    return false;
}

} // namespace sombril::app
