#!/usr/bin/env bash
# Installs every Debian 12 package the project builds, tests and fuzzes with. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev sqlite3
  libhiredis-dev redis-server
  libbullet-dev
  nlohmann-json3-dev
  libpng-dev
  libenet-dev
  libmsgpack-cxx-dev libboost-dev
  libcli11-dev
  clang libclang-rt-14-dev
  libsdl2-dev libimgui-dev fonts-noto-cjk fonts-material-design-icons-iconfont
  xvfb xauth libgl1-mesa-dri
  gnuplot-nox
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them as root with:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
