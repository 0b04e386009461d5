#!/usr/bin/env bash
# expose_test.sh: the window restores its picture by itself. The menu, which the game draws once
# and then only polls, is hidden (unmapped) and shown again; its LIGHTGRAY entries and YELLOW
# heading come back, and the game goes on to end on a key with status 0.
# shellcheck source=tests/support/x11_lib.sh
source "$(dirname "$0")/../support/x11_lib.sh"

start_display
start_at_menu
entries=$colour_count
count_colour 335 100 400 70 ffff00
heading=$colour_count

xdotool windowunmap --sync "$wid" || fail "xdotool could not hide the window"
count_colour 335 270 640 60 d3d3d3
((colour_count == 0)) || fail "expected the menu off the screen while the window is hidden, saw $colour_count pixels"
xdotool windowmap --sync "$wid" || fail "xdotool could not show the window again"

wait_for_colour 335 270 640 60 d3d3d3 "$entries" 2 "the menu's entries repainted as they were"
wait_for_colour 335 100 400 70 ffff00 "$heading" 2 "the menu's heading repainted as it was"
echo "repainted: $entries entry pixels, $heading heading pixels"

type_key q
wait_game_end 5 "after a key on the menu"
((game_status == 0)) || fail "expected exit status 0 after a key on the menu, got $game_status"
expect_log ""
echo "PASS"
