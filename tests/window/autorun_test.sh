#!/usr/bin/env bash
# autorun_test.sh: the automatic run in the real window, driven by real clicks: ">> AUTORUN" on
# the menu, "2" on the chooser; the two disks end on the second peg, the log holds the total 3,
# and a typed key then ends the program with status 0.
# shellcheck source=tests/support/x11_lib.sh
source "$(dirname "$0")/../support/x11_lib.sh"

start_display
start_at_menu
choose_disks 300 2

# Two disks: LIGHTCYAN (224, 255, 255) below, YELLOW above, first on tower 1 (x 250)...
wait_for_colour 100 500 300 50 e0ffff 10000 5 "the bottom disk on tower 1"
# ...and after three moves of 300 ms on tower 2 (x 650).
wait_for_colour 500 500 300 50 e0ffff 10000 8 "the bottom disk moved to tower 2"
wait_for_colour 525 450 250 50 ffff00 8000 2 "the top disk on tower 2"
count_colour 100 450 300 100 e0ffff
((colour_count == 0)) || fail "expected tower 1 empty after the run, found $colour_count LIGHTCYAN pixels there"
wait_for_log $'3\n' 5

# Back on the menu, a key ends the program.
wait_for_colour 335 270 640 60 d3d3d3 500 5 "the menu after the run"
type_key q
wait_game_end 5 "after a key on the menu"
((game_status == 0)) || fail "expected exit status 0 after a key on the menu, got $game_status"
expect_log $'3\n'
echo "PASS"
