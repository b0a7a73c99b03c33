#!/usr/bin/env bash
# Runs the sombril examples of README.md (its ```console blocks whose
# commands are sombril's) with the tool given, in one scratch folder and in
# README's order, and compares what each prints with what README shows:
#
#   scripts/readme-examples.sh TOOL [ARGUMENT...]
#
# "sombril" in README stands for TOOL ARGUMENT... (e.g. the windows
# sombril.exe behind cmake/wine-run.sh). "$ cat FILE" followed by its text
# writes that text into FILE, as README shows the file. Lines ending in "\"
# go on on the next line. A command that fails, or prints what README does
# not show, is a failure; the end is one line "N passed, N failed".
set -uo pipefail
readme=$(realpath "$(dirname "$0")/../README.md")
tool=("$@")
((${#tool[@]})) || { echo "usage: readme-examples.sh TOOL [ARGUMENT...]" >&2; exit 2; }
# The commands run in a scratch folder: a tool named by a path is taken
# from where it is named.
[[ ${tool[0]} == */* ]] && tool[0]=$(realpath "${tool[0]}")
work=$(mktemp -d "${TMPDIR:-/tmp}/sombril-readme-XXXXXX")
trap 'rm -rf "$work"' EXIT
# README's import examples read the sample gradients of docs/gradients/.
mkdir -p "$work/docs"
cp -r "$(dirname "$readme")/docs/gradients" "$work/docs/"

# "command": TOOL may be the word sombril itself (the installed package).
sombril() { command "${tool[@]}" "$@"; }
passed=0
failed=0

# One command and the lines README shows after it.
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
      printf 'FAIL (exit %d): %s\n--- README\n%s--- printed\n%s\n' "$code" "$command" "$expected" "$actual"
    fi
  fi
  command=""
  expected=""
}

in_block=0 runs=0 command="" expected="" continued=0
while IFS= read -r line; do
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
done <"$readme"

echo "$passed passed, $failed failed"
((failed == 0))
