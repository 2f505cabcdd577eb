#!/usr/bin/env bash
# Configures and builds one build tree. Usage: scripts/build.sh [normal|sanitize|fuzz|release] [target...]
# NEARMISS_BUILD_JOBS sets how many compile jobs run at once (default: the core count).
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-normal}
jobs=${NEARMISS_BUILD_JOBS:-$(nproc)}
case "$flavour" in
  # Line tables only (-g1): backtraces name file and line, and a clean build costs about a quarter less
  # than with full debug information.
  normal)   dir=build;      args=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG") ;;
  # -O1 with line tables: the sanitized tests run in about a third of the time they take at -O0, and the
  # reports still name file and line.
  sanitize) dir=build-asan; args=(-DNEARMISS_SANITIZE=ON -DNEARMISS_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
                                  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1") ;;
  fuzz)     dir=build-fuzz; args=(-DNEARMISS_BUILD_FUZZ=ON -DNEARMISS_BUILD_TESTS=OFF -DNEARMISS_BUILD_BENCH=OFF
                                  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  release)  dir=build-release; args=(-DCMAKE_BUILD_TYPE=Release) ;;
  *) echo "usage: scripts/build.sh [normal|sanitize|fuzz|release]" >&2; exit 2 ;;
esac

cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null
shift || true
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$dir" -j "$jobs" "${targets[@]}"
