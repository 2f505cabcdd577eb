#!/usr/bin/env bash
# Builds and runs the network load test: 500 clients over loopback joining, streaming poses at 30 Hz and
# leaving at random against an in-process room service for 60 s (NEARMISS_LOAD_SECONDS overrides), then
# prints rooms served and CPU used. Fails when a room is left behind or a matched pair is not in one room.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-load -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEARMISS_BUILD_BENCH=OFF >/dev/null
cmake --build build-load -j "$(nproc)" --target nearmiss_net_load_tests nearmiss_game_load_tests
build-load/tests/platform/net/nearmiss_net_load_tests --gtest_brief=1
exec build-load/tests/load/nearmiss_game_load_tests --gtest_brief=1
