#!/usr/bin/env bash
# run_installed.sh: the installed game (HANOI) in a real window on a private Xvfb screen, started in
# an empty directory: it shows the yellow title, a key typed on the title screen lets the start-up
# run to its end (7.1 s), and it then exits with status 0, leaving an empty test.out in that
# directory.
# shellcheck source=SCRIPTDIR/../support/x11_lib.sh
source "$(dirname "$0")/../support/x11_lib.sh"

start_display
start_game
find_window
wait_for_colour 0 270 1300 150 ffff00 5000 3 "the yellow title"
echo "the installed game shows its title at $(elapsed_since_start) s: $colour_count yellow pixels"
type_key q
wait_game_end 20 "after the start-up"
((game_status == 0)) || fail "expected exit status 0 after a key on the title screen, got $game_status"
echo "the installed game ended $(elapsed_since_start) s after its start"
expect_log ""
