#!/usr/bin/env bash
# The tool as a user gets it, away from any build folder:
#
#   scripts/install-check.sh             the native install and its Debian package
#   scripts/install-check.sh --windows   the windows build's ZIP (build/windows built)
#
# Native: the sources are configured and built (no tests) in a folder of
# this run's own, installed into a temporary prefix P and packaged with
# cpack; then that build folder is removed, and in a clean environment
# P/bin/sombril renders a picture, tells its version, has its manual page and
# runs README's examples (scripts/readme-examples.sh), and renders through a
# link to it. The Debian package has
# no lintian errors or warnings but cpack's ldconfig calls; as root, and
# when no sombril package is installed
# already, it is installed with dpkg, runs the same, and is removed again,
# leaving nothing behind.
# Windows: the ZIP holds the plug-in, the tool, the stand-in host's DLL,
# the licence, the sample gradients,
# README and the examples, and the unpacked sombril.exe runs README's
# examples under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/sombril-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
version=$(sed -n 's/^project(Sombril VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)

fail() { echo "install-check: $*" >&2; exit 1; }
clean_env() { env -i PATH=/usr/bin:/bin HOME="$work" LANG=C.UTF-8 "$@"; }

# The tool at $2 (and what follows, e.g. Wine) renders, tells its version
# and runs the examples of README and docs/ as they lie in $1, where the
# install put them.
check_tool() {
  local docs=$1
  shift
  local out="$work/render.png"
  rm -f "$out"
  clean_env "$@" render -o "$out" || fail "$*: render failed"
  [[ $(head -c 8 "$out" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
    fail "$*: render wrote no PNG"
  [[ $(clean_env "$@" --version | tr -d '\r') == "sombril $version" ]] ||
    fail "$*: --version does not say $version"
  clean_env bash scripts/readme-examples.sh --docs "$docs" "$@" ||
    fail "$*: the examples of $docs"
}

if [[ ${1:-} == --windows ]]; then
  [[ -f build/windows/CPackConfig.cmake ]] || fail "build/windows is not configured"
  (cd build/windows && cpack -G ZIP -B "$work/pkg" >/dev/null)
  zip=$work/pkg/sombril-$version-win32.zip
  [[ -f $zip ]] || fail "cpack made no $zip"
  unzip -q "$zip" -d "$work/zip"
  dir=$work/zip/sombril-$version-win32
  for f in tov_sombril.dlt sombril.exe sombril_host.dll README.md README.txt LICENSE \
    docs/gradients/sunset.ggr; do
    [[ -f $dir/$f ]] || fail "the ZIP holds no $f"
  done
  # README.txt is for Windows users: every line ends in CR LF.
  [[ $(grep -c $'\r$' "$dir/README.txt") -eq $(wc -l < "$dir/README.txt") ]] ||
    fail "the ZIP's README.txt has lines that do not end in CR LF"
  for g in examples/*.TG; do
    [[ -f $dir/$g && -f $dir/${g%.TG}.png ]] || fail "the ZIP holds no $g with its picture"
  done
  check_tool "$dir" "$root/cmake/wine-run.sh" "$root/build/windows" "$dir/sombril.exe"
  echo "install-check: the windows ZIP holds what it should and its sombril.exe runs README's examples"
  exit 0
fi

cmake -S . -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOMBRIL_TESTS=OFF \
  -DSOMBRIL_WERROR=ON >/dev/null
cmake --build "$work/build" -j4 >/dev/null
cmake --install "$work/build" --prefix "$work/P" >/dev/null
(cd "$work/build" && cpack -G DEB -B "$work/pkg" >/dev/null)
rm -rf "$work/build"

check_tool "$work/P/share/doc/sombril" "$work/P/bin/sombril"
# A link to the tool elsewhere (as in a folder on PATH) finds its parts too.
mkdir "$work/links"
ln -s "$work/P/bin/sombril" "$work/links/sombril"
clean_env "$work/links/sombril" render -o "$work/link.png" ||
  fail "a link to P/bin/sombril finds no plug-in"
# The manual page: its sections in order, the version, and nothing that
# man warns of.
page=$(MANPAGER=cat MANWIDTH=80 clean_env man -l "$work/P/share/man/man1/sombril.1.gz")
[[ $(grep -E '^[A-Z][A-Z ]+$' <<<"$page" | tr '\n' ,) == \
  "NAME,SYNOPSIS,DESCRIPTION,COMMANDS,OPTIONS,EXIT STATUS,FILES,EXAMPLES,SEE ALSO," ]] ||
  fail "the manual page's sections are not NAME ... SEE ALSO"
grep -q "sombril $version" <<<"$page" || fail "the manual page does not carry the version"
warnings=$(clean_env man --warnings -l "$work/P/share/man/man1/sombril.1.gz" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man warns of the manual page: $warnings"
for f in share/bash-completion/completions/sombril share/zsh/vendor-completions/_sombril; do
  [[ -s $work/P/$f ]] || fail "the install holds no $f"
done
cmp -s "$work/P/share/bash-completion/completions/sombril" <(clean_env "$work/P/bin/sombril" completion bash) ||
  fail "the installed bash completion is not what the tool makes"
echo "install-check: P/bin/sombril works with its build folder gone"

deb=$work/pkg/sombril_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "cpack made no $deb"
# Only the ldconfig calls that cpack writes into the maintainer scripts (for
# the libraries in /usr/lib/sombril/) are let pass.
lintian --fail-on error,warning --suppress-tags maintscript-calls-ldconfig "$deb" ||
  fail "lintian found errors or warnings in $deb"
if [[ $(id -u) -ne 0 ]]; then
  echo "install-check: not root, the package is not installed"
  exit 0
fi
# One run at a time installs it; a sombril package installed by someone else
# is left alone.
exec 9>"${TMPDIR:-/tmp}/sombril-install-check.lock"
flock 9
if dpkg-query -W -f='${Status}' sombril 2>/dev/null | grep -q 'install ok installed'; then
  echo "install-check: a sombril package is installed already; the package is not tried"
  exit 0
fi
# dpkg refuses at once while another install holds its lock: wait for it
# (up to two minutes), failing on any other refusal.
dpkg_run() {
  local out i
  for ((i = 0; i < 60; i++)); do
    out=$(dpkg "$@" 2>&1) && return 0
    grep -q 'lock' <<<"$out" || break
    sleep 2
  done
  echo "$out" >&2
  return 1
}
# A check that fails with the package in still takes it out again.
trap 'dpkg_run --purge sombril || true; rm -rf "$work"' EXIT
dpkg_run -i "$deb" || fail "dpkg -i $deb failed"
check_tool /usr/share/doc/sombril sombril
MANPAGER=cat clean_env man sombril | grep -q '^SOMBRIL(1)' || fail "man sombril does not show"
files=$(dpkg-query -L sombril | grep -v '^/\.$')
dpkg_run --purge sombril || fail "dpkg --purge sombril failed"
trap 'rm -rf "$work"' EXIT
left=$(for f in $files; do [[ -e $f && ! -d $f ]] && echo "$f"; done || true)
[[ -z $left ]] || fail "removing the package left $left"
for d in /usr/lib/sombril /usr/share/doc/sombril; do
  [[ ! -e $d ]] || fail "removing the package left $d"
done
echo "install-check: the Debian package installs, runs and removes cleanly, lintian clean"
