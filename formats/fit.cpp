#include "formats/fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace sombril::formats {

namespace {

const double INF = std::numeric_limits<double>::infinity();

double SampleT(int i)
{
    return i / static_cast<double>(FIT_SAMPLES);
}

GradientKey Key(int32_t pos, const Rgb& c)
{
    auto ch = [](double v) { return To8Bit(v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v); };
    return GradientKey{pos, ch(c.r), ch(c.g), ch(c.b)};
}

int32_t RoundedPosition(double t)
{
    return static_cast<int32_t>(std::lround(t * 300.0));
}

// The source at every sample, in CIELAB, and whether the sample counts.
struct Samples {
    std::vector<Lab> lab;
    std::vector<char> counted;

    explicit Samples(const Source& src)
        : lab(FIT_SAMPLES + 1), counted(FIT_SAMPLES + 1, 1)
    {
        for (int i = 0; i <= FIT_SAMPLES; ++i)
            lab[i] = ToLab(src.At(SampleT(i)));
        // Within 1/300 of a jump, i.e. within 10 samples of it.
        for (const Discontinuity& d : src.Discontinuities())
            for (int i = 0; i <= FIT_SAMPLES; ++i)
                if (std::fabs(i - FIT_SAMPLES * d.t) <= FIT_SAMPLES / 300.0)
                    counted[i] = 0;
    }
};

// The map's colours in CIELAB. The lookup gives 8-bit values times the
// 32-bit 1/255, so each channel is one of 256 floats; the last colour is
// remembered, as neighbouring samples mostly share it.
class MapLab {
public:
    Lab Of(const AColor& c)
    {
        if (!(c.r == last.r && c.g == last.g && c.b == last.b)) {
            last = c;
            lastLab = ToLab(Rgb{c.r, c.g, c.b});
        }
        return lastLab;
    }

private:
    AColor last{-1.0f, -1.0f, -1.0f, 0.0f};
    Lab lastLab{0.0, 0.0, 0.0};
};

std::unique_ptr<KeyTable> Table(const std::vector<GradientKey>& keys)
{
    auto table = std::make_unique<KeyTable>();
    table->count = static_cast<int32_t>(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        table->slots[i + 1] = keys[i];
    table->KeysChanged();
    return table;
}

// The largest error over samples lo..hi-1 of the map holding keys; stops
// early (answering INF) once an error passes limit.
double RangeError(const Samples& s, const KeyTable& table, int lo, int hi, double limit,
                  MapLab& map)
{
    double worst = 0.0;
    for (int i = lo; i < hi; ++i) {
        if (!s.counted[i])
            continue;
        const double e = DeltaE76(s.lab[i], map.Of(GradientLookup(table, SampleT(i))));
        if (e > worst) {
            worst = e;
            if (worst > limit)
                return INF;
        }
    }
    return worst;
}

// The keys a fitted table may use, in table order: one per whole position,
// two (the colours before and after) where the source jumps.
struct Candidates {
    std::vector<GradientKey> keys;
    // above[k]: the first sample beyond key k's scaled position, the first
    // that a lookup takes past key k.
    std::vector<int> above;

    explicit Candidates(const Source& src)
    {
        const std::vector<Discontinuity> jumps = src.Discontinuities();
        size_t j = 0;
        for (int32_t p = 0; p <= 300; ++p) {
            const Discontinuity* first = nullptr;
            const Discontinuity* last = nullptr;
            for (; j < jumps.size() && RoundedPosition(jumps[j].t) <= p; ++j)
                if (RoundedPosition(jumps[j].t) == p) {
                    if (!first)
                        first = &jumps[j];
                    last = &jumps[j];
                }
            if (first) {
                keys.push_back(Key(p, first->before));
                keys.push_back(Key(p, last->after));
            } else {
                keys.push_back(Key(p, src.At(p / 300.0)));
            }
        }
        for (const GradientKey& k : keys) {
            int i = 0;
            while (i <= FIT_SAMPLES && !(SampleT(i) > ScaledPosition(k.pos)))
                ++i;
            above.push_back(i);
        }
    }
};

// The errors of the pieces a table is made of: before its first key
// (head), from one key to the next (edge), beyond its last (tail). A lookup
// between consecutive keys a and b reads nothing but a and b, so a table of
// the two alone gives the edge's colours.
class Pieces {
public:
    Pieces(const Source& src) : s(src), c(src) {}

    size_t Count() const { return c.keys.size(); }
    const GradientKey& KeyAt(size_t k) const { return c.keys[k]; }

    double Head(size_t b, double limit)
    {
        return RangeError(s, *Table({c.keys[b]}), 0, c.above[b], limit, map);
    }
    double Tail(size_t a, double limit)
    {
        return RangeError(s, *Table({c.keys[a]}), c.above[a], FIT_SAMPLES + 1, limit, map);
    }
    double Edge(size_t a, size_t b, double limit)
    {
        if (c.above[a] >= c.above[b])
            return 0.0;
        pair->slots[1] = c.keys[a];
        pair->slots[2] = c.keys[b];
        pair->KeysChanged();
        return RangeError(s, *pair, c.above[a], c.above[b], limit, map);
    }

private:
    Samples s;
    Candidates c;
    MapLab map;
    std::unique_ptr<KeyTable> pair = Table({GradientKey{}, GradientKey{}});
};

struct Best {
    int count = 0; // 0: not reached
    double error = INF;
    size_t from = SIZE_MAX; // the key before, SIZE_MAX for the first key
};

bool Better(int count, double error, const Best& b)
{
    return b.count == 0 || count < b.count || (count == b.count && error < b.error);
}

// The fewest keys within limit, then the smallest error: key tables grow
// one key at a time, so the tables of k keys are found before those of k +
// 1, and a key reached by a shorter table is never taken by a longer one.
// cost(a, b, limit) answers an edge's error, or INF above limit (head and
// tail with a or b SIZE_MAX). Answers the keys, or nothing when no table of
// at most `most` keys stays within limit.
template <class Cost>
std::vector<size_t> Fewest(size_t n, double limit, Cost cost, int most, double& error)
{
    std::vector<Best> best(n);
    std::vector<size_t> layer;
    for (size_t b = 0; b < n; ++b) {
        const double e = cost(SIZE_MAX, b, limit);
        if (e <= limit) {
            best[b] = Best{1, e, SIZE_MAX};
            layer.push_back(b);
        }
    }
    for (int count = 1; !layer.empty() && count <= most; ++count) {
        // A table ending in this layer is finished by its tail.
        size_t end = SIZE_MAX;
        double endError = INF;
        for (size_t a : layer) {
            if (best[a].error >= endError)
                continue;
            const double e = std::max(best[a].error, cost(a, SIZE_MAX, std::min(limit, endError)));
            if (e <= limit && e < endError) {
                end = a;
                endError = e;
            }
        }
        if (end != SIZE_MAX) {
            error = endError;
            std::vector<size_t> keys;
            for (size_t k = end; k != SIZE_MAX; k = best[k].from)
                keys.push_back(k);
            std::reverse(keys.begin(), keys.end());
            return keys;
        }
        if (count == most)
            break;
        std::vector<size_t> next;
        for (size_t b = 0; b < n; ++b) {
            if (best[b].count != 0)
                continue;
            for (size_t a : layer) {
                if (a >= b || best[a].error >= best[b].error)
                    continue;
                const double e =
                    std::max(best[a].error, cost(a, b, std::min(limit, best[b].error)));
                if (e <= limit && Better(count + 1, e, best[b]))
                    best[b] = Best{count + 1, e, a};
            }
            if (best[b].count != 0)
                next.push_back(b);
        }
        layer.swap(next);
    }
    return {};
}

double PieceCost(Pieces& p, size_t a, size_t b, double limit)
{
    if (a == SIZE_MAX)
        return p.Head(b, limit);
    if (b == SIZE_MAX)
        return p.Tail(a, limit);
    return p.Edge(a, b, limit);
}

} // namespace

double MaxError(const Source& src, const std::vector<GradientKey>& keys)
{
    const Samples s(src);
    MapLab map;
    return RangeError(s, *Table(keys), 0, FIT_SAMPLES + 1, INF, map);
}

namespace {

// The keys of the pieces at `at`, with their error and whether it is within
// tolerance.
FitResult Chosen(const Source& src, Pieces& pieces, const std::vector<size_t>& at,
                 double tolerance)
{
    FitResult r;
    for (size_t k : at)
        r.keys.push_back(pieces.KeyAt(k));
    r.maxError = MaxError(src, r.keys);
    r.met = r.maxError <= tolerance;
    return r;
}

// The table of at most `most` keys with the smallest error, the fewest keys
// among those as close: the smallest error any such table reaches is one of
// the pieces' errors; the smallest of them that admits one is found by
// halving the sorted list of all of them. A table that is one of them
// bounds the answer, and a piece above it is left out (its measuring stops
// there, which spares most of the long pieces).
std::vector<size_t> Closest(Pieces& pieces, int most)
{
    const size_t n = pieces.Count();
    // A table of at most `most` keys bounds the answer: every key when they
    // fit, else keys spread evenly over the candidates.
    std::vector<size_t> spread;
    if (n <= static_cast<size_t>(most)) {
        for (size_t a = 0; a < n; ++a)
            spread.push_back(a);
    } else {
        for (int i = 0; i < most; ++i) {
            const size_t a = most == 1 ? n / 2 : static_cast<size_t>(i) * (n - 1) / (most - 1);
            if (spread.empty() || a > spread.back())
                spread.push_back(a);
        }
    }
    double bound = std::max(pieces.Head(spread.front(), INF), pieces.Tail(spread.back(), INF));
    for (size_t i = 0; i + 1 < spread.size(); ++i)
        bound = std::max(bound, pieces.Edge(spread[i], spread[i + 1], INF));
    std::vector<double> edge(n * n, INF), head(n), tail(n);
    std::vector<double> all;
    auto keep = [&](double e) {
        if (e <= bound)
            all.push_back(e);
        return e;
    };
    for (size_t a = 0; a < n; ++a) {
        head[a] = keep(pieces.Head(a, bound));
        tail[a] = keep(pieces.Tail(a, bound));
        for (size_t b = a + 1; b < n; ++b)
            edge[a * n + b] = keep(pieces.Edge(a, b, bound));
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    auto known = [&](size_t a, size_t b, double limit) {
        const double e = a == SIZE_MAX ? head[b] : b == SIZE_MAX ? tail[a] : edge[a * n + b];
        return e <= limit ? e : INF;
    };
    // The largest piece kept admits a table: the one that gave the bound.
    size_t lo = 0, hi = all.size() - 1;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        double e;
        if (!Fewest(n, all[mid], known, most, e).empty())
            hi = mid;
        else
            lo = mid + 1;
    }
    double error;
    return Fewest(n, all[lo], known, most, error);
}

} // namespace

FitResult FitKeys(const Source& src, double tolerance)
{
    Pieces pieces(src);
    double error = INF;
    const std::vector<size_t> at =
        Fewest(pieces.Count(), tolerance, [&](size_t a, size_t b, double limit) {
            return PieceCost(pieces, a, b, limit);
        }, GRADIENT_MAX_KEYS, error);
    if (!at.empty())
        return Chosen(src, pieces, at, tolerance);
    // None within tolerance: the closest table that a gradient holds.
    return Chosen(src, pieces, Closest(pieces, GRADIENT_MAX_KEYS), tolerance);
}

namespace {

// An error and the keys it took, compared by error, then by keys.
struct Reach {
    double error = INF;
    int count = 0;
    size_t from = SIZE_MAX; // the key before, SIZE_MAX for the first
    size_t made = 0;        // the layer that made it; its key before is of the layer before
};

bool Closer(double error, int count, const Reach& r)
{
    return error < r.error || (error == r.error && count < r.count);
}

// The pieces' errors as far as they were measured: exact, or above the
// limit a measuring stopped at.
class PieceErrors {
public:
    explicit PieceErrors(Pieces& p) : pieces(p), n(p.Count()), known(n * n, -1.0), exact(n * n, 0) {}

