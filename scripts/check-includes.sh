#!/usr/bin/env bash
# Checks that the includes point one way. Inside the plug-in a folder
# includes only folders to its left in files, host <- gradient <- texmap <-
# ui <- plugin (res/ holds the resource ids, for the user interface and
# above); files/ (the one writer) and host/ include nothing else of ours;
# the tool's gradient formats (formats/) stand on the key table alone;
# the stand-in host (sim/) includes only itself, host/ and files/, never
# the plug-in. Prints every include that breaks this, as FILE:LINE, and exits 1
# when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [files]="files"
  [host]="host"
  [gradient]="gradient host files"
  [texmap]="texmap gradient host files"
  [ui]="ui texmap gradient host files res"
  [plugin]="plugin ui texmap gradient host files res"
  [res]="res host"
  [sim]="sim host files"
  [formats]="formats gradient host"
)

bad=0
for folder in files host gradient texmap ui plugin res sim formats; do
  while IFS=: read -r file line text; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$text")
    # A name without a folder is the including file's own folder.
    [[ $target == */* ]] || continue
    top=${target%%/*}
    [[ " ${allowed[$folder]} " == *" $top "* ]] && continue
    echo "$file:$line: $folder/ may not include $target" >&2
    bad=1
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" || true)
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
  echo "$file:$line: files/ may not include <$header> (C++ library) in what the plug-in links" >&2
  bad=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<' files || true)

if ((bad)); then
  echo "check-includes: includes against the layers (above)" >&2
  exit 1
fi
echo "check-includes: every include points one way"
