#!/usr/bin/env bash
# Builds the benchmark programs, runs each of them in several processes and
# prints every ratio as the median over the processes of each process's
# median of paired rounds (bench/paired.h: both sides of a ratio interleaved
# batch by batch in one process, in random order), with the spread over the
# processes, the time per item of both sides, and each target's verdict;
# natively also the PNG writer against libpng (png_bench), the time and peak
# memory of render --viewport at 4096 and 8192, and the peak memory of
# importing each format's largest input (formats_bench --write-inputs)
# against 4 x the input + 20 MiB. Raw lines and the table land in the build
# folder's results/.
#
#   scripts/bench.sh              native Release build (build/bench)
#   scripts/bench.sh --windows    the windows build's programs under Wine
#                                 (build/windows-bench); the same rows, whose
#                                 targets are read on the native build only
#
#   BENCH_PROCESSES  processes per program (default 5)
#   BENCH_ROUNDS     paired rounds per ratio in each process (default 31)
#   BENCH_FILTER     only rows whose name contains this text
set -euo pipefail
cd "$(dirname "$0")/.."

windows=0
case "${1:-}" in
  "") ;;
  --windows) windows=1 ;;
  -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "bench: unknown argument '$1' (try --help)" >&2; exit 2 ;;
esac
processes=${BENCH_PROCESSES:-5}
rounds=${BENCH_ROUNDS:-31}
filter=${BENCH_FILTER:-}

command -v python3 >/dev/null || { echo "bench: python3 is needed for the ratio table" >&2; exit 1; }

if [ "$windows" = 1 ]; then
  preset=windows-bench
  # Wine wants its prefix, kept in the build folder, as an absolute path.
  build=$PWD/build/windows-bench
  run() { cmake/wine-run.sh "$build" "$build/bin/$1.exe" "${@:2}"; }
  trap 'cmake/wine-run.sh --stop "$build"' EXIT
else
  preset=bench
  build=build/bench
  # The bitmaps are 2 MB: with glibc's thresholds fixed, every process
  # reuses the memory the last bitmap freed instead of mapping fresh pages
  # in some processes and not in others. The copies of rows and bitmaps
  # (the host's, on both sides of the viewport's ratios) keep to the vector
  # loops: the string instructions glibc takes for copies and fills of
  # more than about 2 KiB cost four times as much on some processors (AMD
  # EPYC here), a constant on both sides that pulled every ratio toward 1.
  export GLIBC_TUNABLES=glibc.malloc.mmap_threshold=67108864:glibc.malloc.trim_threshold=268435456:glibc.cpu.x86_rep_movsb_threshold=4294967295:glibc.cpu.x86_rep_stosb_threshold=4294967295
  run() { "$build/bin/$1" "${@:2}"; }
fi

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" >&2

results=$build/results
mkdir -p "$results"
rm -f "$results"/*.tsv
programs=(gradient_bench map_bench formats_bench)
[ "$windows" = 1 ] || programs+=(png_bench)
for program in "${programs[@]}"; do
  for p in $(seq 1 "$processes"); do
    echo "bench: $program, process $p of $processes ($rounds rounds per ratio)" >&2
    run "$program" --rounds="$rounds" --filter="$filter" | tr -d '\r' >"$results/$program.$p.tsv"
  done
done

# render --viewport of the sizes users ask of the tool: the wall time, and
# the peak memory against the host bitmap the viewport must fill (8 bytes a
# pixel), once per process; the file goes to a device, written directly.
if [ "$windows" = 0 ] && [[ "render --viewport" == *"$filter"* ]]; then
  for p in $(seq 1 "$processes"); do
    for size in 4096 8192; do
      echo "bench: render --viewport --size $size, process $p of $processes" >&2
      python3 - "$build/bin/sombril" "$size" <<'EOF' >>"$results/render.$p.tsv"
import resource
import subprocess
import sys
import time

tool, size = sys.argv[1], int(sys.argv[2])
start = time.monotonic()
subprocess.run([tool, "render", "--viewport", "--size", str(size), "--function", "diagonal",
                "-o", "/dev/null"], check=True)
wall = time.monotonic() - start
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss * 1024
bitmap = size * size * 8
print(f"timing\trender --viewport --size {size}, per pixel\t{wall * 1e9 / (size * size):.4f}")
if size == 8192:
    print(f"value\trender --viewport --size {size}, peak memory / the host bitmap\t"
          f"{peak / bitmap:.6f}\t{peak}\t{bitmap}\tB\t1.3")
EOF
    done
  done
fi

tunables=""
[ "$windows" = 1 ] || tunables="; glibc tunables ${GLIBC_TUNABLES//:/, }"
if [ "$windows" = 1 ]; then
  machine="windows build (32-bit, mingw-w64 $(i686-w64-mingw32-g++-posix -dumpversion)) under $(wine --version 2>/dev/null || echo Wine)"
else
  compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
  machine="native build, $("$compiler" --version | head -n 1), Release"
fi
{
  echo "Machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)," \
       "load average $(cut -d' ' -f1-3 /proc/loadavg); $machine;" \
       "median over $processes processes of $rounds paired rounds each$tunables"
  echo
  python3 - "$windows" "$results"/*.tsv <<'EOF'
import statistics
import sys

windows = sys.argv[1] == "1"
pairs = {}    # name -> lists of per-process values
order = []
timings = {}
torder = []
values = {}   # name -> lists of (ratio, num, den, unit, target) per process
vorder = []
for path in sys.argv[2:]:
    with open(path) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "pair":
                name, ratio, num, den, target = fields[1], *map(float, fields[2:6])
                if name not in pairs:
                    pairs[name] = {"ratio": [], "num": [], "den": [], "target": target}
                    order.append(name)
                pairs[name]["ratio"].append(ratio)
                pairs[name]["num"].append(num)
                pairs[name]["den"].append(den)
            elif fields[0] == "value":
                if fields[1] not in values:
                    values[fields[1]] = []
                    vorder.append(fields[1])
                values[fields[1]].append((float(fields[2]), float(fields[3]), float(fields[4]),
                                          fields[5], float(fields[6])))
            elif fields[0] == "timing":
                if fields[1] not in timings:
                    timings[fields[1]] = []
                    torder.append(fields[1])
                timings[fields[1]].append(float(fields[2]))

def ns(v):
    return f"{v:.2f} ns" if v < 1e3 else f"{v / 1e3:,.1f} us" if v < 1e6 else f"{v / 1e6:,.2f} ms"

def verdict(value, target):
    if not target:
        return ""
    if windows:
        return f"(native target <= {target:g}; none here)"
    return f"target <= {target:g}: " + ("met" if value <= target else "NOT met")

print("| ratio | median | spread | per item, each side | |")
print("|---|---:|---:|---:|---|")
for name in order:
    p = pairs[name]
    r = statistics.median(p["ratio"])
    print(f"| {name} | {r:.2f} | {min(p['ratio']):.2f}-{max(p['ratio']):.2f} | "
          f"{ns(statistics.median(p['num']))} / {ns(statistics.median(p['den']))} | "
          f"{verdict(r, p['target'])} |")

def amount(v, unit):
    if unit == "B":
        return f"{v / 2**20:,.1f} MiB" if v >= 2**20 else f"{v:,.0f} B"
    return f"{v:g} {unit}"

for name in vorder:
    v = values[name]
    ratios = [e[0] for e in v]
    r = statistics.median(ratios)
    num = statistics.median(e[1] for e in v)
    den = statistics.median(e[2] for e in v)
    print(f"| {name} | {r:.2f} | {min(ratios):.2f}-{max(ratios):.2f} | "
          f"{amount(num, v[0][3])} / {amount(den, v[0][3])} | {verdict(r, v[0][4])} |")

# Every configuration of the rendering lookup against the others: each is
# read against its own paired floor, so the load of the moment cancels.
lookups = [n for n in order if n.startswith("Lookup, ") and n.endswith(" / InterpTight")]
if lookups:
    medians = {n: statistics.median(pairs[n]["ratio"]) for n in lookups}
    slow = max(lookups, key=medians.get)
    fast = min(lookups, key=medians.get)
    spread = medians[slow] / medians[fast]
    print()
    print(f"Slowest lookup configuration / fastest, each over its InterpTight: "
          f"{spread:.2f} ({slow[8:-14]} over {fast[8:-14]}); {verdict(spread, 1.15)}")

if torder:
    print()
    print("| timing | median per item | spread |")
    print("|---|---:|---:|")
    for name in torder:
        v = timings[name]
        print(f"| {name} | {ns(statistics.median(v))} | {ns(min(v))}-{ns(max(v))} |")
EOF
} | tee "$results/ratios.md"

# The peak memory of an import of each format's largest input, natively: the
# tool's own resident peak as the kernel counts it (GNU time's %M), run as a
# user runs it, without the timings' malloc thresholds (a fixed mmap
# threshold keeps freed big blocks in the heap: 43 MiB instead of 34 for the
# largest SVG).
if [ "$windows" = 0 ]; then
  inputs=$(mktemp -d)
  run formats_bench --write-inputs "$inputs"
  {
    echo
    echo "| import of | input | peak memory | target <= 4 x input + 20 MiB | |"
    echo "|---|---:|---:|---:|---|"
    for f in "$inputs"/*; do
      size=$(stat -c %s "$f")
      env -u GLIBC_TUNABLES /usr/bin/time -f %M -o "$inputs/peak" "$build/bin/sombril" gradient import "$f" \
        -o "$inputs/out.TG" >/dev/null 2>&1 || true
      peak=$(( $(tail -n 1 "$inputs/peak") * 1024 ))
      bound=$(( 4 * size + 20 * 1048576 ))
      verdict="NOT met"
      (( peak <= bound )) && verdict=met
      awk -v f="$(basename "$f")" -v s="$size" -v p="$peak" -v b="$bound" -v v="$verdict" \
        'BEGIN { printf "| %s | %.1f MiB | %.1f MiB | %.1f MiB | %s |\n", f, s / 1048576, p / 1048576, b / 1048576, v }' 
      rm -f "$inputs/out.TG" "$inputs/peak"
    done
  } | tee -a "$results/ratios.md"
  rm -rf "$inputs"
fi
