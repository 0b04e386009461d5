#!/usr/bin/env bash
# scale_test.sh: the Wayland window at the output's scale. On an output of scale 2 the window
# opens 1300 x 700 in the compositor's units, its buffer 2600 x 1400 pixels: the menu of
# hanoi-replay with every pixel a 2 x 2 square. Moved to an output of scale 1 it redraws there at
# 1300 x 700 pixels, exactly the menu; back on the scale-2 output, doubled again, and a click on
# ">> PLAY" lands (the disk-count chooser's digits at twice their place). Resized there to
# 1950 x 1050 units, it is 3900 x 2100 pixels, every pixel a crisp 3 x 3 square (enlarged by the
# compositor instead, a 1950 x 1050 picture would be smoothed). On an output too small
# for it (800 x 450 at scale 2) it opens smaller, aspect kept, within the output with room for a
# title bar, showing what the layer's view draws at that size.
# shellcheck source=tests/support/wayland_lib.sh
source "$(dirname "$0")/../support/wayland_lib.sh"

start_wayland 4000x2200@2 2800x1600@1
menu_snapshot "$scratch/menu.png"
"$PNG_PROBE" view "$scratch/menu.png" 2600 1400 "$scratch/doubled.png" || fail "could not double the snapshot"
as_session_user swaymsg focus output HEADLESS-1 >/dev/null || fail "swaymsg could not focus HEADLESS-1"

picture_scale=2
start_at_menu
[ "$win_output $win_width x $win_height" = "HEADLESS-1 1300 x 700" ] ||
    fail "expected the window 1300 x 700 on HEADLESS-1, got $win_width x $win_height on $win_output"
shoot "$scratch/window.png"
size=$("$PNG_PROBE" size "$scratch/window.png")
[ "$size" = 2600x1400 ] || fail "expected the window's picture 2600 x 1400 pixels at scale 2, got $size"
wait_for_picture "$scratch/doubled.png" 5 "the menu doubled pixel for pixel"
echo "scale 2: 2600 x 1400 pixels, the menu doubled exactly"

# Each move is done once sway shows the window on the other output, and once the game has redrawn.
move_to() {
    as_session_user swaymsg "[app_id=\"hanoi\"] move to output $1, move position center" >/dev/null ||
        fail "swaymsg could not move the window to $1"
    window_on() { read_window; [ "$win_output" = "$1" ]; }
    wait_until 5 window_on "$1" || fail "expected the window on $1, it is on $win_output"
}
move_to HEADLESS-2
wait_for_picture "$scratch/menu.png" 5 "the menu at scale 1 after the move to the scale-1 output"
echo "moved to scale 1: the menu exactly"
move_to HEADLESS-1
wait_for_picture "$scratch/doubled.png" 5 "the menu doubled after the move back to the scale-2 output"
echo "moved back to scale 2: the menu doubled exactly"

resize_window 1950 1050
"$PNG_PROBE" view "$scratch/menu.png" 3900 2100 "$scratch/tripled.png" || fail "could not scale the snapshot"
wait_for_picture "$scratch/tripled.png" 5 "the menu tripled pixel for pixel at 1950 x 1050 on the scale-2 output"
echo "1950 x 1050 at scale 2: 3900 x 2100 pixels, the menu tripled exactly"
click 600 630
wait_for_colour 600 450 300 300 d3d3d3 1800 5 "the disk-count chooser's digits at scale 3 after a click on PLAY"
type_keys q
wait_game_end 5 "after a key on the chooser"
((game_status == 0)) || fail "expected exit status 0 after a key, got $game_status"

restart_wayland 1600x900@2
start_game
find_window
((win_width <= 800 - 8 && win_height <= 450 - 32 && win_height >= 400)) ||
    fail "expected the window within the 800 x 450 output with room for a frame, got $win_width x $win_height"
((win_width * 7 - win_height * 13 <= 13 && win_height * 13 - win_width * 7 <= 13)) ||
    fail "expected the drawing area's aspect (13:7) kept, got $win_width x $win_height"
wait_for_colour 300 250 700 150 d3d3d3 500 20 "the menu's entries scaled down"
shoot "$scratch/window.png"
size=$("$PNG_PROBE" size "$scratch/window.png")
"$PNG_PROBE" view "$scratch/menu.png" "${size%x*}" "${size#*x}" "$scratch/scaled.png" || fail "could not scale the snapshot"
wait_for_picture "$scratch/scaled.png" 5 "the menu as the layer's view draws it at $size"
echo "on the small output: $win_width x $win_height, $size pixels, the view's picture exactly"
close_and_check "menu, on the small output" ""
echo "PASS"
