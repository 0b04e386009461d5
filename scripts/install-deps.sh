#!/usr/bin/env bash
# install-deps.sh [run|all]: installs the Debian packages that are missing. "run" (what make and
# make run use): what building and playing the game need. "all" (the default): those and what
# the tests, the web and Windows builds, the lint and the benchmarks need. The same lists serve
# Debian 12 and 13: the two names that differ are resolved on the release it runs on. apt's output
# goes to a log that is shown only when the install fails.
set -euo pipefail

# The compiler and CMake, SDL2, fontconfig, zlib, stb_truetype and the X11 and Wayland client
# headers the window code includes; the font packages of the three typefaces (with the Liberation 2
# fonts, resolved below); and, for the game's
# own Wayland window, the Wayland protocols and their scanner, xkbcommon, and libdecor with its
# plugin that draws the window's frame where the compositor draws none.
run_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libstb-dev libfontconfig-dev zlib1g-dev libx11-dev libwayland-dev
  wayland-protocols libwayland-bin libxkbcommon-dev libdecor-0-dev
  fontconfig fonts-urw-base35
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
  clang clang-format clang-tidy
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

# The Liberation 2 fonts: Debian 12's fonts-liberation2; Debian 13's fonts-liberation, version 2
# (there fonts-liberation2 only points to it).
liberation2() {
  installed fonts-liberation2 || { installed fonts-liberation &&
    dpkg --compare-versions "$(dpkg-query -W -f='${Version}' fonts-liberation)" ge 1:2; }
}
# The major version of clang, installed or else apt's candidate (clang depends on clang-N), whose
# runtime libraries (the sanitizers') are libclang-rt-N-dev.
clang_major() {
  local depends
  if installed clang; then depends=$(dpkg-query -W -f='${Depends}' clang)
  else depends=$(apt-cache show --no-all-versions clang 2>/dev/null | sed -n 's/^Depends: //p'); fi
  grep -o 'clang-[0-9]\+' <<<"$depends" | head -1 | cut -d- -f2
}
need_fonts=false need_runtime=false
liberation2 || need_fonts=true
if [ "${1:-all}" = all ]; then
  { installed clang && installed "libclang-rt-$(clang_major)-dev"; } || need_runtime=true
fi
[ ${#missing[@]} -eq 0 ] && ! $need_fonts && ! $need_runtime && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
export DEBIAN_FRONTEND=noninteractive
# The optional packages apt-cache knows, and the names that differ by release, only now that the
# lists are fresh.
update_and_install() {
  $sudo apt-get update -q || return 1
  local p candidate major
  for p in "${optional[@]}"; do
    [[ " ${missing[*]} " == *" $p "* ]] || ! offered "$p" || missing+=("$p")
  done
  if $need_fonts; then
    candidate=$(apt-cache policy fonts-liberation | awk '/Candidate:/ { print $2 }')
    if dpkg --compare-versions "$candidate" ge 1:2 2>/dev/null; then missing+=(fonts-liberation)
    else missing+=(fonts-liberation2); fi
  fi
  if $need_runtime; then
    major=$(clang_major)
    [ -n "$major" ] || { echo "apt knows no clang"; return 1; }
    installed "libclang-rt-$major-dev" || missing+=("libclang-rt-$major-dev")
  fi
  echo "Installing ${#missing[@]} Debian packages and what they need: ${missing[*]}" >&3
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}
if ! update_and_install 3>&1 >"$log" 2>&1; then
  cat "$log" >&2
  echo "install-deps.sh: apt-get could not install the packages (its output above)" >&2
  exit 1
fi
