#!/usr/bin/env bash
# resize_test.sh: the Wayland window resized, and played on: resize_scenario (the menu scaled
# exactly as the layer's view draws it, clicks where the picture is shown, black bands that take
# no click), then tiled by the compositor (as maximised) it fills the output and a game is won
# there by clicks at the picture's scale. Floating again and resized far past its output (16384 x
# 16384: two buffers of it would not fit one shared-memory pool), its canvas stays within the
# output's 2800 x 1600: a square surface of 1600 x 1600 (sway 1.7, no viewport), or a canvas of
# 1600 x 1600 pixels that the viewport stretches over a window left at 16384 x 16384 (sway 1.10);
# either way without a protocol error and in bounded memory (its peak). Resized back to 1600 x 1600,
# it shows the view's picture exactly and plays on.
# shellcheck source=tests/support/wayland_lib.sh
source "$(dirname "$0")/../support/wayland_lib.sh"
# shellcheck source=tests/support/window_scenarios.sh
source "$(dirname "$0")/../support/window_scenarios.sh"

start_wayland
resize_scenario

# Tiled, the window takes the whole 2800 x 1600 output: the picture 2800 x 1508, centred (the
# pointer rests on the band above it).
as_session_user swaymsg '[app_id="hanoi"] floating disable' >/dev/null || fail "swaymsg could not tile the window"
wait_window_size 2800 1600
"$PNG_PROBE" view "$scratch/menu.png" 2800 1508 "$scratch/tiled.png" || fail "could not scale the snapshot"
wait_for_picture "$scratch/tiled.png" 5 "the menu as the layer's view draws it at 2800 x 1508" 0 46 2800 1508
echo "tiled at 2800 x 1600: the view's picture exactly"
# Drawing-area point (x, y) at the picture's scale 2800 / 1300, below a band of (1600 - 1508) / 2.
at() { echo $(($1 * 2800 / 1300)) $(($2 * 2800 / 1300 + 46)); }
click $(at 400 420)
wait_for_colour 300 320 400 400 d3d3d3 500 5 "the disk-count chooser's digits, tiled"
click $(at 250 200)
wait_for_colour 215 1123 646 107 e0ffff 30000 5 "the disk on tower 1, tiled"
wait_board_ready
click $(at 250 525)
wait_game_idle 10 "the click on the disk"
click $(at 650 400)
wait_for_log $'1 2\n' 3

if ! as_session_user swaymsg 'floating_maximum_size -1 x -1' >/dev/null ||
    ! as_session_user swaymsg '[app_id="hanoi"] floating enable, resize set 16384 16384' >/dev/null; then
    fail "swaymsg could not resize the window past its output"
fi
# Without a viewport the window takes its surface's bounded size; sway 1.9 and later offer
# fractional scaling, and with it the window's viewport, which shows the bounded canvas over the
# window at the size asked for.
version=$(as_session_user swaymsg -r -t get_version | python3 -c 'import json, sys; v = json.load(sys.stdin); print(v["major"] * 100 + v["minor"])') ||
    fail "swaymsg could not say sway's version"
if ((version >= 109)); then shown=16384; else shown=1600; fi
wait_window_size $shown $shown
if ((shown == 16384)); then
    # Once the game has drawn its 1600 x 1600 canvas, its band above the picture (369 rows) fills
    # the output, stretched; the last picture, 2800 x 1600 stretched, showed the menu below 471.
    as_session_user swaymsg '[app_id="hanoi"] move position 0 0' >/dev/null || fail "swaymsg could not move the window"
    read_window
    corner_black() {
        shoot "$scratch/corner.png" 0 0 2800 1600
        [ "$("$PNG_PROBE" count "$scratch/corner.png" 2800x1500+0+100 000000)" = $((2800 * 1500)) ]
    }
    wait_until 5 corner_black || fail "expected the bounded canvas's black band over the output, stretched by the viewport"
fi
kill -0 "$game_pid" 2>/dev/null || fail "the game ended when resized to 16384 x 16384: $(cat "$scratch/game.err")"
as_session_user swaymsg '[app_id="hanoi"] resize set 1600 1600, move position 0 0' >/dev/null ||
    fail "swaymsg could not resize the window back to 1600 x 1600"
wait_window_size 1600 1600
# The picture 1600 x 862, centred (the pointer rests on the band above it).
"$PNG_PROBE" view "$scratch/menu.png" 1600 862 "$scratch/square.png" || fail "could not scale the snapshot"
wait_for_picture "$scratch/square.png" 5 "the menu as the layer's view draws it at 1600 x 862" 0 369 1600 862
# Two buffers of 16384 x 16384 would be 2 GiB; two of 1600 x 1600 are 20 MB.
peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status")
((peak < 512 * 1024)) || fail "expected the game's memory bounded at 16384 x 16384, its peak was $((peak / 1024)) MB resident"
echo "resized to 16384 x 16384: a window of $shown x $shown, at most $((peak / 1024)) MB resident; at 1600 x 1600 again the view's picture exactly"

type_keys q
wait_game_end 8 "after a key"
((game_status == 0)) || fail "expected exit status 0 after a key, got $game_status"
[ -s "$scratch/game.err" ] && fail "expected nothing on standard error, got: $(cat "$scratch/game.err")"
expect_log $'1 2\n'
echo "PASS"
