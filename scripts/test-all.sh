#!/usr/bin/env bash
# Sets up a fresh machine and passes every test suite: the native build, then
# the same suites under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --workflow --preset default
cmake --workflow --preset asan
