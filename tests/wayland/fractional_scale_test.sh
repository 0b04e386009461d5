#!/usr/bin/env bash
# fractional_scale_test.sh: the Wayland window on an output of scale 1.5 where the compositor offers
# fractional scaling (wp_fractional_scale_v1: sway 1.10 and later). The window opens 1300 x 700 in
# the compositor's units and draws 1950 x 1050 pixels, shown through its viewport as they are:
# the menu exactly as the layer's view draws it at that size, as the X11 window of 1950 x 1050
# shows it (window_scenarios.sh), crisp; the compositor's close ends the game with status 0. Where
# the compositor does not offer the protocol (sway 1.7 of Debian 12) the test is skipped.
# shellcheck source=tests/support/wayland_lib.sh
source "$(dirname "$0")/../support/wayland_lib.sh"

# An output whose size in units is whole at 1.5 (2000 x 1200): grim's picture of it is then the
# output's pixels as they are.
start_wayland 3000x1800@1.5
menu_snapshot "$scratch/menu.png"
"$PNG_PROBE" view "$scratch/menu.png" 1950 1050 "$scratch/fractional.png" || fail "could not scale the snapshot"
# The protocol trace shows the globals the compositor offers.
start_game WAYLAND_DEBUG=client
find_window
if ! grep -q 'global([0-9]*, "wp_fractional_scale_manager_v1"' "$scratch/game.err"; then
    echo "SKIP: this compositor ($(as_session_user sway --version)) offers no wp_fractional_scale_v1"
    exit 77
fi
[ "$win_width x $win_height" = "1300 x 700" ] || fail "expected the window 1300 x 700 at scale 1.5, got $win_width x $win_height"
# At a whole number of pixels from the output's corner (150, 150).
as_session_user swaymsg '[app_id="hanoi"] move position 100 100' >/dev/null || fail "swaymsg could not place the window"
for ((tries = 0; tries < 50; tries++)); do
    read_window
    [ "$win_x $win_y" = "100 100" ] && break
    sleep 0.1
done
[ "$win_x $win_y" = "100 100" ] || fail "expected the window at (100, 100), it is at ($win_x, $win_y)"
wait_for_picture "$scratch/fractional.png" 20 "the menu as the layer's view draws it at 1950 x 1050"
# (libwayland 1.23 writes wp_viewport#13 where 1.21 wrote wp_viewport@13.)
grep -qE 'wp_viewport[@#][0-9]+\.set_destination\(1300, 700\)' "$scratch/game.err" ||
    fail "expected the buffer shown through the viewport at 1300 x 700"
echo "scale 1.5: 1950 x 1050 pixels, the view's picture exactly"
close_and_check "menu" ""
echo "PASS"
