#!/usr/bin/env bash
# A short run of every fuzz target, for CI: builds the fuzz preset and runs
# each target for 30 seconds (or the seconds given), all at once, one core
# each, from its committed seeds and a corpus that is thrown away afterwards.
# Exits non-zero on any finding (or when the build fails), which is kept with
# the logs in build/fuzz/findings/ and build/fuzz/logs/, and zero otherwise;
# the last line counts the targets, e.g. "fuzz smoke: 12 passed, 0 failed".
#
#   scripts/fuzz-smoke.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p build/fuzz
status=0
FUZZ_WORK=$scratch bash scripts/fuzz-long.sh "${1:-30}" | tee "$scratch/summary" ||
  status=${PIPESTATUS[0]}
if ((status)); then
  for kept in findings logs; do
    if [[ -d $scratch/$kept ]]; then
      mkdir -p "build/fuzz/$kept"
      cp -r "$scratch/$kept/." "build/fuzz/$kept/"
    fi
  done
  # The lines above name the scratch folder, which goes with this script.
  echo "fuzz smoke: findings and logs kept in build/fuzz/findings/ and build/fuzz/logs/" >&2
fi
passed=$(grep -c '^fuzz .* no finding$' "$scratch/summary" || true)
failed=$(grep -c '^fuzz .* FINDING, ' "$scratch/summary" || true)
echo "fuzz smoke: $passed passed, $failed failed"
if ((status && !failed)); then
  echo "fuzz smoke: the run stopped before the targets were done (status $status)" >&2
fi
exit $status
