#!/usr/bin/env bash
# Retakes the README's pictures: the window's screens in both languages at 1280x720 (and the main menu at
# 800x600) from scripted `nearmiss play` sessions, and the 3D world's pictures from its screenshot tests.
# Runs on the display there is, else on a private Xvfb. Usage: scripts/gallery.sh (after a build)
set -euo pipefail
cd "$(dirname "$0")/.."

game=build/src/app/nearmiss
display=tests/platform/window/with_display.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

race='1.0 press PlayButton\n1.5 press OneWayButton\n2.5 down UpArrow\n'
# From the first-person view the race switches to, two presses reach the chase view.
chase='6.0 press ChangeCameraButton\n6.5 press ChangeCameraButton\n'
# name | seed | size | seconds | script
shots=(
  "main|3|1280x720|2|"
  "showroom|3|1280x720|2.5|1.0 press ShowroomButton\n"
  "garage|3|1280x720|3|1.0 press ShowroomButton\n1.3 press GarageButton\n1.6 press PaintCategoryButton\n2.0 press PaintRedButton\n"
  "wheel|3|1280x720|2.5|1.0 press LuckyWheelButton\n"
  "career|3|1280x720|2.5|1.0 press CareerButton\n"
  "race-day|3|1280x720|9|${race}${chase}"
  "race-first-person|3|1280x720|9|${race}"
  "pause|3|1280x720|9|${race}8.0 press PauseButton\n"
  "results|3|1280x720|40|${race}"
  "race-night|2|1280x720|9|${race}${chase}"
)

take() {  # name lang suffix seed size seconds script
  local dir=$scratch/$1-$2
  mkdir -p "$dir"
  printf '%b' "$7" >"$dir/input.txt"
  local frames
  frames=$(awk -v s="$6" 'BEGIN { printf "%d", s * 60 + 2 }')
  "$display" "$game" --data-dir "$dir/data" --seed "$4" play --lang "$2" --size "$5" --frames "$frames" \
    --input "$dir/input.txt" --screenshot "$6:docs/play-$1$3.png" >"$dir/log" 2>&1 ||
    { echo "play-$1$3.png failed:" >&2; cat "$dir/log" >&2; return 1; }
  echo "docs/play-$1$3.png"
}

pids=()
for shot in "${shots[@]}"; do
  IFS='|' read -r name seed size seconds script <<<"$shot"
  take "$name" zh "" "$seed" "$size" "$seconds" "$script" & pids+=($!)
  take "$name" en "-en" "$seed" "$size" "$seconds" "$script" & pids+=($!)
done
take 800x600 en "" 3 800x600 2 "" & pids+=($!)
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
# The night race is shown in one language only.
rm -f docs/play-race-night-en.png

NEARMISS_GALLERY=docs "$display" build/tests/platform/window/nearmiss_world_screenshot_tests --gtest_brief=1 >/dev/null ||
  { echo "the world's screenshot tests failed" >&2; status=1; }
ls docs/world-*.png
exit $status
