#!/usr/bin/env bash
# Runs a program that opens windows: on $DISPLAY when there is one, else on a virtual X server.
# Exits 77 (skipped) when there is neither.
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 2560x1440x24" "$@"
fi
echo "no display and no xvfb-run: the window tests are skipped" >&2
exit 77
