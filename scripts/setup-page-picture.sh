#!/usr/bin/env bash
# Writes docs/setup-page.png: a new map's Setup page as Wine shows it on the
# windows build's X server (build/windows must be built).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/windows}")
cmake --build "$build" --target setup_page_picture
cmake/wine-run.sh "$build" "$build/bin/setup_page_picture.exe" "$build/bin/tov_sombril.dlt" docs/setup-page.png
cmake/wine-run.sh --stop "$build"
echo "written: docs/setup-page.png"
