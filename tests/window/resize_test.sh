#!/usr/bin/env bash
# resize_test.sh: the window resized by the player. At 1950 x 1050 it shows hanoi-replay's menu
# exactly as the layer's view draws it at that size (scaled 1.5 x, smoothed: the same picture on
# every platform for the same window size), and a click on the PLAY entry where it is shown
# opens the disk-count chooser. Widened to 2400 x 1050 the picture stays 1950 x 1050, centred
# between black bands: a click on the right band, level with the MENIU button, is no click on the
# game (taken at the picture's edge it would hit MENIU), while one on MENIU itself leads back to
# the menu.
# shellcheck source=tests/window/lib.sh
source "$(dirname "$0")/lib.sh"
need_tools import

start_display 2560x1440
start_at_menu
menu_snapshot "$scratch/menu.png"
"$PNG_PROBE" view "$scratch/menu.png" 1950 1050 "$scratch/scaled.png" || fail "could not scale the snapshot"

# Waits until the window is W x H; fails naming the size it has.
resize() {
    xdotool windowsize "$wid" "$1" "$2" || fail "xdotool could not resize the window to $1 x $2"
    local tries
    for ((tries = 0; tries < 50; tries++)); do
        eval "$(xdotool getwindowgeometry --shell "$wid")"
        [ "$WIDTH x $HEIGHT" = "$1 x $2" ] && return 0
        sleep 0.1
    done
    fail "expected the window resized to $1 x $2, it is $WIDTH x $HEIGHT"
}

# Sets differing to the number of pixels in which the window, 1950 x 1050 at the screen's
# top-left, differs from the view of the menu's snapshot at that size.
scaled_difference() {
    import -window root -crop "1950x1050+0+0" +repage "$scratch/window.png" || fail "could not take a screenshot"
    differing=$("$PNG_PROBE" differ "$scratch/window.png" "$scratch/scaled.png") ||
        fail "could not compare the window with the scaled menu"
}

# The window repaints after its resize.
resize 1950 1050
for ((tries = 0; tries < 50; tries++)); do
    scaled_difference
    ((differing == 0)) && break
    sleep 0.1
done
((differing == 0)) || fail "expected the menu at 1950 x 1050 as the view draws it, $differing pixels differ"
echo "menu at 1950 x 1050 identical to the snapshot's view at that size"

click_window 600 630
wait_for_colour 300 225 150 150 d3d3d3 400 5 "the disk-count chooser's digits scaled 1.5 x after a click on PLAY"
digits=$colour_count

resize 2400 1050
wait_for_colour 225 0 1950 1050 d3d3d3 "$digits" 5 "the chooser repainted between the black bands"
count_colour 0 0 225 1050 000000
((colour_count == 225 * 1050)) || fail "expected the left band black, $((225 * 1050 - colour_count)) pixels are not"
count_colour 2175 0 225 1050 000000
((colour_count == 225 * 1050)) || fail "expected the right band black, $((225 * 1050 - colour_count)) pixels are not"

# Taken as a click on MENIU, it would turn the button BLUE at once, and the game would then wait.
click_window 2300 50
wait_game_idle 10 "the click on the black band"
count_colour 1575 0 600 150 0000ff
((colour_count == 0)) || fail "expected MENIU not highlighted after a click on the black band, saw $colour_count blue pixels"
count_colour 525 225 150 150 d3d3d3
((colour_count == digits)) ||
    fail "expected the chooser unchanged ($digits digit pixels) after a click on the black band, saw $colour_count"

click_window $((225 + 1000 * 3 / 2)) 75
wait_for_colour $((225 + 335 * 3 / 2)) 405 960 90 d3d3d3 500 5 "the menu again after a click on MENIU"

type_key q
wait_game_end 5 "after a key on the menu"
((game_status == 0)) || fail "expected exit status 0 after a key, got $game_status"
expect_log ""
echo "PASS"
