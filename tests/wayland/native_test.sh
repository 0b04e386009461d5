#!/usr/bin/env bash
# native_test.sh: in a Wayland session that has an X display as well, the game opens a native
# Wayland window: an xdg_shell toplevel with app_id "hanoi" and the title "Windows BGI", its
# drawing area 1300 x 700 at scale 1, showing the menu exactly as hanoi-replay draws it; closed by
# the compositor on the menu, it ends with status 0 and an empty move log. The same through
# libdecor's frame, which desktops without server-side decorations get.
# shellcheck source=tests/support/wayland_lib.sh
source "$(dirname "$0")/../support/wayland_lib.sh"

start_wayland
start_x_server
menu_snapshot "$scratch/menu.png"

for frame in "xdg-shell" "libdecor"; do
    variables=(DISPLAY="$x_display")
    [ "$frame" = libdecor ] && variables+=(SDL_VIDEO_WAYLAND_PREFER_LIBDECOR=1)
    start_at_menu "${variables[@]}"
    [ "$win_shell $win_app_id" = "xdg_shell hanoi" ] ||
        fail "($frame) expected a native xdg_shell window with app_id hanoi, got shell '$win_shell', app_id '$win_app_id'"
    [ "$win_title" = "Windows BGI" ] || fail "($frame) expected the title 'Windows BGI', got '$win_title'"
    [ "$win_width x $win_height" = "1300 x 700" ] ||
        fail "($frame) expected the drawing area 1300 x 700 at scale 1, got $win_width x $win_height"
    wait_for_picture "$scratch/menu.png" 5 "($frame) the menu as hanoi-replay draws it"
    echo "$frame: native window, app_id $win_app_id, the menu pixel for pixel"
    close_and_check "menu ($frame)" ""
    [ -s "$scratch/game.err" ] && fail "($frame) expected nothing on standard error, got: $(cat "$scratch/game.err")"
done
echo "PASS"
