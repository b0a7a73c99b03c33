#!/usr/bin/env bash
# Installs what the native build and its tests need, the windows build
# (mingw-w64, Wine with its 32-bit half, Xvfb), the fuzz build (clang 14
# with its sanitizer and libFuzzer runtimes), the msvc build (clang-cl,
# lld-link and the LLVM tools of version 14) and the install and package
# check (dpkg-dev and file for cpack's Debian package, lintian, man-db,
# unzip, zsh for the completion test), only where it is missing.
# Runs as root on Debian without questions; safe to run again.
set -euo pipefail

# Wine's 32-bit half comes from the i386 architecture.
added_i386=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "setup: the i386 architecture is needed for wine32; run this as root to add it" >&2
    exit 1
  fi
  dpkg --add-architecture i386
  added_i386=1
fi

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev
  libcli11-dev libpng-dev libexpat1-dev
  binutils-mingw-w64-i686 zlib1g-dev
  g++-mingw-w64-i686 mingw-w64-i686-dev libz-mingw-w64-dev googletest
  wine wine32:i386 fonts-wine xvfb
  clang clang-14 libclang-rt-14-dev
  clang-tools-14 lld-14 llvm-14
  dpkg-dev file lintian man-db unzip zsh
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} || added_i386)); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "setup: missing packages: ${missing[*]}; run this as root to install them" >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}" >&2
  apt-get update -qq
  if ((${#missing[@]})); then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi
