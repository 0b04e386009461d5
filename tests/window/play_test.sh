#!/usr/bin/env bash
# play_test.sh: a game in the real window by real clicks: ">> PLAY", one disk, the disk on tower 1
# then the peg area of tower 2; the victory text appears, the log holds the move "1 2", and a key
# typed during the victory screen ends the program after it with status 0.
# shellcheck source=tests/support/x11_lib.sh
source "$(dirname "$0")/../support/x11_lib.sh"

start_display
start_at_menu
win_one_disk_game
wait_for_log $'1 2\n' 3

# "Bravo!!! Ti-ai indeplinit misiunea!" in YELLOW at (50, 300), 53 pixels high, for 3 s.
wait_for_colour 50 300 1250 65 ffff00 2000 3 "the yellow victory text"
echo "victory screen at $(elapsed_since_start) s: $colour_count yellow pixels"
count_colour 500 500 300 50 e0ffff
((colour_count == 0)) || fail "expected the board cleared for the victory screen, found $colour_count disk pixels on tower 2"

type_key q
wait_game_end 6 "after the victory screen and a key"
((game_status == 0)) || fail "expected exit status 0 after a key, got $game_status"
expect_log $'1 2\n'
echo "PASS"
