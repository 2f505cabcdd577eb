#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game's main job: a new player's first session (autoplay)
# on a fresh, empty store, printing its transcript.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh normal >/dev/null
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
build/src/app/nearmiss --data-dir "$data" autoplay "$@"
