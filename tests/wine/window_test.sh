#!/usr/bin/env bash
# window_test.sh DPI SCALE: hanoi.exe under wine in a real window (Xvfb, with a window manager, as
# Windows always has one), driven by real clicks and keys, at a display scaling of DPI (96 is
# 100 %), at which it opens at SCALE. The window is titled "Windows BGI", has a client area of
# 1300 x 700 pixels times the scale at the screen's top-left, a frame that closes, minimises,
# maximises and resizes it, the game's picture as its icons at the DPI's sizes, and shows the menu
# exactly as hanoi-replay.exe draws it (each pixel a square of SCALE x SCALE); keys without a
# character and the middle button are ignored, the picture comes back after the window is
# minimised and restored, a one-disk game is won by clicks, the move log holds "1 2" with CRLF,
# and a typed key ends the game with status 0. Closing the window on the title screen and on the
# menu ends it with status 0.
dpi=${1:?usage: window_test.sh DPI SCALE} scale=${2:?usage: window_test.sh DPI SCALE}
# shellcheck source=tests/support/wine_window_lib.sh
source "$(dirname "$0")/../support/wine_window_lib.sh"
[ -f "${HANOI_EXE:-}" ] && [ -f "${HANOI_REPLAY_EXE:-}" ] || fail "HANOI_EXE and HANOI_REPLAY_EXE must name the programs"

start_display "$((1400 * scale))x$((800 * scale))"
start_window_manager
set_dpi "$dpi"

# The menu as the replay tool draws it, under the same wine.
mkdir -p "$scratch/replay"
(cd "$scratch/replay" && printf '7500 snap menu.png\n7600 key q\n' | exec wine "$HANOI_REPLAY_EXE" >trace 2>err) ||
    fail "hanoi-replay.exe could not draw the menu: $(cat "$scratch/replay/err")"

start_game
find_window
echo "window $wid: client area ${client_w} x ${client_h} at ($origin_x, $origin_y)"
[ "$client_w $client_h" = "$((1300 * scale)) $((700 * scale))" ] ||
    fail "expected a $((1300 * scale)) x $((700 * scale)) client area, got $client_w x $client_h"
((origin_x < 16 * scale && origin_y < 64 * scale)) || fail "expected the window at the screen's top-left, its client area is at ($origin_x, $origin_y)"
# Its icons, which wine hands the window manager as _NET_WM_ICON: the game's picture at the large
# and the small icon size of the DPI.
xprop -id "$wid" -f _NET_WM_ICON 32c _NET_WM_ICON >"$scratch/icon.txt" || fail "xprop could not read the icon"
here=$(dirname "$0")
"$here/../support/icon_match.py" "$here/../../data/hanoi.svg" "$scratch/icon.txt" $((32 * dpi / 96)) $((16 * dpi / 96)) ||
    fail "expected the window's icons to be the game's picture, data/hanoi.svg"
actions=$(xprop -id "$wid" _NET_WM_ALLOWED_ACTIONS)
for action in CLOSE MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
    grep -q "_NET_WM_ACTION_$action" <<<"$actions" || fail "expected the frame to offer $action: $actions"
done

wait_for_colour 0 270 1300 150 ffff00 5000 30 "the yellow title"
wait_for_colour 335 270 640 60 d3d3d3 500 30 "the menu's entries"
wait_for_view "$scratch/replay/menu.png" 5 "the menu identical to hanoi-replay.exe's snapshot"
echo "menu identical to the replay snapshot"

# Keys that type no character (F10 and Alt alone among them, which the game keeps from opening the
# window's menu mode) and the middle button choose nothing and end nothing; the key typed later
# still reaches the game.
entries=$colour_count
xdotool windowfocus --sync "$wid" key Left F1 F10 Alt_L Shift_L Control_L || fail "xdotool could not type the keys"
click 400 300 2
wait_game_idle 10 "the keys and the middle button"
kill -0 "$game_pid" 2>/dev/null || fail "expected keys without a character to be ignored, the game ended"
count_colour 335 270 640 60 d3d3d3
((colour_count == entries)) || fail "expected the menu unchanged ($entries entry pixels) after the middle button, saw $colour_count"

# Minimised and restored through the window manager, the window paints its picture again.
xdotool windowminimize --sync "$wid" || fail "xdotool could not minimise the window"
count_colour 335 270 640 60 d3d3d3
((colour_count == 0)) || fail "expected the menu off the screen while the window is minimised, saw $colour_count pixels"
xdotool windowactivate --sync "$wid" || fail "xdotool could not restore the window"
wait_for_colour 335 270 640 60 d3d3d3 "$entries" 10 "the menu repainted after the window was restored"

win_one_disk_game
wait_for_log $'1 2\r\n' 10
wait_for_colour 50 300 1250 65 ffff00 2000 10 "the yellow victory text"
type_key q
wait_game_end 30 "after the victory screen and a key"
((game_status == 0)) || fail "expected exit status 0 after a key, got $game_status"
expect_log $'1 2\r\n'
echo "won by clicks, ended by a key"

# Closing through the frame, while a delay runs and while the menu polls. The time is measured
# by make bench; here only the outcome counts.
start_game
find_window
wait_for_colour 0 270 1300 150 ffff00 5000 30 "the yellow title"
close_window
wait_game_end 30 "after its window was closed on the title screen"
((game_status == 0)) || fail "expected exit status 0 after closing on the title screen, got $game_status"
expect_log ""

start_at_menu
close_window
wait_game_end 30 "after its window was closed on the menu"
((game_status == 0)) || fail "expected exit status 0 after closing on the menu, got $game_status"
expect_log ""
echo "PASS"
