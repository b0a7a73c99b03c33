#!/usr/bin/env bash
# Writes the example gradients of examples/, each with its picture, by the
# sombril tool given:
#   bash scripts/make-examples.sh [TOOL]          writes them into examples/
#   bash scripts/make-examples.sh --check TOOL    exit 1 unless examples/ holds
#                                                 exactly what TOOL makes now
# TOOL defaults to build/default/bin/sombril. The check is a test of the
# native suites (examples_are_current), so what the packages ship is what
# the tool makes.
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [[ ${1:-} == --check ]]; then
  check=1
  shift
fi
tool=${1:-build/default/bin/sombril}
out=examples
if ((check)); then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"

# name | the keys (POS R G B, one --key each) | how its picture is rendered
examples=(
  "sunset|0 20 24 82;120 200 60 110;220 250 170 60;300 255 240 200|--function radial"
  "sea|0 2 12 40;90 10 60 120;180 30 150 190;260 170 230 235;300 250 250 245|--function vertical"
  "ember|0 0 0 0;110 120 10 0;200 240 110 10;300 255 250 210|--function encase"
  "spectrum|0 255 0 0;60 255 255 0;120 0 255 0;180 0 255 255;240 0 0 255;300 255 0 255|--function diagonal"
  "steel|0 40 44 52;150 210 215 225;300 60 64 72|--function horizontal --shape sphere"
)
for e in "${examples[@]}"; do
  IFS='|' read -r name keys render <<<"$e"
  args=()
  IFS=';' read -ra list <<<"$keys"
  for k in "${list[@]}"; do
    read -ra k <<<"$k"
    args+=(--key "${k[@]}")
  done
  "$tool" gradient new -o "$out/$name.TG" "${args[@]}"
  # shellcheck disable=SC2086 # the render options are words
  "$tool" render --size 128 --gradient "$out/$name.TG" $render -o "$out/$name.png"
done

if ((check)) && ! diff -r examples "$out"; then
  echo "examples/ is not what $tool makes: run bash scripts/make-examples.sh" >&2
  exit 1
fi
