#!/usr/bin/env bash
# output_scale_test.sh: the output's scale changed under the Wayland window, which stays where it is.
# Scale 1 to 2: the window at once redraws at 2600 x 1400 pixels, the menu doubled pixel for pixel;
# back to 1: the menu exactly, 1300 x 700; and a click on ">> PLAY" lands there. (On the chooser,
# Ctrl+C types nothing.)
# shellcheck source=tests/support/wayland_lib.sh
source "$(dirname "$0")/../support/wayland_lib.sh"

start_wayland 4000x2200@1
menu_snapshot "$scratch/menu.png"
"$PNG_PROBE" view "$scratch/menu.png" 2600 1400 "$scratch/doubled.png" || fail "could not double the snapshot"
start_at_menu
# Near the output's top-left corner, where it stays within the output at scale 2 too (and off the
# layout's corner, where shoot puts the pointer).
as_session_user swaymsg '[app_id="hanoi"] move position 100 100' >/dev/null || fail "swaymsg could not place the window"
window_placed() { read_window; [ "$win_x $win_y" = "100 100" ]; }
wait_until 5 window_placed
[ "$win_x $win_y" = "100 100" ] || fail "expected the window at (100, 100), it is at ($win_x, $win_y)"
wait_for_picture "$scratch/menu.png" 5 "the menu at scale 1"

# Sets the output's scale to S and waits until the window's picture is P pixels wide.
set_scale() {
    as_session_user swaymsg output HEADLESS-1 scale "$1" >/dev/null || fail "swaymsg could not set the scale $1"
    local size=""
    picture_sized() {
        read_window
        shoot "$scratch/window.png"
        size=$("$PNG_PROBE" size "$scratch/window.png")
        [ "$size" = "$1" ]
    }
    wait_until 5 picture_sized "$2" || fail "expected the window's picture $2 pixels at scale $1, it is $size"
}
set_scale 2 2600x1400
picture_scale=2
wait_for_picture "$scratch/doubled.png" 5 "the menu doubled pixel for pixel after the output's scale became 2"
echo "scale 1 to 2 in place: 2600 x 1400 pixels, the menu doubled exactly"
set_scale 1 1300x700
picture_scale=1
wait_for_picture "$scratch/menu.png" 5 "the menu exactly after the output's scale went back to 1"
echo "scale 2 to 1 in place: the menu exactly"
click 400 420
wait_for_colour 200 150 100 100 d3d3d3 200 5 "the disk-count chooser's digits after a click on PLAY"
# Ctrl+C types no character, as in the X11 window: the chooser, which a typed key would end, stays.
type_keys -M ctrl c -m ctrl
wait_game_idle 10 "Ctrl+C on the chooser"
count_colour 200 150 100 100 d3d3d3
((colour_count >= 200)) || fail "expected the chooser still shown after Ctrl+C, saw $colour_count digit pixels"
close_and_check "chooser" ""
echo "PASS"
