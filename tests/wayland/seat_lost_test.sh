#!/usr/bin/env bash
# seat_lost_test.sh: the seat loses its pointer and keyboard under the Wayland window (the virtual
# devices of the session go away): the game runs on at the menu, saying nothing; a keyboard that
# comes back types into it, and its key ends the game with status 0.
# shellcheck source=tests/support/wayland_lib.sh
source "$(dirname "$0")/../support/wayland_lib.sh"

start_wayland
menu_snapshot "$scratch/menu.png"
start_at_menu

# wayland_session.sh's devices: wayvnc's pointer and keyboard, and the resting keyboard (wtype).
for pid in "${session_pids[@]:1}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
session_pids=("${session_pids[0]}")
seat_without_devices() { seat_capabilities; ((capabilities == 0)); }
wait_until 5 seat_without_devices
((capabilities == 0)) || fail "expected the seat without devices, its capabilities are $capabilities"
sync_session
wait_game_idle 10 "the loss of the seat's devices"
wait_for_picture "$scratch/menu.png" 5 "the menu, untouched, without a pointer or keyboard"
echo "the seat lost its devices: the game runs on at the menu"

spawn_as_session_user wtype -k Shift_L -s 2000000
session_pids+=("$spawned")
seat_with_keyboard() { seat_capabilities; ((capabilities & 2)); }
wait_until 5 seat_with_keyboard
((capabilities & 2)) || fail "expected a keyboard on the seat again"
sync_session
wait_game_idle 10 "the keyboard that came back"
type_keys q
wait_game_end 5 "after a key from the keyboard that came back"
((game_status == 0)) || fail "expected exit status 0 after the key, got $game_status"
expect_log ""
[ -s "$scratch/game.err" ] && fail "expected nothing on standard error, got: $(cat "$scratch/game.err")"
echo "PASS"
