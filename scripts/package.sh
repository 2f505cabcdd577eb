#!/usr/bin/env bash
# Builds the Debian package (build/nearmiss_<version>_<arch>.deb), then checks it the way a user would get
# it: unpacked into a scratch root, its nearmiss must find its own content there and race.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh normal nearmiss >/dev/null
(cd build && cpack -G DEB) >build/cpack.log 2>&1 || { cat build/cpack.log >&2; exit 1; }
deb=$(ls build/nearmiss_*.deb)
echo "built $deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
version=$("$root/usr/bin/nearmiss" --version)
echo "$version"
grep -q "^content .* ($root/usr/share/nearmiss)$" <<<"$version" ||
  { echo "the unpacked nearmiss does not read its own content" >&2; exit 1; }
"$root/usr/bin/nearmiss" --data-dir "$root/data" --seed 1 race --mode one-way --distance 1000 --json >"$root/race.json"
grep -q '"finished": true' "$root/race.json" || { echo "the unpacked nearmiss did not race" >&2; exit 1; }
for doc in LICENSE NOTICE copyright; do
  [ -s "$root/usr/share/doc/nearmiss/$doc" ] || { echo "the package lacks share/doc/nearmiss/$doc" >&2; exit 1; }
done
echo "the unpacked package races on its own content"
