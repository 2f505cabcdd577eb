#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game: in a window (nearmiss play) when there is a
# display and the build has one, else a new player's first session played headless (autoplay) on a fresh,
# empty store, printing its transcript. Extra arguments go to the command that runs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh normal >/dev/null
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && grep -q '^NEARMISS_WINDOW:INTERNAL=ON' build/CMakeCache.txt; then
  echo "Opening the game window: the keyboard or a gamepad drives, Escape goes back, the mouse presses buttons."
  exec build/src/app/nearmiss play "$@"
fi
echo "No display here: playing a new player's first session headless. To play it yourself, run"
echo "  scripts/run.sh   on a desktop (or build/src/app/nearmiss play), with a display."
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
build/src/app/nearmiss --data-dir "$data" autoplay "$@"
