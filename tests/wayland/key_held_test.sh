#!/usr/bin/env bash
# key_held_test.sh: a key held down costs the waiting game nothing, whatever happens to it: held,
# its keyboard gone while it is down, or the focus gone while it is down. Keys do not repeat, so at
# the compositor's fastest repeat (1000 a second) the game's main thread stays asleep at the menu:
# it wakes no more than a few times in two seconds. Then a key ends the game with status 0.
# shellcheck source=tests/support/wayland_lib.sh
source "$(dirname "$0")/../support/wayland_lib.sh"

start_wayland
if ! as_session_user swaymsg 'input type:keyboard repeat_delay 10' >/dev/null ||
    ! as_session_user swaymsg 'input type:keyboard repeat_rate 1000' >/dev/null; then
    fail "swaymsg could not set the keyboards' repeat"
fi
# The protocol trace shows when each key event has reached the game.
start_at_menu WAYLAND_DEBUG=client

# The main thread's voluntary context switches: one each time it wakes from a wait.
wakes() {
    local line
    while read -r line; do
        [[ $line == voluntary_ctxt_switches:* ]] && echo "${line##*:}" && return
    done <"/proc/$game_pid/task/$game_pid/status"
}

# Key presses that reached the game, as its protocol trace shows them (wtype sends each key under a
# keycode of its own keymap; libwayland 1.23 writes wl_keyboard#12 where 1.21 wrote wl_keyboard@12).
presses() { grep -cE 'wl_keyboard[@#][0-9]+\.key\([0-9]+, [0-9]+, [0-9]+, 1\)' "$scratch/game.err"; }

# Left held by a keyboard of its own (wtype) until the case's end; waits until the press reached
# the game.
hold_left() {
    local before tries
    before=$(presses)
    spawn_as_session_user wtype -P Left -s 600000
    holder=$spawned
    session_pids+=("$holder") # ended with the session if the test fails
    for ((tries = 0; tries < 100; tries++)); do
        (($(presses) > before)) && return 0
        sleep 0.05
    done
    fail "expected the press of Left in the game's protocol trace"
}

# CASE: the game must stay asleep two seconds after what the case did to the held key.
expect_asleep() {
    wait_game_idle 10 "the held key ($1)"
    local before after
    before=$(wakes)
    sleep 2
    after=$(wakes)
    ((after - before <= 10)) || fail "$1: the game woke $((after - before)) times in 2 s with the key held"
    echo "$1: the game woke $((after - before)) times in 2 s"
}

# case | what happens to the held key
cases=("held" "keyboard gone" "focus gone")
for case in "${cases[@]}"; do
    hold_left
    case $case in
    "held") ;;
    "keyboard gone") kill -KILL "$holder" && wait "$holder" 2>/dev/null ;;
    "focus gone") as_session_user swaymsg workspace 2 >/dev/null || fail "swaymsg could not move the focus" ;;
    esac
    sync_session
    expect_asleep "$case"
    [ "$case" = "focus gone" ] && { as_session_user swaymsg workspace 1 >/dev/null || fail "swaymsg could not bring the focus back"; }
    kill -KILL "$holder" 2>/dev/null
    wait "$holder" 2>/dev/null
done

sync_session
wait_game_idle 10 "the keyboards gone"
type_keys q
wait_game_end 5 "after a key"
((game_status == 0)) || fail "expected exit status 0 after the key, got $game_status"
expect_log ""
echo "PASS"
