#!/usr/bin/env bash
# signal_test.sh: the signals that end a session (SIGHUP when the terminal closes or the user logs
# out, SIGTERM) end the game as closing its window does: status 0, the window gone and every log
# line already written kept. Sent on the menu, where the game sleeps in its wait for input, and on
# the victory screen, where it sleeps in a delay. (SIGINT does the same, but a script's background
# job starts with it ignored, and the game, like any program, keeps it so.)
# shellcheck source=tests/support/x11_lib.sh
source "$(dirname "$0")/../support/x11_lib.sh"

start_display

for signal in HUP TERM; do
    start_at_menu
    wait_game_idle 10 "the menu"
    kill -"$signal" "$game_pid" || fail "could not send SIG$signal"
    wait_game_end 5 "after SIG$signal on the menu"
    ((game_status == 0)) || fail "expected exit status 0 after SIG$signal on the menu, got $game_status"
    expect_log ""

    start_at_menu
    win_one_disk_game
    wait_for_colour 50 300 1250 65 ffff00 2000 4 "the yellow victory text"
    kill -"$signal" "$game_pid" || fail "could not send SIG$signal"
    # The victory screen's delay may run to its end (3 s) first.
    wait_game_end 5 "after SIG$signal on the victory screen"
    ((game_status == 0)) || fail "expected exit status 0 after SIG$signal on the victory screen, got $game_status"
    expect_log $'1 2\n'
    echo "SIG$signal ends the game with status 0, its log complete"
done
echo "PASS"
