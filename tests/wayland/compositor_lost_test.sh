#!/usr/bin/env bash
# compositor_lost_test.sh: the compositor goes away under the Wayland window (sway ends) while the
# game waits at the menu: the game says so in one line and ends with status 1, its log complete.
# shellcheck source=tests/support/wayland_lib.sh
source "$(dirname "$0")/../support/wayland_lib.sh"

start_wayland
start_at_menu
kill -KILL "${session_pids[0]}" || fail "could not end sway"
wait_game_end 5 "after its compositor went away"
((game_status == 1)) || fail "expected exit status 1 once the compositor went away, got $game_status"
lines=$(wc -l <"$scratch/game.err")
((lines == 1)) || fail "expected exactly one line on standard error, got $lines: $(cat "$scratch/game.err")"
grep -qx 'hanoi: the connection to the Wayland compositor was lost' "$scratch/game.err" ||
    fail "expected the lost connection named, got: $(cat "$scratch/game.err")"
expect_log ""
echo "compositor gone: $(cat "$scratch/game.err"), status 1"
echo "PASS"
