#!/usr/bin/env bash
# Runs a program that opens windows: on $DISPLAY when there is one, else on a private virtual X server
# that picks its own free display number, so that many of these can start at once.
# Exits 77 (skipped) when there is neither. The tests draw with Mesa's software OpenGL and play no sound;
# under the sanitizers leak checking is off, because the OpenGL driver is unloaded at exit and what it kept
# cannot be told from ours any more.
set -uo pipefail
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "no display and no Xvfb: the window tests are skipped" >&2
  exit 77
fi
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 2560x1440x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 200); do
  [ -s "$dir/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$dir/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
DISPLAY=:$(head -n 1 "$dir/display") "$@"
