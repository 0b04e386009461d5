#!/usr/bin/env bash
# install-deps.sh [run|all]: installs the Debian packages that are missing. "run" (what make and
# make run use): what building and playing the game need. "all" (the default): those and what
# the tests, the web and Windows builds, the lint and the benchmarks need. apt's output goes to a
# log that is shown only when the install fails.
set -euo pipefail

# The compiler and CMake, SDL2, fontconfig, zlib, stb_truetype and the X11 and Wayland client
# headers the window code includes; the font packages of the three typefaces; and, for the game's
# own Wayland window, the Wayland protocols and their scanner, xkbcommon, and libdecor with its
# plugin that draws the window's frame where the compositor draws none.
run_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libstb-dev libfontconfig-dev zlib1g-dev libx11-dev libwayland-dev
  wayland-protocols libwayland-bin libxkbcommon-dev libdecor-0-dev
  fontconfig fonts-liberation2 fonts-urw-base35
  libwayland-client0 libwayland-cursor0 libxkbcommon0
  libdecor-0-0 libdecor-0-plugin-1-cairo
)
# Installed where the release has them (apt-cache knows them, at the latest once apt-get update has
# run): libdecor's GTK plugin (Debian 13), which draws the frame in the desktop's theme.
optional_run_packages=(libdecor-0-plugin-1-gtk)
# chromium-sandbox lets Chromium run as a user where it cannot make a user namespace of its own
# (in a chroot, or where the kernel forbids it).
test_packages=(
  file libxtst-dev libpng-dev
  libgtest-dev
  clang libclang-rt-14-dev clang-format clang-tidy
  xvfb xauth xdotool imagemagick librsvg2-bin x11-utils python3 python3-pil desktop-file-utils libglib2.0-bin
  appstream lintian devscripts apngasm mmdebstrap
  openbox x11-xserver-utils
  sway grim wtype wayvnc weston
  emscripten nodejs chromium chromium-sandbox python3-fonttools
  g++-mingw-w64-x86-64 libz-mingw-w64-dev wine wine64 zip unzip iproute2 python3-pefile
)

case ${1:-all} in
run) packages=("${run_packages[@]}") ;;
all)
  packages=("${run_packages[@]}" "${test_packages[@]}")
  # npm comes with some builds of nodejs; Debian's own nodejs needs Debian's npm beside it.
  command -v npm >/dev/null || packages+=(npm)
  ;;
*)
  echo "usage: install-deps.sh [run|all]" >&2
  exit 2
  ;;
esac

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed'; }
offered() { apt-cache show "$1" >/dev/null 2>&1; }
missing=() optional=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
for p in "${optional_run_packages[@]}"; do
  installed "$p" || optional+=("$p")
done
# An optional package is missing where apt-cache knows it, or may know it once updated.
for p in "${optional[@]}"; do
  offered "$p" && missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing ${#missing[@]} Debian packages and what they need: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
export DEBIAN_FRONTEND=noninteractive
# The optional packages apt-cache knows only now that the lists are fresh.
update_and_install() {
  $sudo apt-get update -q || return 1
  local p
  for p in "${optional[@]}"; do
    [[ " ${missing[*]} " == *" $p "* ]] || ! offered "$p" || missing+=("$p")
  done
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}
if ! update_and_install >"$log" 2>&1; then
  cat "$log" >&2
  echo "install-deps.sh: apt-get could not install the packages (its output above)" >&2
  exit 1
fi
