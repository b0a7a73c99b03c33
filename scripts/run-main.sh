#!/usr/bin/env bash
# Sets up a fresh machine, builds the plug-in and tells where it is.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
echo "built: $(pwd)/build/default/bin/tov_sombril.dlt"
