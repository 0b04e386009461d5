#!/usr/bin/env bash
# close_modes_test.sh: closing the window through its frame during the game modes ends the game
# with status 0 and every log line already written kept: during an automatic run, while a
# selected disk waits for its destination click (a loop that polls only the mouse), and on the
# victory screen.
# shellcheck source=tests/support/x11_lib.sh
source "$(dirname "$0")/../support/x11_lib.sh"

start_display

# Six disks take 63 moves of 300 ms; the counter "Mutari: %d" (LIGHTGRAY) shows the run going.
start_at_menu
choose_disks 300 6
wait_for_colour 10 10 400 60 d3d3d3 300 5 "the automatic run's move counter"
close_and_check "automatic run" ""

start_at_menu
choose_disks 420 1
wait_for_colour 100 500 300 50 e0ffff 10000 5 "the disk on tower 1"
wait_board_ready
click 250 525
# The selection shows nothing: the key goes only once the game has taken the click. It proves the
# selection: the click loop would end the game on it, the wait for the destination click does not
# look at keys.
wait_game_idle 10 "the click on the disk"
type_key q
wait_game_idle 10 "the key while a disk is selected (the game must wait for the destination click)"
close_and_check "play mode with a disk selected" ""

start_at_menu
win_one_disk_game
wait_for_colour 50 300 1250 65 ffff00 2000 4 "the yellow victory text"
close_and_check "victory screen" $'1 2\n'
echo "PASS"
