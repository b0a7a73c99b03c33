#!/usr/bin/env bash
# Checks that the includes point one way, at three scales:
#
# - Folders. Inside the plug-in a folder includes only folders to its left in
#   files, host <- gradient <- texmap <- ui <- plugin (res/ holds the
#   resource ids, for the table of gradient functions and above); files/ (the one writer)
#   and host/ include nothing else of ours; the tool's gradient formats
#   (formats/) stand on the key table alone; the stand-in host (sim/)
#   includes only itself, host/ and files/, never the plug-in; text/ (the
#   one escaper of names in messages, for the tool, the formats and the
#   stand-in host) includes nothing else of ours.
# - What the plug-in links of files/ (all but the tool's gathering and
#   bounded readers) includes no C++ library header.
# - Outside the plug-in, the tool, the benchmarks and the fuzz targets
#   (app/, bench/, fuzz/) include of texmap/, ui/ and plugin/ only the
#   faces below: the map's class and its page stay inside the plug-in, which
#   these drive through the host's paths.
# - The subfolders of sim/, in the order below: each includes only itself,
#   the ones it names and sim/statereset.h; sim/host.h, the one include of the
#   whole stand-in for tests and the tool, is included from outside sim/ only.
# - Files. No two files include each other, directly or through others: a
#   header and its source (foo.h, foo.cpp) count as one, so a loop between two
#   such pairs is refused too.
#
# Prints every include that breaks this, as FILE:LINE (a loop as the files in
# it), and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [files]="files"
  [text]="text"
  [host]="host"
  [gradient]="gradient host files"
  [texmap]="texmap gradient host files res"
  [ui]="ui texmap gradient host files res"
  [plugin]="plugin ui texmap gradient host files res"
  [res]="res host"
  [sim]="sim host files text"
  [formats]="formats gradient host text"
)

# Bottom to top: the script of modal answers and the inspection calls that
# both builds offer (win32/), the two Win32 layers over it, the reference
# graph, coordinates and shading, the host's dialogs and controls, scenes and
# plug-in loading.
declare -A simAllowed=(
  [win32]="win32"
  [fakewin32]="fakewin32 win32"
  [realwin32]="realwin32 win32"
  [graph]="graph"
  [shading]="shading graph"
  [ui]="ui shading graph win32"
  [scene]="scene shading graph realwin32"
)

# What app/, bench/ and fuzz/ may include of the plug-in's layers above the
# key table.
faces=" texmap/gradientmap.h texmap/functions.h texmap/paramdesc.h ui/setupface.h "

bad=0
refuse() {
  echo "$1" >&2
  bad=1
}

# Every quoted include of the tree's own sources, as FILE LINE TARGET, the
# target as a path from the top (a name without a folder is the including
# file's own folder).
includes() {
  git ls-files -- '*.h' '*.cpp' '*.c' | while read -r file; do
    { grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true; } | while IFS=: read -r line text; do
      target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$text")
      [[ $target == */* ]] || target="$(dirname "$file")/$target"
      echo "$file $line $target"
    done
  done
}
mapfile -t edges < <(includes)

for edge in "${edges[@]}"; do
  read -r file line target <<<"$edge"
  folder=${file%%/*}
  top=${target%%/*}
  if [[ -n ${allowed[$folder]+x} && " ${allowed[$folder]} " != *" $top "* ]]; then
    refuse "$file:$line: $folder/ may not include $target"
    continue
  fi
  if [[ $folder == app || $folder == bench || $folder == fuzz ]] &&
    [[ $top == texmap || $top == ui || $top == plugin ]] && [[ $faces != *" $target "* ]]; then
    refuse "$file:$line: $folder/ may not include $target, which is inside the plug-in (its faces:$faces)"
  fi
  if [[ $folder == sim && $top == sim ]]; then
    rest=${file#sim/}
    [[ $rest == */* ]] || continue # sim/host.cpp, sim/statereset.h
    sub=${rest%%/*}
    [[ $target == sim/statereset.h ]] && continue
    trest=${target#sim/}
    tsub=${trest%%/*}
    if [[ $trest != */* ]]; then
      refuse "$file:$line: sim/$sub/ may not include $target, which includes all of sim/"
    elif [[ -z ${simAllowed[$sub]+x} ]]; then
      refuse "$file:$line: sim/$sub/ is not in this script's order of sim/'s subfolders"
    elif [[ " ${simAllowed[$sub]} " != *" $tsub "* ]]; then
      refuse "$file:$line: sim/$sub/ may not include $target (it runs back up)"
    fi
  fi
done

# The writer's share that the plug-in links (all of files/ but the tool's
# gathering and bounded readers) uses the C library and the system alone:
# no C++ library header, so nothing of that library is linked out of line
# into a plug-in of another ABI.
c_headers=" cassert cctype cerrno cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg "
c_headers+="cstddef cstdint cstdio cstdlib cstring ctime cwchar cwctype "
while IFS=: read -r file line text; do
  case $file in files/gathering* | files/boundedread*) continue ;; esac
  header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<([^>]*)>.*/\1/' <<<"$text")
  [[ $header == *.h || $c_headers == *" $header "* ]] && continue
  refuse "$file:$line: files/ may not include <$header> (C++ library) in what the plug-in links"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<' files || true)

# Loops among files, a header and its source as one; tsort names the files
# of each loop it finds.
loops=$(for edge in "${edges[@]}"; do
  read -r file line target <<<"$edge"
  from=${file%.*}
  to=${target%.*}
  [[ -e $target && $from != "$to" ]] && echo "$from $to"
done | tsort 2>&1 >/dev/null | awk '!seen[$0]++' || true)
if [[ -n $loops ]]; then
  refuse "$(sed -E 's/^tsort: -: input contains a loop:$/files in loops of includes (.h and .cpp as one):/; s/^tsort: /  /' <<<"$loops")"
fi

if ((bad)); then
  echo "check-includes: includes against the layers (above)" >&2
  exit 1
fi
echo "check-includes: every include points one way"
