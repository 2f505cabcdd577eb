#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a bounded time over its corpus (fuzz/<name>/corpus).
# Usage: scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
scripts/install-deps.sh
# Only the fuzz targets and what they link: the game's libraries need no fuzzer instrumentation.
scripts/build.sh fuzz $(sed -n 's/^nearmiss_fuzz(NAME \([a-z_]*\).*/\1/p' fuzz/*/CMakeLists.txt)
# Each target prints its report when it ends, so lines do not interleave.
fuzz_one() {
  local target=$1 name corpus work
  name=$(basename "$(dirname "$target")")
  corpus=fuzz/$name/corpus
  work=$(mktemp -d)
  # New inputs go to a scratch folder so the checked-in corpus stays as committed; crashes land in fuzz/<name>/.
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="fuzz/$name/" "$work" "$corpus" 2>"$work.log"; then
    echo "== fuzzing $name for ${seconds}s: FAILED"
    tail -n 40 "$work.log"
    rm -rf "$work" "$work.log"
    return 1
  fi
  echo "== fuzzed $name for ${seconds}s"
  grep -E 'stat::number_of_executed_units' "$work.log" || true
  rm -rf "$work" "$work.log"
}

# All targets at once: each runs for a wall-clock bound, so a machine with fewer cores than targets still
# ends in the given time, with fewer inputs tried.
status=0
pids=()
for target in build-fuzz/fuzz/*/nearmiss_fuzz_*; do
  [ -x "$target" ] || continue
  fuzz_one "$target" &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
exit $status
