// The measure of the checks against the formats' own programs
// (scripts/check-peers.py): a source read by its format's reader, the
// table imported from it, and the colours the peer gives at points t.
//
//   peer_measure SOURCE TABLE.TG SAMPLES E [--id ID] [--layer N]
//
// SAMPLES holds one "t r g b slack" a line, channels 0-1, slack what the
// peer's output can be off by in each channel (its 8-bit steps, the digits
// it prints). Each sample's CIELAB difference from the map holding the
// table, left out within 1/300 of a jump of the source as the fit's measure
// leaves it out, must be within E (or the table's own error against the
// source, where that is larger: a source no table meets) plus the most that
// slack moves the peer's colour. Prints "table D, reading R over N samples
// (K left out)", R the largest difference between the reader's colours and
// the peer's, and exits 1 when a sample is beyond.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "formats/fit.h"
#include "formats/format.h"
#include "gradient/gradientfile.h"
#include "gradient/keytable.h"

namespace fm = sombril::formats;

namespace {

std::string Slurp(const char* path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The most slack in each channel moves a colour, in CIELAB: the corners of
// the box around it.
double SlackOf(const fm::Rgb& c, double slack)
{
    if (slack <= 0.0)
        return 0.0;
    const fm::Lab at = fm::ToLab(c);
    double most = 0.0;
    for (int corner = 0; corner < 8; ++corner) {
        const fm::Rgb moved{c.r + (corner & 1 ? slack : -slack), c.g + (corner & 2 ? slack : -slack),
                            c.b + (corner & 4 ? slack : -slack)};
        most = std::fmax(most, fm::DeltaE76(at, fm::ToLab(moved)));
    }
    return most;
}

} // namespace

int main(int argc, char** argv)
{
    fm::ReadOptions options;
    for (int i = 5; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--id")
            options.id = argv[i + 1];
        else if (std::string(argv[i]) == "--layer")
            options.layer = std::stoi(argv[i + 1]);
        else
            argc = 0;
    }
    if (argc < 5 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: peer_measure SOURCE TABLE.TG SAMPLES E [--id ID] [--layer N]\n");
        return 2;
    }
    const fm::Format* format = fm::FormatOfExtension(argv[1]);
    if (!format || !format->read) {
        std::fprintf(stderr, "peer_measure: %s: not a format of stops or segments\n", argv[1]);
        return 2;
    }
    const fm::Source src = format->read(Slurp(argv[1]), argv[1], options);
    auto table = std::make_unique<KeyTable>();
    const std::string bytes = Slurp(argv[2]);
    char err[512];
    if (!ParseGradientBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                            *table, argv[2], err, sizeof err)) {
        std::fprintf(stderr, "peer_measure: %s\n", err);
        return 2;
    }
    const std::vector<GradientKey> keys(table->slots + 1, table->slots + 1 + table->count);
    const double bound = std::fmax(std::stod(argv[4]), fm::MaxError(src, keys));
    const std::vector<fm::Discontinuity> jumps = src.Discontinuities();
    std::ifstream samples(argv[3]);
    double t, r, g, b, slack, worst = 0.0, reading = 0.0;
    size_t n = 0, left = 0;
    bool beyond = false;
    while (samples >> t >> r >> g >> b >> slack) {
        bool nearJump = false;
        for (const fm::Discontinuity& d : jumps)
            nearJump = nearJump || std::fabs(t - d.t) <= 1.0 / 300.0;
        if (nearJump) {
            ++left;
            continue;
        }
        ++n;
        const fm::Rgb peer{r, g, b};
        const AColor m = GradientLookup(*table, t);
        const double e = fm::DeltaE76(fm::ToLab(peer), fm::ToLab(fm::Rgb{m.r, m.g, m.b}));
        const double allowed = bound + SlackOf(peer, slack);
        worst = std::fmax(worst, e);
        reading = std::fmax(reading, fm::DeltaE76(fm::ToLab(peer), fm::ToLab(src.At(t))));
        if (e > allowed) {
            if (!beyond)
                std::fprintf(stderr, "peer_measure: %s: at t %.6f the peer gives %.4f %.4f %.4f, "
                                     "the map %.4f %.4f %.4f: %.3f, more than %.3f\n",
                             argv[1], t, r, g, b, m.r, m.g, m.b, e, allowed);
            beyond = true;
        }
    }
    std::printf("table %.2f, reading %.2f over %zu samples (%zu left out)\n", worst, reading, n,
                left);
    return beyond ? 1 : 0;
}
