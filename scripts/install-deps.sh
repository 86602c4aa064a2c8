#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Does nothing when all of them are present; uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev
  libcairo2-dev librsvg2-dev libpango1.0-dev
  nlohmann-json3-dev libsqlite3-dev libcpp-httplib-dev libssl-dev libcli11-dev
  libzstd-dev libpq-dev postgresql
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-comic-neue fonts-dejavu-core
  libegl1 libgles2 libgl1-mesa-dri
  desktop-file-utils appstream lintian dpkg-dev
)
# The sanitizer and fuzzing builds use clang's runtime.
if [[ "${VANDRELLE_WITH_CLANG:-0}" == 1 ]]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
