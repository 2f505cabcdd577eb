#!/usr/bin/env bash
# Plays career missions with the autopilot over a range of seeds, each on a fresh data folder in the stock
# car, and prints a Markdown table: one row per mission, one column per seed (W won; a loss says why:
# "clock" ran out, "crash" ended the race, "meter" emptied the escape meter), then the wins, the mean race
# seconds and the mean near misses per mission.
#
#   scripts/career-sweep.sh [--missions "0 1 2"] [--seeds "1 2 3"] [--skill average] [--jobs 6] [--raw]
#
# --raw prints one line per race instead: mission seed type won km seconds nearMisses.
#
# The missions are read where the game reads them ($NEARMISS_CONTENT_DIR, else data/); the game is
# build/src/app/nearmiss unless $NEARMISS_BIN says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

missions="$(seq -s ' ' 0 24)"
seeds="$(seq -s ' ' 1 10)"
skill=average
jobs=6
raw=0
while [ $# -gt 0 ]; do
  case "$1" in
    --missions) missions="$2"; shift 2 ;;
    --seeds) seeds="$2"; shift 2 ;;
    --skill) skill="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --raw) raw=1; shift ;;
    *) echo "usage: $0 [--missions \"0 1\"] [--seeds \"1 2\"] [--skill NAME] [--jobs N] [--raw]" >&2; exit 2 ;;
  esac
done

game="${NEARMISS_BIN:-build/src/app/nearmiss}"
content="${NEARMISS_CONTENT_DIR:-data}"
[ -x "$game" ] || { echo "$0: no game at $game (scripts/build.sh normal)" >&2; exit 1; }
[ -f "$content/career/missions.json" ] || { echo "$0: no $content/career/missions.json" >&2; exit 1; }

# One race: "mission seed type won km seconds nearMisses", from the command's JSON.
play_one() {
  local mission="$1" seed="$2" dir out
  dir="$(mktemp -d)"
  "$game" --data-dir "$dir" prefs set CarrierLevel --int "$mission" >/dev/null
  out="$("$game" --data-dir "$dir" --seed "$seed" career play "$mission" --skill "$skill" --json)" || {
    rm -rf "$dir"
    echo "$0: mission $mission seed $seed did not finish" >&2
    return 1
  }
  rm -rf "$dir"
  awk -v m="$mission" -v s="$seed" -F': ' '
    { gsub(/[",]/, "", $2); gsub(/^ +| +$/, "", $1); gsub(/"/, "", $1) }
    $1 == "type" { type = $2 } $1 == "won" { won = $2 } $1 == "km" { km = $2 }
    $1 == "raceSeconds" { secs = $2 } $1 == "nearMisses" { nm = $2 }
    END { gsub(/ /, "_", type); printf "%s %s %s %s %.3f %.2f %s\n", m, s, type, won, km, secs, nm }' <<<"$out"
}
export -f play_one
export game skill

results="$(for m in $missions; do for s in $seeds; do echo "$m $s"; done; done |
  xargs -P "$jobs" -n 2 bash -c 'play_one "$0" "$1"' | sort -n -k1,1 -k2,2)"
if [ "$raw" = 1 ]; then
  echo "$results"
  exit 0
fi

# The clock of each timed mission, by index: a timed loss before it ran out was a crash. The race's
# seconds count the countdown before the start too.
clocks="$(grep -o '"missionTitle"[^}]*' "$content/career/missions.json" | awk '
  { clock = 0
    if (match($0, /"timeAttackTime": *[0-9.]+/)) { split(substr($0, RSTART, RLENGTH), a, ":"); clock = a[2] }
    if (match($0, /"comboTime": *[0-9.]+/)) { split(substr($0, RSTART, RLENGTH), a, ":"); clock = a[2] }
    print NR - 1, clock + 0 }')"

countdown=4
awk -v seeds="$seeds" -v clocks="$clocks" -v countdown="$countdown" '
  BEGIN {
    n = split(seeds, seed, " ")
    split(clocks, c, "\n"); for (i in c) { split(c[i], kv, " "); clock[kv[1]] = kv[2] }
    printf "| mission | type |"; for (i = 1; i <= n; ++i) printf " %s |", seed[i]; print " wins | mean s | mean near misses |"
    printf "|---|---|"; for (i = 1; i <= n; ++i) printf "---|"; print "---|---|---|"
  }
  {
    m = $1; type[m] = $3; gsub(/_/, " ", type[m])
    if ($4 == "true") { cell = "W"; ++wins[m] }
    else if (type[m] == "ESCAPE") cell = "meter"
    else cell = ($6 >= clock[m] + countdown - 0.1) ? "clock" : "crash"
    result[m, $2] = cell; secs[m] += $6; near[m] += $7; ++races[m]
    if (!(m in seen)) { seen[m] = 1; order[++count] = m }
  }
  END {
    for (k = 1; k <= count; ++k) {
      m = order[k]; printf "| %s | %s |", m, type[m]
      for (i = 1; i <= n; ++i) printf " %s |", result[m, seed[i]]
      printf " %d | %.1f | %.1f |\n", wins[m], secs[m] / races[m], near[m] / races[m]
    }
  }' <<<"$results"
