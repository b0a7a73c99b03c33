#include "bench/paired.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace sombril::bench {

namespace {

struct Row {
    std::string name;
    Side num;
    Side den; // no batch for a plain timing
    double target;
};

std::vector<Row>& Rows()
{
    static std::vector<Row> rows;
    return rows;
}

struct Options {
    std::string filter;
    int rounds = 31;
    double roundSeconds = 400e-6;
    unsigned seed = 0;
    bool seeded = false;
    bool list = false;
};

bool Value(const char* arg, const char* option, const char** value)
{
    const std::size_t n = std::strlen(option);
    if (std::strncmp(arg, option, n) != 0 || arg[n] != '=')
        return false;
    *value = arg + n + 1;
    return true;
}

bool WholeNumber(const char* text, long lo, long hi, long* out)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

// Returns 0 when the options are good, else the exit code for bad usage.
int Parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const char* v = nullptr;
        long n = 0;
        if (std::strcmp(a, "--list") == 0) {
            o.list = true;
        } else if (Value(a, "--filter", &v)) {
            o.filter = v;
        } else if (Value(a, "--rounds", &v) && WholeNumber(v, 1, 100000, &n)) {
            o.rounds = static_cast<int>(n);
        } else if (Value(a, "--round-us", &v) && WholeNumber(v, 1, 10000000, &n)) {
            o.roundSeconds = static_cast<double>(n) * 1e-6;
        } else if (Value(a, "--seed", &v) && WholeNumber(v, 0, 0x7FFFFFFF, &n)) {
            o.seed = static_cast<unsigned>(n);
            o.seeded = true;
        } else {
            std::fprintf(stderr,
                         "%s: bad argument '%s'\n"
                         "usage: %s [--filter=TEXT] [--rounds=N] [--round-us=N] [--seed=N] [--list]\n",
                         argv[0], a, argv[0]);
            return 2;
        }
    }
    return 0;
}

using Clock = std::chrono::steady_clock;

// Seconds that calls batches of the side take.
double Time(const Side& side, long calls)
{
    const Clock::time_point start = Clock::now();
    for (long c = 0; c < calls; ++c)
        side.batch();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Calls of a side's batch that fill a round's least time, from a first
// timing of one call (after one call to warm caches and the allocator).
long CallsPerRound(const Side& side, double roundSeconds)
{
    side.batch();
    long calls = 1;
    double t = Time(side, calls);
    while (t < roundSeconds / 4 && calls < (1L << 24)) {
        calls *= 4;
        t = Time(side, calls);
    }
    const double perCall = t / static_cast<double>(calls);
    const double wanted = roundSeconds / (perCall > 0.0 ? perCall : 1e-9);
    return std::max(1L, static_cast<long>(wanted + 0.5));
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// What a row gathers over its rounds.
struct Measure {
    const Row* row;
    long numCalls = 0;
    long denCalls = 0;
    std::vector<double> ratios, numPerItem, denPerItem;
};

// One round of a row: a pair's two sides in an order drawn at random, or a
// timing alone.
void RunRound(Measure& m, std::mt19937& rng)
{
    const Row& row = *m.row;
    double tn, td = 0.0;
    if (!row.den.batch) {
        tn = Time(row.num, m.numCalls);
    } else if (rng() & 1u) {
        tn = Time(row.num, m.numCalls);
        td = Time(row.den, m.denCalls);
    } else {
        td = Time(row.den, m.denCalls);
        tn = Time(row.num, m.numCalls);
    }
    const double n = tn / static_cast<double>(m.numCalls);
    m.numPerItem.push_back(n * 1e9 / row.num.items);
    if (row.den.batch) {
        const double d = td / static_cast<double>(m.denCalls);
        m.ratios.push_back(n / d);
        m.denPerItem.push_back(d * 1e9 / row.den.items);
    }
}

void Print(const Measure& m)
{
    const Row& row = *m.row;
    if (row.den.batch)
        std::printf("pair\t%s\t%.6f\t%.4f\t%.4f\t%g\n", row.name.c_str(), Median(m.ratios),
                    Median(m.numPerItem), Median(m.denPerItem), row.target);
    else
        std::printf("timing\t%s\t%.4f\n", row.name.c_str(), Median(m.numPerItem));
}

} // namespace

void AddPair(const std::string& name, Side num, Side den, double target)
{
    Rows().push_back(Row{name, std::move(num), std::move(den), target});
}

void AddTiming(const std::string& name, Side side)
{
    Rows().push_back(Row{name, std::move(side), Side{}, 0.0});
}

struct KnownRatio {
    std::string name;
    double num, den;
    std::string unit;
    double target;
};

std::vector<KnownRatio>& Values()
{
    static std::vector<KnownRatio> values;
    return values;
}

void AddValue(const std::string& name, double num, double den, const std::string& unit, double target)
{
    Values().push_back(KnownRatio{name, num, den, unit, target});
}

void ClearRegistered()
{
    Rows().clear();
    Values().clear();
}

int RunRegistered(int argc, char** argv)
{
    Options o;
    if (const int bad = Parse(argc, argv, o))
        return bad;
    std::mt19937 rng(o.seeded ? o.seed
                              : static_cast<unsigned>(Clock::now().time_since_epoch().count()));
    std::vector<Measure> measures;
    for (const Row& row : Rows()) {
        if (row.name.find(o.filter) == std::string::npos)
            continue;
        if (o.list) {
            std::printf("%s\n", row.name.c_str());
            continue;
        }
        Measure m;
        m.row = &row;
        m.numCalls = CallsPerRound(row.num, o.roundSeconds);
        if (row.den.batch)
            m.denCalls = CallsPerRound(row.den, o.roundSeconds);
        measures.push_back(std::move(m));
    }
    // Round by round over all rows, in a new order each round: every row
    // is spread over the whole run and sees the same changes of load as
    // the others, so that rows can be read against each other too.
    std::vector<std::size_t> order(measures.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    for (int round = 0; round < o.rounds; ++round) {
        std::shuffle(order.begin(), order.end(), rng);
        for (std::size_t i : order)
            RunRound(measures[i], rng);
    }
    for (const Measure& m : measures)
        Print(m);
    for (const KnownRatio& v : Values())
        if (v.name.find(o.filter) != std::string::npos && !o.list)
            std::printf("value\t%s\t%.6f\t%.0f\t%.0f\t%s\t%g\n", v.name.c_str(), v.num / v.den, v.num,
                        v.den, v.unit.c_str(), v.target);
    std::fflush(stdout);
    return 0;
}

} // namespace sombril::bench
