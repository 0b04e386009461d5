#!/usr/bin/env bash
# move_log_fifo_test.sh: the game with test.out a FIFO. Without a reader the window still opens
# (the log is skipped, with one line on standard error) and the game plays as ever; with a reader,
# an accepted move reaches it while the game runs.
# shellcheck source=tests/support/x11_lib.sh
source "$(dirname "$0")/../support/x11_lib.sh"

start_display

mkfifo "$scratch/test.out" || fail "cannot make a FIFO"
start_at_menu
close_window
wait_game_end 5 "after its window was closed"
((game_status == 0)) || fail "expected exit status 0, got $game_status"
expected="hanoi: cannot write the move log test.out: No such device or address"
[ "$(cat "$scratch/game.err")" = "$expected" ] ||
    fail "expected the one line '$expected' on standard error, got '$(cat "$scratch/game.err")'"

# The reader waits in its open until the game opens the FIFO for writing.
cat "$scratch/test.out" >"$scratch/received" &
reader_pid=$!
start_at_menu
win_one_disk_game
move_received() { [ "$(cat "$scratch/received")" = "1 2" ]; }
wait_until 10 move_received || fail "the move never reached the FIFO's reader: got '$(cat "$scratch/received")'"
close_window
wait_game_end 5 "after its window was closed"
((game_status == 0)) || fail "expected exit status 0, got $game_status"
wait "$reader_pid"
[ -s "$scratch/game.err" ] && fail "expected nothing on standard error with a reader"
echo "PASS"
