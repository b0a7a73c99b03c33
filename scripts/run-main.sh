#!/usr/bin/env bash
# Sets up a fresh machine, builds the plug-in and the sombril tool, and
# renders the map with its default gradient (no file needed) into a picture.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
build/default/bin/sombril render --size 256 -o build/default/sombril.png
echo "built: $(pwd)/build/default/bin/tov_sombril.dlt"
echo "picture: $(pwd)/build/default/sombril.png (the default gradient, Horizontal, 256 x 256)"
