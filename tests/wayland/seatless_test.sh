#!/usr/bin/env bash
# seatless_test.sh: under weston's headless backend, a compositor that offers no seat at all, the
# game opens its window (libdecor's frame around it) and shows the menu exactly as hanoi-replay
# draws it, saying nothing; it runs on without input, and a SIGTERM ends it as closing its window
# does, with status 0 and its log complete.
# shellcheck source=tests/support/wayland_lib.sh
source "$(dirname "$0")/../support/wayland_lib.sh"
# shellcheck source=tests/support/weston_session.sh
source "$(dirname "$0")/../support/weston_session.sh"

start_weston headless
menu_snapshot "$scratch/menu.png"
start_game
find_on_screen "$scratch/menu.png" 20 "the menu as hanoi-replay draws it, on a compositor without a seat"
echo "no seat: the menu at ($part_x, $part_y) of weston's output"
wait_game_idle 10 "the menu without input"
[ -s "$scratch/game.err" ] && fail "expected nothing on standard error, got: $(cat "$scratch/game.err")"
kill -TERM "$game_pid"
wait_game_end 5 "after SIGTERM"
((game_status == 0)) || fail "expected exit status 0 after SIGTERM, got $game_status"
expect_log ""
echo "PASS"
