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
    int uncounted = 0;

    explicit Samples(const Source& src)
        : lab(FIT_SAMPLES + 1), counted(FIT_SAMPLES + 1, 1)
    {
        for (int i = 0; i <= FIT_SAMPLES; ++i)
            lab[i] = ToLab(src.At(SampleT(i)));
        // Within 1/300 of a jump, i.e. within 10 samples of it: the samples
        // i with |i - 3000 t| <= 10, found from t rather than by a scan.
        const double window = FIT_SAMPLES / 300.0;
        for (const Discontinuity& d : src.Discontinuities()) {
            const double at = FIT_SAMPLES * d.t;
            const double lo = std::max(0.0, std::ceil(at - window));
            const double hi = std::min(static_cast<double>(FIT_SAMPLES), std::floor(at + window));
            for (double i = lo; i <= hi; ++i)
                if (std::fabs(i - at) <= window)
                    counted[static_cast<int>(i)] = 0;
        }
        for (char c : counted)
            uncounted += c ? 0 : 1;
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
    int Uncounted() const { return s.uncounted; }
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

// Errors closer than this are one: which of two such tables is chosen then
// follows the order of the positions, not the last digits of the colour
// arithmetic (which differ between C libraries, and so between builds).
const double SAME_ERROR = 1e-9;

bool Below(double x, double y)
{
    return x < y - SAME_ERROR;
}

bool Better(int count, double error, const Best& b)
{
    return b.count == 0 || count < b.count || (count == b.count && Below(error, b.error));
}

// The fewest keys within limit, then the smallest error: key tables grow
// one key at a time, so the tables of k keys are found before those of k +
// 1, and a key reached by a shorter table is never taken by a longer one.
// cost(a, b, limit) answers an edge's error, or INF above limit (head and
// tail with a or b SIZE_MAX). Answers the keys, or nothing when no table of
// at most `most` keys stays within limit. first[k]: key k may
// start a table of two keys or more; last[k]: it may end one (a single key
// holds its colour everywhere, wherever it lies).
template <class Cost>
std::vector<size_t> Fewest(size_t n, double limit, Cost cost, const std::vector<char>& first,
                           const std::vector<char>& last, int most, double& error)
{
    std::vector<Best> best(n);
    std::vector<size_t> layer;
    // Any key may be a table of one (it holds its colour everywhere), but
    // only a key that may start a longer table is reached as a first key:
    // the others are kept apart, as tables of one alone.
    std::vector<std::pair<size_t, double>> alone;
    for (size_t b = 0; b < n; ++b) {
        const double e = cost(SIZE_MAX, b, limit);
        if (!(e <= limit))
            continue;
        if (first[b]) {
            best[b] = Best{1, e, SIZE_MAX};
            layer.push_back(b);
        } else {
            alone.emplace_back(b, e);
        }
    }
    for (int count = 1; (!layer.empty() || count == 1) && count <= most; ++count) {
        // A table ending in this layer is finished by its tail.
        size_t end = SIZE_MAX;
        double endError = INF;
        auto finish = [&](size_t a, double before) {
            if (!Below(before, endError) || (count > 1 && !last[a]))
                return;
            const double e = std::max(before, cost(a, SIZE_MAX, std::min(limit, endError)));
            if (e <= limit && Below(e, endError)) {
                end = a;
                endError = e;
            }
        };
        // In order of position, as one list: the ties go the same way.
        size_t k = 0;
        for (size_t a : layer) {
            for (; count == 1 && k < alone.size() && alone[k].first < a; ++k)
                finish(alone[k].first, alone[k].second);
            finish(a, best[a].error);
        }
        for (; count == 1 && k < alone.size(); ++k)
            finish(alone[k].first, alone[k].second);
        if (end != SIZE_MAX && best[end].count == 0) {
            error = endError;
            return {end};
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
                if (a >= b || !Below(best[a].error, best[b].error))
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

// A fit's start: the pieces of the source, and where a table of two keys or
// more may start and end. A source over all of 0-1 keeps its ends: the first
// key at 0, the last at 300, as its own file has them.
struct Fit {
    Pieces pieces;
    size_t n;
    std::vector<char> first, last;

    explicit Fit(const Source& src) : pieces(src), n(pieces.Count()), first(n, 1), last(n, 1)
    {
        const bool pinned = !src.segments.empty() && src.segments.front().left <= 0.0 &&
                            src.segments.back().right >= 1.0;
        if (pinned)
            for (size_t k = 0; k < n; ++k) {
                first[k] = pieces.KeyAt(k).pos == 0;
                last[k] = pieces.KeyAt(k).pos == 300;
            }
    }

    // Jumps so close together that the measure would see little but their
    // windows: no error it gives could be trusted.
    bool Measurable(FitResult& r) const
    {
        r.unmeasured = pieces.Uncounted();
        if (r.unmeasured <= (FIT_SAMPLES + 1) / 10)
            return true;
        r.maxError = 0.0;
        r.met = false;
        r.measurable = false;
        return false;
    }

    FitResult Chosen(const Source& src, const std::vector<size_t>& at, double tolerance)
    {
        FitResult r;
        r.unmeasured = pieces.Uncounted();
        for (size_t k : at)
            r.keys.push_back(pieces.KeyAt(k));
        r.maxError = MaxError(src, r.keys);
        r.met = r.maxError <= tolerance;
        return r;
    }
};

// The table of at most GRADIENT_MAX_KEYS keys with the smallest error: that
// error is one of the pieces' errors; the smallest of them that admits such
// a table is found by halving the sorted list of all of them. A table a
// gradient holds bounds the answer (every key when they fit, else keys
// spread evenly from the first to the last), and a piece above it is left
// out (its measuring stops there, which spares most of the long pieces).
std::vector<size_t> Closest(Fit& f)
{
    const int most = GRADIENT_MAX_KEYS;
    Pieces& pieces = f.pieces;
    const size_t n = f.n;
    std::vector<size_t> spread;
    for (int i = 0; i < most && spread.size() < n; ++i) {
        const size_t a = n <= static_cast<size_t>(most)
                             ? static_cast<size_t>(i)
                             : static_cast<size_t>(i) * (n - 1) / (most - 1);
        if (spread.empty() || a > spread.back())
            spread.push_back(a);
    }
    double bound = std::max(pieces.Head(spread.front(), INF), pieces.Tail(spread.back(), INF));
    for (size_t i = 0; i + 1 < spread.size(); ++i)
        bound = std::max(bound, pieces.Edge(spread[i], spread[i + 1], INF));
    std::vector<double> edge(n * n, INF), head(n, INF), tail(n, INF);
    std::vector<double> all;
    auto keep = [&](double e) {
        if (e <= bound && e < INF)
            all.push_back(e);
        return e;
    };
    for (size_t a = 0; a < n; ++a) {
        if (f.first[a])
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
        if (!Fewest(n, all[mid], known, f.first, f.last, most, e).empty())
            hi = mid;
        else
            lo = mid + 1;
    }
    double error;
    return Fewest(n, all[lo], known, f.first, f.last, most, error);
}

} // namespace

FitResult FitKeys(const Source& src, double tolerance)
{
    Fit f(src);
    FitResult r;
    if (!f.Measurable(r))
        return r;
    double error = INF;
    const std::vector<size_t> at = Fewest(
        f.n, tolerance,
        [&](size_t a, size_t b, double limit) { return PieceCost(f.pieces, a, b, limit); },
        f.first, f.last, GRADIENT_MAX_KEYS, error);
    if (!at.empty())
        return f.Chosen(src, at, tolerance);
    // None within tolerance: the closest table a gradient holds.
    return f.Chosen(src, Closest(f), tolerance);
}

namespace {

// An error reached and the keys it took.
struct Reach {
    double error = INF;
    int count = 0;
    size_t from = SIZE_MAX; // the key before, SIZE_MAX for the first
    size_t made = 0;        // the layer that made it; its key before is of the layer before
};

// Closer: a smaller error (errors within SAME_ERROR one), then fewer keys;
// an equal one keeps what was found first, in order of position.
bool Closer(double error, int count, const Reach& r)
{
    return Below(error, r.error) || (!Below(r.error, error) && count < r.count);
}

// The pieces' errors as far as they were measured: exact, or above the
// limit a measuring stopped at.
class PieceErrors {
public:
    explicit PieceErrors(Pieces& p) : pieces(p), n(p.Count()), known(n * n, -1.0), exact(n * n, 0)
    {
    }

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

// The closest table of at most `most` keys, found layer by layer (as close
// as Closest's, without measuring every piece in full; among tables as
// close it may take other keys): reach[b]
// is the smallest error of a table of two keys or more so far that ends at
// candidate b, each layer adding at most one key. An edge is measured only
// against the error it would have to beat; the key before that served b - 1
// is tried first, which sets that limit tight at once.
std::vector<size_t> ClosestAtMost(Fit& f, int most)
{
    Pieces& pieces = f.pieces;
    const size_t n = f.n;
    // A single key holds its colour everywhere, wherever it lies.
    size_t single = SIZE_MAX;
    double singleError = INF;
    for (size_t b = 0; b < n; ++b) {
        const double head = pieces.Head(b, singleError + SAME_ERROR);
        const double e = head < INF ? std::max(head, pieces.Tail(b, singleError + SAME_ERROR)) : INF;
        if (e < INF && (single == SIZE_MAX || Below(e, singleError))) {
            single = b;
            singleError = e;
        }
    }
    std::vector<std::vector<Reach>> layers(1, std::vector<Reach>(n));
    for (size_t b = 0; b < n; ++b)
        if (f.first[b])
            layers[0][b] = Reach{pieces.Head(b, INF), 1, SIZE_MAX, 0};
    PieceErrors edges(pieces);
    for (int k = 1; k < most; ++k) {
        const std::vector<Reach>& before = layers.back();
        std::vector<Reach> next = before;
        bool changed = false;
        auto tryFrom = [&](size_t a, size_t b) {
            if (before[a].error == INF || before[a].error > next[b].error + SAME_ERROR)
                return;
            const double e = edges.Edge(a, b, next[b].error + SAME_ERROR);
            const double reached = std::max(before[a].error, e);
            if (reached < INF && Closer(reached, before[a].count + 1, next[b])) {
                next[b] = Reach{reached, before[a].count + 1, a, static_cast<size_t>(k)};
                changed = true;
            }
        };
        size_t hint = SIZE_MAX;
        for (size_t b = 1; b < n; ++b) {
            if (hint != SIZE_MAX && hint < b)
                tryFrom(hint, b);
            for (size_t a = 0; a < b; ++a)
                if (a != hint)
                    tryFrom(a, b);
            if (next[b].made == static_cast<size_t>(k))
                hint = next[b].from;
        }
        layers.push_back(next);
        if (!changed)
            break; // no more keys make any table closer
    }
    // The tail finishes each table of two keys or more, at a key that may
    // end one; the single key counts first, as the fewest.
    const std::vector<Reach>& last = layers.back();
    size_t end = SIZE_MAX;
    double best = singleError;
    int bestCount = 1;
    for (size_t b = 0; b < n; ++b) {
        if (!f.last[b] || last[b].count < 2 || Below(best, last[b].error))
            continue;
        const double tail = pieces.Tail(b, best + SAME_ERROR);
        const double e = tail < INF ? std::max(last[b].error, tail) : INF;
        if (e < INF && Closer(e, last[b].count, Reach{best, bestCount})) {
            end = b;
            best = e;
            bestCount = last[b].count;
        }
    }
    if (end == SIZE_MAX)
        return {single};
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
    Fit f(src);
    FitResult r;
    if (!f.Measurable(r))
        return r;
    r = f.Chosen(src, ClosestAtMost(f, most), INF);
    r.met = true;
    return r;
}

std::string UnmeasurableReason(const FitResult& fit)
{
    return std::to_string(fit.unmeasured) + " of the " + std::to_string(FIT_SAMPLES + 1) +
           " samples lie within 1/300 of a jump, more than a tenth, so no error of a fit could "
           "be measured; nothing was fitted (--exact takes every stop a key)";
}

std::vector<GradientKey> ExactKeys(const Source& src, const std::string& file)
{
    if (!src.notExact.empty())
        throw FormatError(file + ": " + src.notExact + ", which is not linear in RGB; import it "
                                                       "without --exact");
    std::vector<Stop> stops;
    if (src.fromStops) {
        stops = src.stops;
    } else {
        for (size_t i = 0; i < src.segments.size(); ++i) {
            const Segment& s = src.segments[i];
            std::vector<Stop> own;
            const bool flat = s.a == s.b && s.colouring == Colouring::Rgb;
            if (s.right - s.left < 1e-10) {
                // No width: a jump from one colour to the other, whatever the blend.
                own = {{s.left, s.a}, {s.right, s.b}};
            } else if (s.colouring != Colouring::Rgb) {
                // Whatever its ends: equal ends in HSV may be a whole turn of hue.
                throw FormatError(file + ": " + s.where +
                                  " blends in HSV, which is not linear in RGB; import it "
                                  "without --exact");
            } else if (flat) {
                // Equal ends in RGB: one colour throughout, whatever the blend.
                own = {{s.left, s.a}, {s.right, s.a}};
            } else if (s.blend == Blend::Linear) {
                own.push_back({s.left, s.a});
                // A middle at the left end: halfway at once, a jump of two
                // keys at one position.
                if (s.middle - s.left < 1e-10 * (s.right - s.left))
                    own.push_back({s.left, ColourPastLeft(s)});
                // Files keep a few decimals: a middle within 1e-6 of the centre is the centre.
                else if (std::fabs(s.middle - (s.left + s.right) / 2.0) > 1e-6 &&
                         s.right - s.middle >= 1e-10 * (s.right - s.left))
                    own.push_back({s.middle, SegmentColour(s, s.middle)});
                // A middle at the right end stops halfway; the next
                // segment's colour follows at that position.
                own.push_back({s.right, SegmentColour(s, s.right)});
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
