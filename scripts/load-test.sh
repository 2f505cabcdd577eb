#!/usr/bin/env bash
# Builds and runs the network load test against an in-process room service for 60 s (NEARMISS_LOAD_SECONDS
# overrides): 450 honest clients over loopback joining, streaming poses at 30 Hz and leaving at random, and
# 50 hostile ones filling their allowances, holding unfinished messages or squatting rooms under a small
# memory budget. Prints honest matches per second beside peak RSS, what the service held and CPU used. Fails
# when a room is left behind, a matched pair is not in one room, an honest client is dropped or the budget
# is not kept. Then 2000 squatters from 250 addresses: fails unless 9 of 10 honest pairs meet within 15 s.
# Then whole games, and uploads to the leaderboard: prints verified replays per second per core and the
# peak RSS of the service and of one re-drive; fails when an honest upload is not recorded.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# The normal build tree: after scripts/test.sh only the two load tests are left to build.
scripts/build.sh normal nearmiss_net_load_tests nearmiss_game_load_tests
build/tests/platform/net/nearmiss_net_load_tests --gtest_brief=1
exec build/tests/load/nearmiss_game_load_tests --gtest_brief=1
