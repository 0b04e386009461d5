#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the game need; skips what is present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config file
  libsdl2-dev libstb-dev libfontconfig-dev libpng-dev libxtst-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format clang-tidy
  fontconfig fonts-liberation2 fonts-urw-base35
  xvfb xauth xdotool imagemagick x11-utils python3 desktop-file-utils
  libx11-dev openbox x11-xserver-utils
  libwayland-dev sway grim wtype wayvnc libdecor-0-plugin-1-cairo
  emscripten nodejs chromium
  g++-mingw-w64-x86-64 wine wine64 zip unzip iproute2
)
# npm comes with some builds of nodejs; Debian's own nodejs needs Debian's npm beside it.
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
