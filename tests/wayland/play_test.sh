#!/usr/bin/env bash
# play_test.sh: the game in its Wayland window by clicks through sway's seat. On the menu, keys
# that type nothing (arrows, a function key, Shift, Ctrl), the middle button and the wheel over
# ">> PLAY" do nothing; ">> PLAY" by the right button opens the disk-count chooser, where a press
# on MENIU released off the window is no click. One disk, and the win by left clicks: the disk on
# tower 1, the peg area of tower 2. The victory text appears, the log holds "1 2", and Enter
# (a control character) typed during the victory screen ends the program after it with status 0.
# shellcheck source=tests/support/wayland_lib.sh
source "$(dirname "$0")/../support/wayland_lib.sh"

start_wayland
menu_snapshot "$scratch/menu.png"
start_at_menu

type_keys -k Left -k Up -k F1 -k Shift_L -k Control_L
click 400 420 2
as_session_user swaymsg "seat seat0 cursor set $((win_x + 400)) $((win_y + 420))" >/dev/null
as_session_user swaymsg "seat seat0 cursor axis vertical 1" >/dev/null
sync_session
wait_game_idle 10 "keys that type nothing, a middle click and the wheel"
# Taken as a click, the middle button would have turned ">> PLAY" blue.
window_differs_from "$scratch/menu.png"
((differing == 0)) || fail "expected the menu untouched by them, $differing pixels differ from it"

click 400 420 3
wait_for_colour 200 150 100 100 d3d3d3 200 5 "the disk-count chooser's digits after a right click on PLAY"

# While the button is down the window keeps the pointer: the release comes at x 1350, off the
# window. Taken as a click at the window's edge, it would turn MENIU blue.
drag 1000 50 1350 50
wait_game_idle 10 "the press released off the window"
count_colour 900 0 400 100 0000ff
((colour_count == 0)) || fail "expected MENIU not highlighted by a release off the window, saw $colour_count blue pixels"
click 250 200
wait_for_colour 100 500 300 50 e0ffff 10000 5 "the disk on tower 1"
wait_board_ready
click 250 525
wait_game_idle 10 "the click on the disk"
click 650 400
wait_for_log $'1 2\n' 3

# "Bravo!!! Ti-ai indeplinit misiunea!" in YELLOW at (50, 300), 53 pixels high, for 3 s.
wait_for_colour 50 300 1250 65 ffff00 2000 3 "the yellow victory text"
echo "victory screen: $colour_count yellow pixels"
type_keys -k Return
wait_game_end 6 "after the victory screen and Enter"
((game_status == 0)) || fail "expected exit status 0 after Enter, got $game_status"
expect_log $'1 2\n'
echo "PASS"
