#pragma once
// Paired timing. A ratio is only worth reading when both of its sides ran
// under the same load, and this machine is shared: so the two sides of a
// pair run here in one process, batch by batch, each round in an order
// drawn at random, and the ratio of every round is kept. A process prints
// the median of its rounds' ratios; scripts/bench.sh runs several
// processes and prints the median over them with its spread.
//
// A program registers its pairs (and a few plain timings that have no
// floor) and hands main to RunRegistered.
#include <functional>
#include <string>
#include <vector>

namespace sombril::bench {

// One side of a ratio: a batch of work. Each call does the same amount of
// it (a side may walk on through its inputs from call to call).
struct Side {
    std::string name;
    std::function<void()> batch;
    double items; // items per batch, for the time per item printed
};

// num / den, with the target the ratio must not exceed (0 for none).
void AddPair(const std::string& name, Side num, Side den, double target = 0.0);

// A batch timed alone, printed with its time per item; no ratio, no target.
void AddTiming(const std::string& name, Side side);

// A ratio of two amounts known without timing (sizes, say), in `unit`,
// with its target (0 for none).
void AddValue(const std::string& name, double num, double den, const std::string& unit,
              double target = 0.0);

// Runs what was registered, as the command line asks:
//   --filter=TEXT   only rows whose name contains TEXT
//   --rounds=N      rounds per pair (default 31)
//   --round-us=N    least time of each side in a round (default 400)
//   --seed=N        the order of the sides (default: from the clock)
//   --list          the names only
// Prints one tab-separated line per row:
//   pair   NAME  RATIO  NUM_NS_PER_ITEM  DEN_NS_PER_ITEM  TARGET
//   timing NAME  NS_PER_ITEM
//   value  NAME  RATIO  NUM  DEN  UNIT  TARGET
// Returns the process's exit code.
int RunRegistered(int argc, char** argv);

// Drops every row and what its sides hold (maps of a library that is about
// to close, say).
void ClearRegistered();

// Keeps the compiler from dropping a value it can see is unused, at the
// cost of storing it and nothing more.
template <typename T>
inline void Consume(const T& value)
{
    asm volatile("" : : "m"(value) : "memory");
}

// Keeps the compiler from knowing a pointer's target or a value, so that a
// call made through it stays a call.
template <typename T>
inline void Opaque(T& value)
{
    asm volatile("" : "+m"(value) : : "memory");
}

} // namespace sombril::bench
