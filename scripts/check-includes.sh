#!/usr/bin/env bash
# Checks that the includes point one way. Inside the plug-in a folder
# includes only folders to its left in host <- gradient <- texmap <- ui <-
# plugin (res/ holds the resource ids, for the user interface and above);
# the tool's gradient formats (formats/) stand on the key table alone;
# the stand-in host (sim/) includes only itself and host/, never the
# plug-in. Prints every include that breaks this, as FILE:LINE, and exits 1
# when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [host]="host"
  [gradient]="gradient host"
  [texmap]="texmap gradient host"
  [ui]="ui texmap gradient host res"
  [plugin]="plugin ui texmap gradient host res"
  [res]="res host"
  [sim]="sim host"
  [formats]="formats gradient host"
)

bad=0
for folder in host gradient texmap ui plugin res sim formats; do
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

if ((bad)); then
  echo "check-includes: includes against the layers (above)" >&2
  exit 1
fi
echo "check-includes: every include points one way"
