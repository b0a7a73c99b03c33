#!/usr/bin/env bash
# Runs the sombril examples of README.md and of the pages in docs/ (their
# ```console blocks whose commands are sombril's) with the tool given, and
# compares what each prints with what the page shows:
#
#   scripts/readme-examples.sh [--docs DIR] TOOL [ARGUMENT...]
#
# DIR holds README.md, docs/*.md and docs/gradients/: this checkout by
# default, or an install's share/doc/sombril/, or the unpacked windows ZIP.
# Each page runs in a scratch folder of its own, in the page's order, with a
# copy of docs/gradients/ (the sample gradients its import examples read).
# "sombril" in a page stands for TOOL ARGUMENT... (e.g. the windows
# sombril.exe behind cmake/wine-run.sh). "$ cat > FILE <<'EOF'" and the lines
# up to "EOF" write FILE, as a person would; so does "$ cat FILE" followed by
# its text. Lines ending in "\" go on on the next line. A command that fails,
# or prints what the page does not show, is a failure; the end is one line
# "N passed, N failed".
set -uo pipefail
docs=$(realpath "$(dirname "$0")/..")
if [[ ${1:-} == --docs ]]; then
  docs=$(realpath "$2")
  shift 2
fi
tool=("$@")
((${#tool[@]})) || { echo "usage: readme-examples.sh [--docs DIR] TOOL [ARGUMENT...]" >&2; exit 2; }
# The commands run in a scratch folder: a tool named by a path is taken
# from where it is named.
[[ ${tool[0]} == */* ]] && tool[0]=$(realpath "${tool[0]}")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/sombril-readme-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# "command": TOOL may be the word sombril itself (the installed package).
sombril() { command "${tool[@]}" "$@"; }
passed=0
failed=0

# One command and the lines the page shows after it.
finish() {
  [[ -n $command ]] || return 0
  if [[ $command =~ ^cat\ ([^ ]+)$ ]]; then
    printf '%s' "$expected" >"$work/${BASH_REMATCH[1]}"
  else
    # Windows' console ends lines with CR LF.
    actual=$(cd "$work" && eval "$command" | tr -d '\r'; exit "${PIPESTATUS[0]}")
    code=$?
    if ((code == 0)) && [[ $actual$'\n' == "$expected" || ( -z $actual && -z $expected ) ]]; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      printf 'FAIL (%s, exit %d): %s\n--- the page\n%s--- printed\n%s\n' "$page" "$code" \
        "$command" "$expected" "$actual"
    fi
  fi
  command=""
  expected=""
}

run_page() {
  page=$1
  work=$scratch/$(basename "$page" .md)
  mkdir -p "$work/docs"
  [[ -d $docs/docs/gradients ]] && cp -r "$docs/docs/gradients" "$work/docs/"
  local in_block=0 runs=0 continued=0 heredoc="" file="" line
  command="" expected=""
  while IFS= read -r line; do
    if [[ -n $heredoc ]]; then
      # The lines of "cat > FILE <<'EOF'" up to EOF are the file.
      if [[ $line == "$heredoc" ]]; then
        printf '%s' "$expected" >"$work/$file"
        heredoc="" expected=""
      else
        expected+="$line"$'\n'
      fi
      continue
    fi
    if ((!in_block)); then
      [[ $line == '```console' ]] && in_block=1 runs=0
      continue
    fi
    if [[ $line == '```' ]]; then
      ((runs)) && finish
      in_block=0 command="" expected=""
      continue
    fi
    if ((continued)); then
      command+=" ${line#"${line%%[! ]*}"}"
    elif [[ $line =~ ^\$\ cat\ \>\ ([^ ]+)\ \<\<\'([A-Z]+)\'$ ]]; then
      ((runs)) && finish
      file=${BASH_REMATCH[1]} heredoc=${BASH_REMATCH[2]} runs=0 command="" expected=""
      continue
    elif [[ $line == '$ '* ]]; then
      ((runs)) && finish
      command=${line#'$ '}
      # Only the blocks of the tool itself are run here.
      runs=0
      [[ $command =~ (^|\| )sombril\ |^cat\  ]] && runs=1
      ((runs)) || command=""
    elif ((runs)); then
      expected+="$line"$'\n'
    fi
    continued=0
    if [[ $line == *'\' ]]; then
      continued=1
      command=${command%'\'}
    fi
  done <"$page"
}

run_page "$docs/README.md"
for page in "$docs"/docs/*.md; do
  [[ -f $page ]] && run_page "$page"
done

echo "$passed passed, $failed failed"
((failed == 0))
