#!/usr/bin/env bash
# A short run of every fuzz target, for CI: builds the fuzz preset and runs
# each target for 30 seconds (or the seconds given), all at once, one core
# each, from its committed seeds and a corpus that is thrown away afterwards.
# Exits non-zero on any finding, which is kept with the logs in
# build/fuzz/findings/ and build/fuzz/logs/.
#
#   scripts/fuzz-smoke.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p build/fuzz
status=0
FUZZ_WORK=$scratch bash scripts/fuzz-long.sh "${1:-30}" || status=$?
if ((status)); then
  for kept in findings logs; do
    if [[ -d $scratch/$kept ]]; then
      mkdir -p "build/fuzz/$kept"
      cp -r "$scratch/$kept/." "build/fuzz/$kept/"
    fi
  done
fi
exit $status
