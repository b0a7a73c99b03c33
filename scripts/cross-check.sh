#!/usr/bin/env bash
# The cross-check of the two builds: the same command lines given to the
# native sombril and to the windows sombril.exe (under Wine) must give the
# same bytes. `sombril eval` prints the map's exact answers, `sombril render`
# writes its pictures (the viewport bitmap among them), and `sombril editor
# --snapshot` draws the gradient editor as the Setup page paints it, in the
# native build through the Win32 stand-in and in the windows build through
# Wine's user32 and gdi32, for a set of key tables.
#
#   scripts/cross-check.sh [NATIVE_BUILD [WINDOWS_BUILD]]
#
# The builds default to build/default and build/windows. Ends with one line
# "N passed, N failed"; exit 0 only when every case gives the same bytes.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
native=$(realpath "${1:-build/default}")
windows=$(realpath "${2:-build/windows}")
nexe="$native/bin/sombril"
wexe="$windows/bin/sombril.exe"
for f in "$nexe" "$wexe"; do
  [[ -f $f ]] || { echo "cross-check: $f is not built" >&2; exit 2; }
done
wine_run() { "$root/cmake/wine-run.sh" "$windows" "$wexe" "$@"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/sombril-cross-XXXXXX")
# Both sides of each case that differs are kept here for a look.
kept="$windows/cross-check-failures"
rm -rf "$kept"
trap 'rm -rf "$work"; "$root/cmake/wine-run.sh" --stop "$windows"' EXIT
mkdir -p "$work/native" "$work/windows"
passed=0
failed=0

# Runs one command line in both builds, each in its own folder holding the
# same inputs; compares standard output and the files named after "--".
# An argument "@/FILE" is FILE of the build's own folder by its absolute
# path as a Unix user writes it (Wine takes it so too), "@\FILE" the same
# in the drive form of Windows (Wine's Z: is the Unix root). The native tool
# must exit 0, or with the code given by --exit.
#   check NAME [--exit CODE] ARGS... [-- OUTPUT...]
check() {
  local name=$1 expected=0
  shift
  if [[ ${1:-} == --exit ]]; then expected=$2; shift 2; fi
  local n="$work/native" w="$work/windows" same=1 why=""
  local nargs=() wargs=() outputs=()
  while (($#)) && [[ $1 != -- ]]; do
    case $1 in
      @/*) nargs+=("$n/${1#@/}") wargs+=("$w/${1#@/}") ;;
      @\\*) nargs+=("$n/${1#@\\}") wargs+=("Z:${w//\//\\}\\${1#@\\}") ;;
      *) nargs+=("$1") wargs+=("$1") ;;
    esac
    shift
  done
  (($#)) && shift && outputs=("$@")
  (cd "$n" && "$nexe" "${nargs[@]}" >stdout 2>stderr; echo $? >code)
  (cd "$w" && wine_run "${wargs[@]}" >stdout 2>stderr; echo $? >code)
  for f in code stdout "${outputs[@]}"; do
    if [[ ! -f $n/$f || ! -f $w/$f ]]; then
      same=0 why+=" $f missing"
    elif ! cmp -s "$n/$f" "$w/$f"; then
      same=0 why+=" $f differs"
    fi
  done
  if [[ $(cat "$n/code") != "$expected" ]]; then
    same=0 why+=" exit $(cat "$n/code"): $(head -c 300 "$n/stderr")"
  fi
  if ((same)); then
    passed=$((passed + 1))
    echo "same      $name"
  else
    failed=$((failed + 1))
    echo "DIFFERENT $name:$why (both sides in $kept/$name)"
    mkdir -p "$kept/$name"
    cp -r "$n" "$kept/$name/native"
    cp -r "$w" "$kept/$name/windows"
  fi
  for f in "${outputs[@]}"; do rm -f "$n/$f" "$w/$f"; done
}

# Inputs both builds read: gradient files, written once by the native tool.
# The key tables of the editor cases; positions are editor pixels.
gradient() {
  local file=$1
  shift
  local keys=()
  while (($#)); do keys+=(--key "$1" "$2" "$3" "$4"); shift 4; done
  # Some are tables gradient check refuses on purpose (a key beyond 301).
  "$nexe" gradient new --unchecked -o "$work/native/$file" "${keys[@]}" || exit 2
  cp "$work/native/$file" "$work/windows/$file"
}
gradient ends.TG 20 10 20 31 150 90 200 40 280 200 100 50
gradient beyond.TG 0 0 0 200 120 250 250 0 330 0 160 80
gradient coincident.TG 0 0 0 200 100 1 2 3 100 4 5 6 100 250 0 0 300 255 255 0
gradient unordered.TG 0 0 0 200 200 230 0 0 95 180 0 210 300 255 255 0
many=()
for ((i = 0; i < 499; ++i)); do
  many+=($((i * 300 / 498)) $((i * 7 % 256)) $((255 - i % 256)) $((i * 13 % 256)))
done
gradient many.TG "${many[@]}"

points=(0 0  0.5 0.5  0.25 0.75  1 1  0.999 0.001  -0.5 1.5  0.3 0.9  0.123456 0.654321)

# Exact answers of every gradient function, colour, mono and bump.
for function in horizontal vertical encase cubic radial diagonal; do
  check "eval $function" eval --function "$function" --intensity 1.5 "${points[@]}"
  check "eval --mono $function" eval --mono --function "$function" "${points[@]}"
  check "eval --bump $function" eval --bump --function "$function" "${points[@]}"
done
check "eval particles" eval --function radial --particle-age 30 --particle-life 90 \
  --particle-size 2.5 "${points[@]}"
check "eval gradient file" eval --gradient many.TG --function diagonal "${points[@]}"

# The viewport bitmap, and the rendered pictures.
for function in horizontal vertical encase cubic radial diagonal; do
  check "render --viewport $function" render --viewport --size 64 --function "$function" \
    -o viewport.png -- viewport.png
done
check "render --viewport gradient file" render --viewport --size 128 --gradient beyond.TG \
  --function radial -o viewport.png -- viewport.png
check "render plane" render --size 64 --function encase --intensity 0.75 -o plane.png -- plane.png
check "render --mono" render --size 64 --mono --function diagonal -o mono.png -- mono.png

# The gradient editor as painted, for each key table.
check "editor default" editor --snapshot editor.png -- editor.png
check "editor grey display" editor --channel bump --snapshot editor.png -- editor.png
check "editor keys inside both ends" editor --gradient ends.TG --snapshot editor.png -- editor.png
check "editor keys beyond 300" editor --gradient beyond.TG --snapshot editor.png -- editor.png
check "editor coincident keys" editor --gradient coincident.TG --snapshot editor.png -- editor.png
check "editor out-of-order keys" editor --gradient unordered.TG --snapshot editor.png -- editor.png
printf 'down 95 40\n' >"$work/native/select.events"
cp "$work/native/select.events" "$work/windows/select.events"
check "editor selected key" editor --events select.events --snapshot editor.png -- editor.png
check "editor 499 keys" editor --gradient many.TG --snapshot editor.png -- editor.png

# Inputs and outputs named by absolute paths, in both forms.
check "gradient show, absolute path" gradient show @/many.TG
check "gradient check, drive path" gradient check @\\many.TG
check "eval, absolute paths" eval --gradient @/beyond.TG --function radial \
  --save-scene @\\abs.scene "${points[@]}"
check "eval --scene, absolute path" eval --scene @/abs.scene "${points[@]}"
check "render, absolute paths" render --size 64 --gradient @\\many.TG -o @/abs.png -- abs.png
check "editor, absolute paths" editor --gradient @/ends.TG --events @\\select.events \
  --snapshot @/editor.png -- editor.png

# Gradients of other formats: the fit (its arithmetic of powers, sines and
# cube roots is the C library's of each build), the exact import, and the
# writers. SVG is left out: the windows tool has no XML library to read it.
for f in tests/corpus/ggr/* tests/corpus/css/* tests/corpus/cpt/* tests/corpus/text/*; do
  cp "$f" "$work/native/"
  cp "$f" "$work/windows/"
done
for f in tests/corpus/ggr/* tests/corpus/css/* tests/corpus/cpt/*; do
  name=$(basename "$f")
  code=0
  [[ $name == every-blend.ggr ]] && code=1 # beyond what keys can follow: the closest table
  check "import $name" --exit "$code" gradient import "$name" -o fit.TG -- fit.TG
  check "import $name, tolerance 1" --exit "$code" gradient import "$name" -o fit.TG --tolerance 1 \
    --compare fit.png -- fit.TG fit.png
done
for name in hard-step.css two-colours.css rgb.cpt slashes.cpt old-thirteen-fields.ggr; do
  check "import --exact $name" gradient import "$name" -o exact.TG --exact -- exact.TG
done
check "import default.txt" gradient import default.txt -o text.TG -- text.TG
for format in ggr svg css cpt txt; do
  check "export many.TG to $format" gradient export many.TG -o "many.$format" -- "many.$format"
done

echo "cross-check: $passed passed, $failed failed"
((failed == 0))
