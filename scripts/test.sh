#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Usage: scripts/test.sh [normal|sanitize]
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-normal}
scripts/install-deps.sh
scripts/build.sh "$flavour"
dir=build
[ "$flavour" = sanitize ] && dir=build-asan
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The loopback load test has its own script (scripts/load-test.sh).
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -LE load
