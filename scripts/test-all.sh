#!/usr/bin/env bash
# Sets up a fresh machine and passes every test suite: the include check
# (scripts/check-includes.sh), the native build and its install and Debian
# package (scripts/install-check.sh), then the same suites under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the suite that samples
# a map on several threads under ThreadSanitizer, then the fuzz smoke run
# (every fuzz target 30 seconds, scripts/fuzz-smoke.sh), then the windows
# build's suites under Wine, then the msvc build's (the plug-in in the host
# compiler's ABI: its boundary check against a host in that ABI and the check
# of its import and export tables), then the windows ZIP, then the
# cross-check of the two builds (scripts/cross-check.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# The windows and msvc suites start Wine's server and an X server; both end with us.
trap 'cmake/wine-run.sh --stop build/windows; cmake/wine-run.sh --stop build/msvc' EXIT
bash scripts/setup.sh
bash scripts/check-includes.sh
cmake --workflow --preset default
bash scripts/install-check.sh
cmake --workflow --preset asan
cmake --workflow --preset tsan
bash scripts/fuzz-smoke.sh
cmake --workflow --preset windows
cmake --workflow --preset msvc
bash scripts/install-check.sh --windows
bash scripts/cross-check.sh
