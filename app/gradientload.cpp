#include "app/gradientload.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "app/errors.h"
#include "app/stdinput.h"
#include "files/boundedread.h"
#include "files/reader.h"
#include "formats/fit.h"
#include "gradient/gradientfile.h"
#include "sim/scene/scene.h"

namespace sombril::app {

namespace {

namespace fm = sombril::formats;

// A source larger than this is refused before it is read: the largest
// gradients published are a small fraction of it.
const size_t MAX_SOURCE_BYTES = size_t(64) << 20;

using files::ReadWhole;
using files::SizeText;

// An open file that closes itself, read under the shared lock that waits
// for the one writer to finish.
struct File {
    FILE* f;
    explicit File(const std::string& path) : f(files::OpenForReading(path.c_str())) {}
    ~File()
    {
        if (f)
            std::fclose(f);
    }
};

// The first `most` bytes of the file, or all of it when it is shorter.
std::string Head(File& file, const std::string& path, size_t most)
{
    std::string bytes(most, '\0');
    errno = 0;
    const size_t n = std::fread(&bytes[0], 1, most, file.f);
    if (std::ferror(file.f))
        throw BadInput(path + ": cannot read: " + std::strerror(errno));
    bytes.resize(n);
    return bytes;
}

// The head and the rest of the file, at most MAX_SOURCE_BYTES in all.
std::string More(File& file, const std::string& path, const std::string& head)
{
    std::string rest;
    bool tooLong = false;
    if (!ReadWhole(file.f, MAX_SOURCE_BYTES - head.size(), rest, tooLong)) {
        if (tooLong)
            throw BadInput(path + ": larger than " + SizeText(MAX_SOURCE_BYTES) +
                           ", more than any gradient needs");
        throw BadInput(path + ": cannot read: " + std::strerror(errno));
    }
    return head + rest;
}

// The format a file is of: its extension's, else the one its first bytes
// look like; null for none.
const fm::Format* FormatOf(const std::string& path, const std::string& head)
{
    if (const fm::Format* f = fm::FormatOfExtension(path))
        return f;
    for (const fm::Format* f : fm::Formats())
        if (f->recognised(head))
            return f;
    return nullptr;
}

// What a file that is no gradient file holds, from its first bytes, and what
// reads it; empty when it looks like nothing the tool knows.
std::string KindOf(const std::string& head)
{
    static const unsigned char PNG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (head.size() >= 8 && std::memcmp(head.data(), PNG, 8) == 0)
        return "a PNG picture, not a gradient file; the tool writes pictures but reads none";
    if (sim::scene::IsSceneStart(reinterpret_cast<const uint8_t*>(head.data()), head.size()))
        return "a scene file, not a gradient file; --scene reads it";
    for (const fm::Format* f : fm::Formats())
        if (f->recognised(head))
            return std::string("a ") + f->name + " gradient (" + f->what +
                   "), not a gradient file; sombril gradient import reads it";
    return std::string();
}

// The table of keys through the gradient file's own reader, as if read
// from a file: the same checks and the same state after.
void TakeKeys(const std::vector<GradientKey>& keys, const std::string& path, KeyTable& table)
{
    auto made = std::make_unique<KeyTable>();
    made->count = static_cast<int32_t>(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        made->slots[i + 1] = keys[i];
    unsigned char bytes[GRADIENT_FILE_MAX_SIZE];
    const size_t size = EncodeGradient(*made, bytes, sizeof bytes);
    char err[512];
    if (size == 0 || !ParseGradientBytes(bytes, size, table, path.c_str(), err, sizeof err))
        throw WorkFailed(path + ": the fitted keys do not make a gradient file");
}

} // namespace

void RethrowAsToolFailure(const std::string& name)
{
    try {
        throw;
    } catch (const fm::FormatError& e) {
        throw BadInput(e.what());
    } catch (const fm::FormatUnavailable& e) {
        throw WorkFailed(e.what());
    } catch (const std::bad_alloc&) {
        throw BadInput(name + ": there is not enough memory to read it");
    }
}

std::string ReadSource(const std::string& path)
{
    if (path == "-")
        return ReadStandardInput(MAX_SOURCE_BYTES, "any gradient");
    File file(path);
    if (!file.f)
        throw BadInput("cannot read " + path + ": " + std::strerror(errno));
    std::string bytes;
    bool tooLong = false;
    const bool read = ReadWhole(file.f, MAX_SOURCE_BYTES, bytes, tooLong);
    const int err = errno;
    if (tooLong)
        throw BadInput(path + ": larger than " + SizeText(MAX_SOURCE_BYTES) +
                       ", more than any gradient needs");
    if (!read)
        throw BadInput("cannot read " + path + ": " + std::strerror(err));
    return bytes;
}

void PrintNotes(const std::string& command, const std::string& file,
                const std::vector<std::string>& notes)
{
    for (const std::string& note : notes)
        std::fprintf(stderr, "sombril: %s: %s: note: %s\n", command.c_str(), file.c_str(),
                     note.c_str());
}

std::string KindOfBytes(const std::string& head)
{
    return KindOf(head);
}

std::string KindOfFile(const std::string& path)
{
    File file(path);
    if (!file.f)
        return std::string();
    std::string head;
    bool tooLong = false;
    ReadWhole(file.f, 4096, head, tooLong);
    return KindOf(head);
}

void LoadGradientOption(const std::string& given, KeyTable& keys, const std::string& command)
{
    // Standard input is read whole at once; a file, its head first.
    const bool standardInput = given == "-";
    const std::string path = InputName(given);
    File file(standardInput ? std::string() : given);
    std::string whole;
    if (standardInput)
        whole = ReadStandardInput(MAX_SOURCE_BYTES, "any gradient");
    else if (!file.f)
        throw BadInput(path + ": cannot open: " + std::strerror(errno));
    // A gradient file first, as Load Gradient reads it: what lies past the
    // largest file is ignored.
    const std::string head = standardInput ? whole.substr(0, GRADIENT_FILE_MAX_SIZE)
                                           : Head(file, path, GRADIENT_FILE_MAX_SIZE);
    char err[512];
    if (ParseGradientBytes(reinterpret_cast<const unsigned char*>(head.data()), head.size(), keys,
                           path.c_str(), err, sizeof err))
        return;
    const fm::Format* format = FormatOf(standardInput ? std::string() : path, head);
    if (!format) {
        const std::string kind = KindOf(head);
        throw BadInput(kind.empty() ? std::string(err) : path + ": " + kind);
    }
    if (format->readable && !*format->readable)
        throw WorkFailed(path + ": " + format->name + " cannot be read by this build");
    const std::string text = standardInput ? whole : More(file, path, head);
    try {
        if (format->readKeys) {
            TakeKeys(format->readKeys(text, path), path, keys);
            return;
        }
        const fm::Source src = format->read(text, path, fm::ReadOptions{});
        PrintNotes(command, path, src.notes);
        const fm::FitResult fit = fm::FitKeys(src, fm::DEFAULT_TOLERANCE);
        if (!fit.measurable)
            throw WorkFailed(path + ": " + fm::UnmeasurableReason(fit));
        std::fprintf(stderr, "sombril: %s: %s: note: imported as %s: keys %zu, max error %.2f%s\n",
                     command.c_str(), path.c_str(), format->name, fit.keys.size(), fit.maxError,
                     fit.met ? "" : " (no table of at most 499 keys meets 2; the closest)");
        TakeKeys(fit.keys, path, keys);
    } catch (...) {
        RethrowAsToolFailure(path);
    }
}

} // namespace sombril::app
