#!/usr/bin/env bash
# lean_test.sh: what the Wayland window keeps out of the game. At the menu no GL, EGL or Vulkan
# library (nor a Mesa driver or LLVM behind them) is mapped into the process, nor SDL, nor any
# library SDL needs that the game does not link itself (sound, X11, D-Bus...). Every picture it
# commits damages only what changed: while the credits build their tower a disk at a time, each
# commit damages one disk's rectangle, never the window.
# shellcheck source=tests/support/wayland_lib.sh
source "$(dirname "$0")/../support/wayland_lib.sh"

start_wayland
start_at_menu WAYLAND_DEBUG=client
gl=$(grep -E '/(libEGL|libGL|libGLX|libGLdispatch|libOpenGL|libGLESv[12]|libvulkan|libLLVM)[^/]*$|_dri\.so|/dri/' \
    "/proc/$game_pid/maps" | awk '{print $NF}' | sort -u)
[ -z "$gl" ] || fail "expected no GL, EGL or Vulkan library in the game's mappings, found: $gl"
grep -q '/libwayland-client' "/proc/$game_pid/maps" || fail "expected the Wayland client library mapped: is this a Wayland window?"
echo "no GL, EGL or Vulkan library mapped"

# The files a program's libraries are, as the maps name them (links resolved), one a line.
library_files() { ldd "$1" | awk '$3 ~ /^\// {print $3}' | xargs -r readlink -f | sort -u; }
sdl=$(ldconfig -p | awk '$1 == "libSDL2-2.0.so.0" {print $NF; exit}')
[ -n "$sdl" ] || fail "expected SDL2 installed (ldconfig knows no libSDL2-2.0.so.0)"
sdl_only=$( (readlink -f "$sdl"; library_files "$sdl") | grep -vxF -f <(library_files "$HANOI"))
[ -n "$sdl_only" ] || fail "expected SDL to need libraries of its own"
mapped=$(awk '$NF ~ /^\// {print $NF}' "/proc/$game_pid/maps" | xargs -r readlink -f | sort -u)
sdl_mapped=$(grep -xF -f <(echo "$sdl_only") <<<"$mapped")
[ -z "$sdl_mapped" ] || fail "expected neither SDL nor a library only SDL needs mapped, found: $(echo $sdl_mapped)"
echo "neither SDL nor any of the $(wc -l <<<"$sdl_only") libraries only it needs mapped"

# The protocol trace (WAYLAND_DEBUG) of the main surface, the one with app_id hanoi's buffers.
trace=$scratch/game.err
surface=$(grep -oE 'xdg_wm_base@[0-9]+\.get_xdg_surface\(new id xdg_surface@[0-9]+, wl_surface@[0-9]+\)' "$trace" |
    grep -oE 'wl_surface@[0-9]+' | head -1)
[ -n "$surface" ] || fail "expected the game's xdg_surface request in its protocol trace"
damages=$(grep -oE -- "-> $surface\.damage_buffer\([0-9, -]+\)" "$trace" | grep -oE '\(.*\)' | tr -d '(),' )
[ -n "$damages" ] || fail "expected damage_buffer requests on $surface"
full=0 small=0
while read -r x y w h; do
    ((x >= 0 && y >= 0 && x + w <= 1300 && y + h <= 700)) || fail "damage ($x, $y) ${w}x$h lies outside the 1300 x 700 window"
    if ((w * h == 1300 * 700)); then full=$((full + 1)); fi
    # A disk of the credits' tower: at most 400 x 60 pixels.
    if ((w <= 400 && h <= 60)); then small=$((small + 1)); fi
done <<<"$damages"
((small >= 6)) || fail "expected at least the six disks of the credits' tower damaged alone, saw $small small damages among: $(echo $damages)"
commits=$(grep -cE -- "-> $surface\.commit\(\)" "$trace")
echo "$commits commits; $full damaged the whole window, $small a disk or less"
close_and_check "menu" ""
echo "PASS"
