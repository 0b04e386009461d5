#!/usr/bin/env bash
# driver_test.sh: which window system the game opens its window on. Where the Wayland display
# named cannot be reached, it opens an X11 window on DISPLAY instead, saying nothing; with
# SDL_VIDEODRIVER=x11 in the environment it opens an X11 window although the Wayland compositor
# answers; with neither display reachable it says so in one line and exits with status 1.
# shellcheck source=tests/support/wayland_lib.sh
source "$(dirname "$0")/../support/wayland_lib.sh"
need_tools xdotool

start_wayland
start_x_server

# Waits until the game shows a window titled "Windows BGI" on the X display; fails naming CASE.
expect_x11_window() {
    x11_window_up() {
        as_session_user DISPLAY="$x_display" xdotool search --onlyvisible --name '^Windows BGI$' >/dev/null 2>&1 ||
            { kill -0 "$game_pid" 2>/dev/null || fail "($1) the game ended before its X11 window appeared"; false; }
    }
    wait_until 10 x11_window_up "$1" || fail "($1) no X11 window titled 'Windows BGI' within 10 s"
}

# Ends the game started last (it waits on its title screen).
stop_game() {
    kill -KILL "$game_pid"
    wait "$game_pid" 2>/dev/null
    game_pid=""
}

start_game WAYLAND_DISPLAY=wayland-none DISPLAY="$x_display"
expect_x11_window "no compositor at WAYLAND_DISPLAY"
[ -s "$scratch/game.err" ] && fail "expected nothing on standard error when X11 stands in, got: $(cat "$scratch/game.err")"
stop_game
echo "unreachable Wayland display: an X11 window"

start_game SDL_VIDEODRIVER=x11 DISPLAY="$x_display"
expect_x11_window "SDL_VIDEODRIVER=x11"
read_window
[ -z "$window" ] || fail "(SDL_VIDEODRIVER=x11) expected no window in sway's tree, found: $window"
stop_game
echo "SDL_VIDEODRIVER=x11: an X11 window"

cd "$game_dir" || fail "cannot enter $game_dir"
status=0
as_session_user WAYLAND_DISPLAY=wayland-none timeout 10 "$scratch/bin/hanoi" >"$scratch/game.out" 2>"$scratch/game.err" || status=$?
((status != 124)) || fail "expected the game to give up at once without a display; it still ran after 10 s"
((status == 1)) || fail "expected exit status 1 without a display, got $status"
lines=$(wc -l <"$scratch/game.err")
((lines == 1)) || fail "expected exactly one line on standard error, got $lines: $(cat "$scratch/game.err")"
grep -q '^hanoi: cannot open the game window: .' "$scratch/game.err" ||
    fail "expected 'hanoi: cannot open the game window: <reason>', got: $(cat "$scratch/game.err")"
echo "no display reachable: $(cat "$scratch/game.err")"
echo "PASS"
