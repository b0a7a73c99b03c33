#!/usr/bin/env bash
# Runs the fuzz targets for a set time each, all at once, one core each.
#
#   scripts/fuzz-long.sh DURATION [TARGET...]
#
# DURATION is seconds, or minutes or hours with m or h (600, 10m, 2h); the
# targets are those of fuzz/ (gradient_file map_load scene_load lookup
# functions editor events bounded_read, and one per gradient format of
# formats/list.h), all of them by default. Builds the fuzz preset first.
#
# Each target starts from its seeds (fuzz/corpus/TARGET, read, never
# written) and the corpus it grew in earlier runs (FUZZ_WORK/corpus/TARGET,
# kept between runs). Whatever a target finds (a sanitizer report, a broken
# invariant, a hang of over 25 s, a leak, more than 2 GB of memory) is kept
# in FUZZ_WORK/findings/TARGET/, and the script exits 1; each target's log
# is FUZZ_WORK/logs/TARGET.log. FUZZ_WORK is build/fuzz unless set. At the
# end one line per target:
# executions, executions per second, coverage (edges and features) and the
# corpus size, as libFuzzer counts them.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t formats < <(sed -n 's/^SOMBRIL_FORMAT(\([a-z0-9_]*\)).*/\1/p' formats/list.h)
all=(gradient_file map_load scene_load lookup functions editor events "${formats[@]}"
  bounded_read)
if (($# < 1)); then
  sed -n '2,21s/^# \{0,1\}//p' "$0" >&2
  exit 2
fi
if ! [[ $1 =~ ^[0-9]+[mh]?$ ]] || [[ $1 =~ ^0+[mh]?$ ]]; then
  echo "fuzz: DURATION must be a number of seconds, or of minutes or hours with m or h: $1" >&2
  exit 2
fi
case $1 in
  *h) seconds=$((10#${1%h} * 3600)) ;;
  *m) seconds=$((10#${1%m} * 60)) ;;
  *) seconds=$((10#$1)) ;;
esac
shift
targets=("$@")
((${#targets[@]})) || targets=("${all[@]}")
for t in "${targets[@]}"; do
  if [[ ! -d fuzz/corpus/$t ]]; then
    echo "fuzz: no such target: $t (the targets: ${all[*]})" >&2
    exit 2
  fi
done

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=${FUZZ_WORK:-build/fuzz}
bin=build/fuzz/bin
export UBSAN_OPTIONS=print_stacktrace=1
pids=()
# Seeds at the readers' bounds, beside the corpus the tests share.
declare -A bounds
for d in fuzz/bounds/*/; do
  d=${d%/}
  bounds[${d##*/}]=$d
done
for t in "${targets[@]}"; do
  mkdir -p "$work/corpus/$t" "$work/findings/$t" "$work/logs"
  # Inputs past each reader's limit: a gradient file holds at most 7988
  # bytes, the bounded readers' bound is at most 4080 bytes, a style sheet
  # at most 10,000 stops (fuzz/bounds/css holds one of more); libFuzzer's
  # own default stops at 4096 bytes or the largest seed.
  case $t in
    gradient_file) max_len=16384 ;;
    bounded_read) max_len=8192 ;;
    css) max_len=65536 ;;
    *) max_len=0 ;;
  esac
  "$bin/fuzz_$t" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -max_len="$max_len" \
    -print_final_stats=1 -artifact_prefix="$work/findings/$t/" \
    "$work/corpus/$t" "fuzz/corpus/$t" ${bounds[$t]:-} >"$work/logs/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  log=$work/logs/$t.log
  if wait "${pids[$i]}"; then
    result="no finding"
  else
    result="FINDING, see $work/findings/$t/ and $log"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -n 1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\/[0-9]*[a-zA-Z]*\).*/\1/p' <<<"$last")
  printf 'fuzz %-13s %12s runs %8s/s  cov %6s  ft %7s  corpus %-12s %s\n' \
    "$t" "${runs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$result"
  if [[ $result != "no finding" ]]; then
    grep -E 'ERROR|runtime error|invariant broken|SUMMARY' "$log" | head -n 5 >&2 || true
  fi
done
exit $status
