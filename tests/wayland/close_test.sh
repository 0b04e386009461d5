#!/usr/bin/env bash
# close_test.sh: the compositor's close of the Wayland window (xdg_toplevel.close, as a title
# bar's close button sends it) ends the game with status 0 and its log complete: on the title
# screen, while the game waits in a delay; on the menu, while it polls; and after a won game, with
# its move in the log. SIGHUP and SIGTERM on the title screen end it at once, the delay woken.
# shellcheck source=tests/wayland/lib.sh
source "$(dirname "$0")/lib.sh"

start_wayland

start_game
find_window
wait_for_colour 0 270 1300 150 ffff00 5000 3 "the yellow title"
close_and_check "title screen" ""

start_at_menu
close_and_check "menu" ""

start_at_menu
win_one_disk_game
wait_for_colour 50 300 1250 65 ffff00 2000 4 "the yellow victory text"
close_and_check "victory screen" $'1 2\n'

for signal in HUP TERM; do
    start_game
    find_window
    wait_for_colour 0 270 1300 150 ffff00 5000 3 "the yellow title"
    kill -"$signal" "$game_pid" || fail "could not send SIG$signal"
    # The title's delay, were the signal not to wake it, would last up to 3 s.
    wait_game_end 1 "after SIG$signal on the title screen"
    ((game_status == 0)) || fail "expected exit status 0 after SIG$signal on the title screen, got $game_status"
    expect_log ""
    echo "SIG$signal on the title screen ended the game at once, status 0"
done
echo "PASS"
