#!/usr/bin/env bash
# compositor_lost_test.sh: the compositor goes away under the Wayland window: sway ends while the
# game waits at the menu, and weston ends at moments through the game's start (connecting, its
# window configured, its first pictures drawn and shown). Each time the game says why in one line
# and ends with status 1, its log complete: once the window is up, that the connection was lost.
# shellcheck source=tests/support/wayland_lib.sh
source "$(dirname "$0")/../support/wayland_lib.sh"
# shellcheck source=tests/support/weston_session.sh
source "$(dirname "$0")/../support/weston_session.sh"

# MOMENT [LINE]: the compositor killed, then the game's end checked: one line on standard error,
# LINE if given, else any of the game's own.
expect_one_line() {
    local moment=$1 line=${2:-}
    kill -KILL "${session_pids[0]}" || fail "$moment: could not end the compositor"
    wait_game_end 5 "after its compositor went away ($moment)"
    ((game_status == 1)) || fail "$moment: expected exit status 1 once the compositor went away, got $game_status"
    lines=$(wc -l <"$scratch/game.err")
    ((lines == 1)) || fail "$moment: expected exactly one line on standard error, got $lines: $(cat "$scratch/game.err")"
    if [ -n "$line" ]; then
        grep -qx "$line" "$scratch/game.err" || fail "$moment: expected '$line', got: $(cat "$scratch/game.err")"
    else
        grep -q '^hanoi: ' "$scratch/game.err" || fail "$moment: expected the game's reason, got: $(cat "$scratch/game.err")"
    fi
    # A game whose window never opened has written no log.
    grep -q 'cannot open the game window' "$scratch/game.err" || expect_log ""
    echo "compositor gone $moment: $(cat "$scratch/game.err"), status 1"
}

start_wayland
start_at_menu
expect_one_line "at the menu" 'hanoi: the connection to the Wayland compositor was lost'

# Seconds after the game started, under weston, which connects it and shows its first picture
# within some 20 ms: a picture whose sending fails is the lost connection too, not a second line.
for delay in 0.006 0.008 0.01 0.012 0.014 0.016 0.018 0.02 0.022 0.024 0.026 0.028 0.03 0.035 0.04 0.05; do
    stop_session
    session_pids=()
    rm -rf "$session_dir" "$game_dir/test.out"
    start_weston headless
    start_game
    sleep "$delay"
    expect_one_line "$delay s after the start"
done
echo "PASS"
