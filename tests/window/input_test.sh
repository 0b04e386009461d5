#!/usr/bin/env bash
# input_test.sh: what counts as input in the real window. On the menu, keys that type no character
# (arrows, function keys, lone modifiers), the middle button and the wheel over ">> AUTORUN" choose
# nothing and end nothing; a right click chooses it. On the disk-count chooser, a press dragged off
# the drawing area and released beside the MENIU band is no click; Enter, which types a character,
# then ends the chooser and the program.
# shellcheck source=tests/support/x11_lib.sh
source "$(dirname "$0")/../support/x11_lib.sh"

start_display
start_at_menu
entries=$colour_count

xdotool windowfocus --sync "$wid" key Left Right Up Down F1 F10 F12 Shift_L Control_L Alt_L Super_L ||
    fail "xdotool could not type the keys"
click 400 300 2
click 400 300 4
click 400 300 5
wait_game_idle 10 "the keys without a character, the middle button and the wheel (they must end nothing)"
count_colour 335 270 640 60 d3d3d3
((colour_count == entries)) ||
    fail "expected the menu unchanged ($entries entry pixels) after the middle button and the wheel, saw $colour_count"

click 400 300 3
wait_for_colour 200 150 100 100 d3d3d3 200 5 "the disk-count chooser after a right click on >> AUTORUN"
digits=$colour_count

# Released at x 1350, off the drawing area: taken as a click at its edge it would hit MENIU.
xdotool mousemove 650 50 mousedown 1 mousemove 1350 50 mouseup 1 || fail "xdotool could not drag"
wait_game_idle 10 "the press released off the drawing area"
count_colour 200 150 100 100 d3d3d3
((colour_count == digits)) ||
    fail "expected the chooser unchanged ($digits digit pixels) after a release off the drawing area, saw $colour_count"

type_key Return
wait_game_end 5 "after Enter on the disk-count chooser"
((game_status == 0)) || fail "expected exit status 0 after Enter, got $game_status"
expect_log ""
echo "PASS"
