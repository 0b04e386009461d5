#!/usr/bin/env bash
# close_test.sh: the compositor's close of the Wayland window (xdg_toplevel.close, as a title
# bar's close button sends it) ends the game with status 0 and its log complete, on every kind of
# screen (close_scenario). SIGHUP and SIGTERM on the title screen end it at once, the delay woken.
# shellcheck source=tests/support/wayland_lib.sh
source "$(dirname "$0")/../support/wayland_lib.sh"
# shellcheck source=tests/support/window_scenarios.sh
source "$(dirname "$0")/../support/window_scenarios.sh"

start_wayland
close_scenario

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