    // The edge's error, or INF when it is above limit.
    double Edge(size_t a, size_t b, double limit)
    {
        const size_t k = a * n + b;
        if (exact[k])
            return known[k] <= limit ? known[k] : INF;
        if (known[k] >= limit)
            return INF; // measured before against as low a limit or lower
        const double e = pieces.Edge(a, b, limit);
        if (e < INF) {
            known[k] = e;
            exact[k] = 1;
        } else {
            known[k] = limit;
        }
        return e;
    }

private:
    Pieces& pieces;
    size_t n;
    std::vector<double> known;
    std::vector<char> exact;
};

// The closest table of at most `most` keys, layer by layer: reach[b] is the
// smallest error of a table of the keys so far that ends at candidate b;
// each new layer may add one key. An edge is measured only against the
// error it would have to beat, so most measurings stop early.
std::vector<size_t> ClosestAtMost(Pieces& pieces, int most)
{
    const size_t n = pieces.Count();
    std::vector<std::vector<Reach>> layers(1, std::vector<Reach>(n));
    for (size_t b = 0; b < n; ++b)
        layers[0][b] = Reach{pieces.Head(b, INF), 1, SIZE_MAX, 0};
    PieceErrors edges(pieces);
    std::vector<size_t> order(n);
    for (int k = 1; k < most; ++k) {
        const std::vector<Reach>& before = layers.back();
        std::vector<Reach> next = before;
        bool changed = false;
        for (size_t a = 0; a < n; ++a)
            order[a] = a;
        // The closest tables first: they set the limits the others meet.
        std::sort(order.begin(), order.end(),
                  [&](size_t x, size_t y) { return before[x].error < before[y].error; });
        for (size_t b = 1; b < n; ++b)
            for (size_t a : order) {
                if (a >= b)
                    continue;
                if (before[a].error > next[b].error)
                    break; // and so are all after it
                const double e = edges.Edge(a, b, next[b].error);
                const double reached = std::max(before[a].error, e);
                if (Closer(reached, before[a].count + 1, next[b])) {
                    next[b] = Reach{reached, before[a].count + 1, a, static_cast<size_t>(k)};
                    changed = true;
                }
            }
        layers.push_back(next);
        if (!changed)
            break; // no more keys make any table closer
    }
    // The tail finishes each table.
    const std::vector<Reach>& last = layers.back();
    size_t end = SIZE_MAX;
    double best = INF;
    int bestCount = 0;
    for (size_t b = 0; b < n; ++b) {
        if (last[b].error > best || (last[b].error == best && last[b].count >= bestCount))
            continue;
        const double e = std::max(last[b].error, pieces.Tail(b, best));
        if (end == SIZE_MAX || e < best || (e == best && last[b].count < bestCount)) {
            end = b;
            best = e;
            bestCount = last[b].count;
        }
    }
    // Back through the layers, each reach to the one it was made from.
    std::vector<size_t> keys;
    size_t layer = layers.size() - 1;
    for (size_t b = end; b != SIZE_MAX;) {
        keys.push_back(b);
        const Reach& r = layers[layer][b];
        b = r.from;
        layer = r.made > 0 ? r.made - 1 : 0;
    }
    std::reverse(keys.begin(), keys.end());
    return keys;
}

} // namespace

FitResult FitKeysAtMost(const Source& src, int most)
{
    Pieces pieces(src);
    FitResult r = Chosen(src, pieces, ClosestAtMost(pieces, most), 0.0);
    r.met = true;
    return r;
}

std::vector<GradientKey> ExactKeys(const Source& src, const std::string& file)
{
    std::vector<Stop> stops;
    if (src.fromStops) {
        stops = src.stops;
    } else {
        for (size_t i = 0; i < src.segments.size(); ++i) {
            const Segment& s = src.segments[i];
            std::vector<Stop> own;
            if (s.a == s.b) {
                own = {{s.left, s.a}, {s.right, s.a}};
            } else if (s.right - s.left < 1e-10) {
                // No width: a jump from one colour to the other, whatever the blend.
                own = {{s.left, s.a}, {s.right, s.b}};
            } else if (s.colouring != Colouring::Rgb) {
                throw FormatError(file + ": " + s.where +
                                  " blends in HSV, which is not linear in RGB; import it "
                                  "without --exact");
            } else if (s.blend == Blend::Linear) {
                own.push_back({s.left, s.a});
                // Files keep a few decimals: a middle within 1e-6 of the centre is the centre.
                if (std::fabs(s.middle - (s.left + s.right) / 2.0) > 1e-6)
                    own.push_back({s.middle, SegmentColour(s, s.middle)});
                own.push_back({s.right, s.b});
            } else if (s.blend == Blend::Step) {
                if (s.middle <= s.left)
                    own = {{s.left, s.b}, {s.right, s.b}};
                else if (s.middle >= s.right)
                    own = {{s.left, s.a}, {s.right, s.a}, {s.right, s.b}};
                else
                    own = {{s.left, s.a}, {s.middle, s.a}, {s.middle, s.b}, {s.right, s.b}};
            } else {
                static const char* const names[] = {"linear", "curved", "sinusoidal",
                                                    "spherical increasing",
                                                    "spherical decreasing", "step"};
                throw FormatError(file + ": " + s.where + " blends " +
                                  names[static_cast<int>(s.blend)] +
                                  ", which is not linear in RGB; import it without --exact");
            }
            // A segment starts where the one before ended: that stop is taken once.
            size_t from = 0;
            if (!stops.empty() && stops.back().t == own[0].t && stops.back().c == own[0].c)
                from = 1;
            stops.insert(stops.end(), own.begin() + from, own.end());
        }
        // A flat segment at either end only holds the end key's colour, as the
        // map does by itself beyond its end keys; a flat segment over the whole
        // range is a gradient of its own.
        const std::vector<Segment>& seg = src.segments;
        if (src.coversRange && seg.size() > 1) {
            if (seg.front().left == 0.0 && seg.front().a == seg.front().b && stops.size() > 1)
                stops.erase(stops.begin());
            if (seg.back().right == 1.0 && seg.back().a == seg.back().b && stops.size() > 1)
                stops.pop_back();
        }
    }
    std::vector<GradientKey> keys;
    for (size_t i = 0; i < stops.size(); ++i) {
        if (!(stops[i].t >= 0.0 && stops[i].t <= 1.0))
            throw FormatError(file + ": stop " + std::to_string(i + 1) +
                              " lies outside 0-1; import it without --exact");
        keys.push_back(Key(RoundedPosition(stops[i].t), stops[i].c));
    }
    if (keys.size() > static_cast<size_t>(GRADIENT_MAX_KEYS))
        throw FormatError(file + ": " + std::to_string(keys.size()) +
                          " stops, and a gradient holds at most " +
                          std::to_string(GRADIENT_MAX_KEYS) + " keys; import it without --exact");
    return keys;
}

} // namespace sombril::formats
