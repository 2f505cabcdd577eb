#!/usr/bin/env bash
# Kill trials of the stored settings: a race, then a garage buy, each killed with SIGKILL at a random
# moment, from the same starting store every time. After each kill the store must open as it is (never set
# aside as broken) and hold either the state before or the whole result, never a part of it:
#   race: coins and experience grow by the same payout (0 or the uninterrupted run's);
#   buy:  the price is paid exactly when the upgrade level went up by one.
# A run that ended before its kill must have kept its whole result.
#
# Usage: scripts/kill-trials.sh [TRIALS_EACH] [NEARMISS]   (defaults: 50, build/src/app/nearmiss)
# Prints one line per kind and exits 1 when any trial mismatched.
set -euo pipefail

trials=${1:-50}
bin=$(realpath "${2:-build/src/app/nearmiss}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

race=(--seed 1 race --mode one-way --distance 20000 --json)
buy=(--lang en garage buy upgrade speed --json)

value() {  # value DIR KEY: the stored integer, 0 when missing
  local line
  line=$("$bin" --data-dir "$1" prefs get "$2" 2>/dev/null) || { echo 0; return; }
  cut -f3 <<<"$line"
}

# The starting stores: a first launch for the race, and one race more for the buy.
mkdir "$work/race-base" "$work/buy-base"
"$bin" --data-dir "$work/race-base" showroom >/dev/null
"$bin" --data-dir "$work/buy-base" "${race[@]}" >/dev/null
level_key='BTW N1(Clone)SpeedLevel'

# whole BASE COMMAND...: runs COMMAND on a copy of BASE to its end; prints its wall time in ms.
whole() {
  local base=$1
  shift
  rm -rf "$base-whole"
  cp -a "$base" "$base-whole"
  local start
  start=$(date +%s%N)
  "$bin" --data-dir "$base-whole" "$@" >/dev/null
  echo $(( ($(date +%s%N) - start) / 1000000 + 1 ))
}

# The uninterrupted results, and how long each run takes: the kills fall within that time.
race_ms=$(whole "$work/race-base" "${race[@]}")
payout=$(( $(value "$work/race-base-whole" Currency) - $(value "$work/race-base" Currency) ))
buy_ms=$(whole "$work/buy-base" "${buy[@]}")
price=$(( $(value "$work/buy-base" Currency) - $(value "$work/buy-base-whole" Currency) ))

# trial KIND BASE MAX_MS COMMAND...: runs COMMAND on a copy of BASE, kills it after 0..MAX_MS ms, prints
# "killed" or "finished", then the store's Currency, EXP and upgrade level, or "broken".
trial() {
  local base=$1 max_ms=$2
  shift 2
  local dir="$work/trial"
  rm -rf "$dir"
  cp -a "$base" "$dir"
  "$bin" --data-dir "$dir" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$(awk -v ms=$((RANDOM % max_ms)) 'BEGIN { printf "%.3f", ms / 1000 }')"
  local how=finished
  if kill -KILL "$pid" 2>/dev/null; then how=killed; fi
  wait "$pid" 2>/dev/null || true
  if ! "$bin" --data-dir "$dir" prefs list >/dev/null 2>&1 || compgen -G "$dir/settings.db.broken-*" >/dev/null; then
    echo "$how broken"
    return
  fi
  echo "$how $(value "$dir" Currency) $(value "$dir" EXP) $(value "$dir" "$level_key")"
}

status=0
report() {  # report KIND KILLED FINISHED WHOLE MISMATCHES
  echo "$1: $trials trials, $2 killed mid-run, $3 ended before the kill, $4 with the whole result, $5 mismatches"
  if [ "$5" -ne 0 ]; then status=1; fi
}

c0=$(value "$work/race-base" Currency)
e0=$(value "$work/race-base" EXP)
killed=0 finished=0 done=0 bad=0
for ((i = 0; i < trials; i++)); do
  read -r how c e _ <<<"$(trial "$work/race-base" "$race_ms" "${race[@]}")"
  if [ "$how" = killed ]; then killed=$((killed + 1)); else finished=$((finished + 1)); fi
  if [ "$c" = broken ]; then bad=$((bad + 1)); echo "race trial $i: store broken" >&2; continue; fi
  paid=$((c - c0))
  if [ "$paid" -eq "$payout" ]; then done=$((done + 1)); fi
  if [ $((e - e0)) -ne "$paid" ] || { [ "$paid" -ne 0 ] && [ "$paid" -ne "$payout" ]; } ||
     { [ "$how" = finished ] && [ "$paid" -ne "$payout" ]; }; then
    bad=$((bad + 1))
    echo "race trial $i ($how): coins +$paid, experience +$((e - e0)), a whole payout is $payout" >&2
  fi
done
report "race (payout $payout)" "$killed" "$finished" "$done" "$bad"

c0=$(value "$work/buy-base" Currency)
l0=$(value "$work/buy-base" "$level_key")
killed=0 finished=0 done=0 bad=0
for ((i = 0; i < trials; i++)); do
  read -r how c _ l <<<"$(trial "$work/buy-base" "$buy_ms" "${buy[@]}")"
  if [ "$how" = killed ]; then killed=$((killed + 1)); else finished=$((finished + 1)); fi
  if [ "$c" = broken ]; then bad=$((bad + 1)); echo "buy trial $i: store broken" >&2; continue; fi
  paid=$((c0 - c))
  if [ "$paid" -eq "$price" ]; then done=$((done + 1)); fi
  if ! { [ "$paid" -eq 0 ] && [ "$l" = "$l0" ]; } && ! { [ "$paid" -eq "$price" ] && [ "$l" -eq $((l0 + 1)) ]; } ||
     { [ "$how" = finished ] && [ "$paid" -ne "$price" ]; }; then
    bad=$((bad + 1))
    echo "buy trial $i ($how): paid $paid, level $l0 -> $l, the price is $price" >&2
  fi
done
report "garage buy (price $price)" "$killed" "$finished" "$done" "$bad"
exit $status
