#!/usr/bin/env bash
# Builds the bench preset, runs both benchmark programs (JSON results in
# build/bench/results/) and prints the ratios of each hot path to its floor,
# of 499 keys to 4, and the three targets with their verdicts. Every ratio
# is taken between medians of the same run; the repetitions of all the
# benchmarks of a program are interleaved, so that a busy moment of the
# machine does not fall on one side of a ratio only.
#
#   BENCH_REPETITIONS  repetitions of each benchmark (default 5)
#   BENCH_MIN_TIME     seconds each repetition runs at least (default 0.2)
#   BENCH_FILTER       a --benchmark_filter for both programs (default all)
set -euo pipefail
cd "$(dirname "$0")/.."

repetitions=${BENCH_REPETITIONS:-5}
min_time=${BENCH_MIN_TIME:-0.2}
filter=${BENCH_FILTER:-.}

command -v python3 >/dev/null || { echo "bench: python3 is needed for the ratio table" >&2; exit 1; }

cmake --preset bench >/dev/null
cmake --build --preset bench >&2

results=build/bench/results
mkdir -p "$results"
for program in gradient_bench map_bench; do
  echo "bench: running $program ($repetitions repetitions of at least ${min_time}s)" >&2
  "build/bench/bin/$program" \
    --benchmark_filter="$filter" \
    --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true \
    --benchmark_min_time="$min_time" \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$results/$program.json" \
    --benchmark_out_format=json >/dev/null
done

compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' build/bench/CMakeCache.txt)
{
  echo "Machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)," \
       "$("$compiler" --version | head -n 1), Release build; median of $repetitions repetitions"
  echo
  python3 - "$results/gradient_bench.json" "$results/map_bench.json" <<'EOF'

import json
import sys

SCALE = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
median = {}
wall = {}
for path in sys.argv[1:]:
    with open(path) as f:
        data = json.load(f)
    # Medians of the repetitions; a single repetition has no aggregates and
    # stands for itself.
    for b in data["benchmarks"]:
        name = b["run_name"]
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median" or \
                b.get("run_type") == "iteration" and name not in median:
            median[name] = b["cpu_time"] * SCALE[b["time_unit"]]
            wall[name] = b["real_time"] * SCALE[b["time_unit"]]

def t(name):
    if name not in median:
        raise SystemExit(f"bench: no result for {name} (filtered out?)")
    return median[name]

def per_item(name, items):
    return t(name) / items

BATCH = 4096
rows = []
def ratio(label, num, den, target=None):
    r = num / den
    verdict = ""
    if target is not None:
        verdict = f"target <= {target:g}: " + ("met" if r <= target else "NOT met")
    rows.append((label, r, verdict))

# Paths against their floors.
ratio("Lookup, 4 keys sorted / input loop", t("Lookup/keys:4/sorted:1"), t("InputLoop"))
ratio("Lookup, 499 keys sorted / input loop", t("Lookup/keys:499/sorted:1"), t("InputLoop"))
for keys in (4, 499):
    for s in (1, 0):
        order = "sorted" if s else "unsorted"
        bare = t(f"BareLookup/keys:{keys}/sorted:{s}")
        ratio(f"ColorSample, {keys} keys {order} / bare lookup", t(f"ColorSample/keys:{keys}/sorted:{s}"), bare)
        ratio(f"EvalColor, {keys} keys {order} / bare lookup", t(f"EvalColor/keys:{keys}/sorted:{s}"), bare,
              2 if (keys, s) == (4, 1) else None)
        ratio(f"EvalMono, {keys} keys {order} / bare lookup", t(f"EvalMono/keys:{keys}/sorted:{s}"), bare)
        ratio(f"EvalNormalPerturb, {keys} keys {order} / 4 bare lookups",
              t(f"EvalNormalPerturb/keys:{keys}/sorted:{s}"), 4 * bare)
for size, keys in ((64, 4), (256, 4), (512, 4), (512, 499)):
    floor = t(f"PlainFill/size:{size}/keys:{keys}") + t(f"ViewportLookups/size:{size}/keys:{keys}")
    ratio(f"Viewport {size}, {keys} keys / (plain fill {size} + {size}x{size} bare lookups)",
          t(f"Viewport/size:{size}/keys:{keys}"), floor, 3 if (size, keys) == (512, 4) else None)

# Many keys against few.
for s in (1, 0):
    order = "sorted" if s else "unsorted"
    ratio(f"Lookup, 499 / 4 keys, {order}", t(f"Lookup/keys:499/sorted:{s}"), t(f"Lookup/keys:4/sorted:{s}"))
    ratio(f"LookupClamped, 499 / 4 keys, {order}", t(f"LookupClamped/keys:499/sorted:{s}"),
          t(f"LookupClamped/keys:4/sorted:{s}"))
    ratio(f"ColorSample, 499 / 4 keys, {order}", t(f"ColorSample/keys:499/sorted:{s}"),
          t(f"ColorSample/keys:4/sorted:{s}"), 1.5)
    ratio(f"EvalColor, 499 / 4 keys, {order}", t(f"EvalColor/keys:499/sorted:{s}"),
          t(f"EvalColor/keys:4/sorted:{s}"))

# The host's share of a colour sample, which no lookup can make smaller.
bare = t("BareLookup/keys:4/sorted:1")
ratio("ParamReads (six flag reads) / bare lookup, 4 keys", t("ParamReads"), bare)
ratio("EvalColorEmpty (generator and sampler, no lookup) / bare lookup, 4 keys", t("EvalColorEmpty"), bare)
ratio("HostCalls (the ten calls of a colour sample, answered at once) / bare lookup, 4 keys",
      t("HostCalls"), bare)

print("| ratio | value | |")
print("|---|---:|---|")
for label, r, verdict in rows:
    print(f"| {label} | {r:.2f} | {verdict} |")
print()
print("| path | median per item |")
print("|---|---:|")
def show(label, ns):
    print(f"| {label} | {ns:.1f} ns |" if ns < 1e3 else f"| {label} | {ns / 1e3:,.1f} us |")
show("InputLoop, per position", per_item("InputLoop", BATCH))
for keys in (2, 4, 32, 499):
    for s in (1, 0):
        order = "sorted" if s else "unsorted"
        show(f"Lookup, {keys} keys {order}", per_item(f"Lookup/keys:{keys}/sorted:{s}", BATCH))
        show(f"LookupClamped, {keys} keys {order}", per_item(f"LookupClamped/keys:{keys}/sorted:{s}", BATCH))
for name in ("BareLookup", "ColorSample", "EvalColor", "EvalMono", "EvalNormalPerturb"):
    for keys in (4, 499):
        show(f"{name}, {keys} keys sorted", per_item(f"{name}/keys:{keys}/sorted:1", BATCH))
show("ParamReads, per sample", per_item("ParamReads", BATCH))
show("EvalColorEmpty, per sample", per_item("EvalColorEmpty", BATCH))
show("HostCalls, per sample", per_item("HostCalls", BATCH))
for size, keys in ((64, 4), (256, 4), (512, 4), (512, 499)):
    for name in ("Viewport", "PlainFill", "ViewportLookups"):
        show(f"{name} {size}x{size}, {keys} keys, whole bitmap", t(f"{name}/size:{size}/keys:{keys}"))
for keys in (4, 499):
    show(f"EditorRepaint, {keys} keys", t(f"EditorRepaint/keys:{keys}"))
# Files are timed on the wall clock: the system's share is part of a save.
for keys in (4, 499):
    for name in ("GradientFileSave", "GradientFileLoad", "SceneSave", "SceneLoad"):
        t(f"{name}/keys:{keys}")
        show(f"{name}, {keys} keys (wall clock)", wall[f"{name}/keys:{keys}"])
EOF
} | tee "$results/ratios.md"
