#!/usr/bin/env bash
# Sets up a fresh machine, builds the plug-in and the sombril tool (nothing
# else: no test suites), and renders the map with its default gradient (no
# file needed) into a picture. CMAKE_BUILD_PARALLEL_LEVEL, when set, is how
# many compilers run at once (cmake --build takes it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
# The tool depends on the plug-in, so naming both builds just those two
# and what they link.
cmake --build --preset default --target sombril tov_sombril
build/default/bin/sombril render --size 256 -o build/default/sombril.png
echo "built: $(pwd)/build/default/bin/tov_sombril.dlt"
echo "picture: $(pwd)/build/default/sombril.png (the default gradient, Horizontal, 256 x 256)"
