#include "app/gradientcmd.h"

#include <cstdio>
#include <memory>

#include "app/errors.h"
#include "app/numbers.h"
#include "app/outfile.h"
#include "gradient/gradientfile.h"
#include "gradient/keytable.h"

namespace sombril::app {

namespace {

// The lowest and highest positions and channel values a well-formed key
// has; 301 lets a key sit one pixel past the editor's right end.
const int32_t CHECK_POS_MAX = 301;
const int32_t CHECK_CHANNEL_MAX = 255;

// A refused file is bad input, whichever command reads it.
void Read(const std::string& path, KeyTable& keys)
{
    char err[512];
    if (!ReadGradientFile(path.c_str(), keys, err, sizeof err))
        throw BadInput(err);
}

int Show(const std::string& path)
{
    // A key table is 8 KB: on the heap, zero-filled.
    auto keys = std::make_unique<KeyTable>();
    Read(path, *keys);
    PrintKeys(*keys);
    return 0;
}

int Check(const std::string& path)
{
    auto keys = std::make_unique<KeyTable>();
    Read(path, *keys);
    int problems = 0;
    auto report = [&](int32_t i, const std::string& what) {
        std::printf("%s: key %d: %s\n", path.c_str(), i, what.c_str());
        ++problems;
    };
    for (int32_t i = 1; i <= keys->count; ++i) {
        const GradientKey& k = keys->slots[i];
        if (k.pos < 0 || k.pos > CHECK_POS_MAX)
            report(i, "position " + std::to_string(k.pos) + " is outside 0-" +
                          std::to_string(CHECK_POS_MAX));
        if (i > 1 && k.pos < keys->slots[i - 1].pos)
            report(i, "position " + std::to_string(k.pos) + " is before key " +
                          std::to_string(i - 1) + "'s position " +
                          std::to_string(keys->slots[i - 1].pos));
        const struct {
            const char* name;
            int32_t value;
        } channels[3] = {{"red", k.r}, {"green", k.g}, {"blue", k.b}};
        for (const auto& c : channels)
            if (c.value < 0 || c.value > CHECK_CHANNEL_MAX)
                report(i, std::string(c.name) + " " + std::to_string(c.value) +
                              " is outside 0-" + std::to_string(CHECK_CHANNEL_MAX));
    }
    return problems == 0 ? 0 : EXIT_WORK_FAILED;
}

int New(const std::string& out, const std::vector<std::string>& words)
{
    auto keys = std::make_unique<KeyTable>();
    if (words.empty()) {
        keys->ResetKeys();
    } else {
        const size_t n = words.size() / 4;
        if (n > static_cast<size_t>(GRADIENT_MAX_KEYS))
            throw BadInput("--key: " + std::to_string(n) +
                           " keys given, a gradient holds at most " +
                           std::to_string(GRADIENT_MAX_KEYS));
        for (size_t i = 0; i < n; ++i) {
            int32_t v[4];
            for (int c = 0; c < 4; ++c)
                if (!ParseInt32(words[4 * i + c], v[c]))
                    throw BadInput("--key " + std::to_string(i + 1) + ": '" + words[4 * i + c] +
                                   "' is not a whole number (32-bit)");
            keys->slots[i + 1] = GradientKey{v[0], v[1], v[2], v[3]};
        }
        keys->count = static_cast<int32_t>(n);
    }
    OutputFile file(out);
    WriteGradient(file, *keys);
    file.Commit();
    return 0;
}

} // namespace

void WriteGradient(OutputFile& out, const KeyTable& keys)
{
    unsigned char bytes[GRADIENT_FILE_MAX_SIZE];
    const size_t size = EncodeGradient(keys, bytes, sizeof bytes);
    if (size == 0)
        throw WorkFailed("cannot write " + out.Path() + ": key count " +
                         std::to_string(keys.count) + " is outside 0-" +
                         std::to_string(GRADIENT_MAX_KEYS));
    std::fwrite(bytes, 1, size, out.Stream());
}

void PrintKeys(const KeyTable& keys)
{
    std::printf("count %d\n", keys.count);
    for (int32_t i = 1; i <= keys.count; ++i) {
        const GradientKey& k = keys.slots[i];
        std::printf("key %d %d %d %d %d\n", i, k.pos, k.r, k.g, k.b);
    }
}

CLI::App* AddGradientCommand(CLI::App& tool, GradientArgs& a)
{
    CLI::App* gradient =
        tool.add_subcommand("gradient", "Show, check and make gradient files (*.TG), and import and export "
                     "gradients of other formats");
    gradient->require_subcommand(1);

    a.show = gradient->add_subcommand("show", "Print a gradient file: \"count N\", then "
                                              "\"key I POS R G B\" for each key");
    a.show->add_option("file", a.file, "The gradient file")->required()->type_name("FILE.TG");

    a.check = gradient->add_subcommand(
        "check", "Check a gradient file: exit 0 when every key is in order, its position in "
                 "0-301 and its channels in 0-255; else one line per problem and exit 1");
    a.check->add_option("file", a.file, "The gradient file")->required()->type_name("FILE.TG");

    a.create = gradient->add_subcommand(
        "new", "Write a gradient file of the given keys in the given order, or of the default "
               "gradient when none is given");
    a.create->add_option("-o,--output", a.out, "The gradient file to write")
        ->required()
        ->type_name("FILE.TG");
    a.create->add_option("--key", a.keyWords, "A key: position and red, green, blue (repeatable)")
        ->type_size(4)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name("POS R G B");
    AddGradientIoCommands(*gradient, a.io);
    return gradient;
}

int RunGradient(const GradientArgs& a)
{
    int code;
    if (RunGradientIo(a.io, code))
        return code;
    if (a.show->parsed())
        return Show(a.file);
    if (a.check->parsed())
        return Check(a.file);
    return New(a.out, a.keyWords);
}

} // namespace sombril::app
