#!/usr/bin/env bash
# window_test.sh [SCALE]: hanoi.exe under wine in a real window (Xvfb, with a window manager, as
# Windows always has one), driven by real clicks and keys, at a display scaling of SCALE x 100 %
# (1 unless given). The window is titled "Windows BGI", has a client area of 1300 x 700 pixels
# times the scale at the screen's top-left, a close and a minimise button but no maximise button,
# the game's picture as its icons, and shows the menu exactly as hanoi-replay.exe draws it (each
# pixel a square of SCALE x SCALE);
# keys without a character and the middle button are ignored, the picture comes back after the
# window is minimised and restored, a one-disk game is won by clicks, the move log holds "1 2" with CRLF, and a typed key ends the
# game with status 0. Closing the window on the title screen and on the menu ends it with status 0.
scale=${1:-1}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
# shellcheck source=tests/window/lib.sh
source "$here/../window/lib.sh"
[ -f "${HANOI_EXE:-}" ] && [ -f "${HANOI_REPLAY_EXE:-}" ] || fail "HANOI_EXE and HANOI_REPLAY_EXE must name the programs"
need_tools openbox xwininfo compare ss

trap 'stop_wineserver; cleanup' EXIT

# The helpers of tests/window/lib.sh take the drawing area for the screen; here the window manager
# draws a frame around the client area, and the drawing area is enlarged by the scale. Screen
# sizes, positions and colour counts are converted to drawing-area ones and back.
origin_x=0
origin_y=0
eval "$(declare -f find_window | sed '1s/find_window/find_window_anywhere/')"
eval "$(declare -f count_colour | sed '1s/count_colour/count_screen_colour/')"
eval "$(declare -f click | sed '1s/click/click_screen/')"

# Under wine the game's thread sleeps waiting for the wine server, which watches the X connection
# for it and is busy with wine's own processes too. The game has taken every event sent to it (and,
# unless it sleeps in a delay, acted on each) once its sockets hold nothing unread and its thread
# has slept through a fifth of a second without waking: it sleeps only with nothing to handle.
thread_state() { awk '$1 == "State:" { s = $2 } $1 ~ /ctxt_switches/ { n += $2 } END { print s, n }' "/proc/$1/task/$1/status" 2>/dev/null; }
sockets_drained() {
    local inodes
    inodes=$(ls -l "/proc/$game_pid/fd" 2>/dev/null | sed -n 's/.*socket:\[\([0-9]*\)\].*/\1/p' | tr '\n' ' ')
    ss -xn | awk -v list=" $inodes " 'NR > 1 && index(list, " " $6 " ") && $3 > 0 { unread = 1 } END { exit unread }'
}
wine_quiet() {
    local before
    before=$(thread_state "$game_pid")
    [[ $before == S* ]] || return 1
    sleep 0.2
    [ "$(thread_state "$game_pid")" = "$before" ] && sockets_drained
}
wait_game_idle() {
    local limit=$1 what=$2
    local deadline=$(($(now_us) + limit * 1000000))
    until wine_quiet; do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while it was to take $what"
        (($(now_us) < deadline)) || fail "expected the game to take $what and wait for input within $limit s"
        sleep 0.01
    done
}
find_window() {
    find_window_anywhere
    eval "$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ { print "origin_x=" $4 }
        /Absolute upper-left Y/ { print "origin_y=" $4 } / Width:/ { print "client_w=" $2 } / Height:/ { print "client_h=" $2 }')"
}
count_colour() {
    count_screen_colour $((origin_x + $1 * scale)) $((origin_y + $2 * scale)) $(($3 * scale)) $(($4 * scale)) "$5"
    colour_count=$((colour_count / (scale * scale)))
}
click() { click_screen $((origin_x + $1 * scale)) $((origin_y + $2 * scale)) "${3:-1}"; }

start_display "$((1400 * scale))x$((800 * scale))"
start_window_manager
# The display scaling, which wine reads from the registry as a program starts.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $((96 * scale)) /f </dev/null >/dev/null ||
    fail "could not set the display scaling to $((100 * scale)) %"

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
# and the small icon size of the display scaling.
xprop -id "$wid" -f _NET_WM_ICON 32c _NET_WM_ICON >"$scratch/icon.txt" || fail "xprop could not read the icon"
python3 "$here/../support/icon_match.py" "$here/../../data/hanoi.svg" "$scratch/icon.txt" $((32 * scale)) $((16 * scale)) ||
    fail "expected the window's icons to be the game's picture, data/hanoi.svg"
actions=$(xprop -id "$wid" _NET_WM_ALLOWED_ACTIONS)
for action in CLOSE MINIMIZE; do
    grep -q "_NET_WM_ACTION_$action" <<<"$actions" || fail "expected a $action button on the frame: $actions"
done
for action in MAXIMIZE_HORZ RESIZE; do
    grep -q "_NET_WM_ACTION_$action" <<<"$actions" && fail "expected no $action on the frame: $actions"
done

wait_for_colour 0 270 1300 150 ffff00 5000 30 "the yellow title"
wait_for_colour 335 270 640 60 d3d3d3 500 30 "the menu's entries"
import -window root -crop "${client_w}x${client_h}+${origin_x}+${origin_y}" +repage png:- |
    convert png:- -sample '1300x700!' "$scratch/window.png" || fail "no screenshot"
differing=$(compare -metric AE "$scratch/window.png" "$scratch/replay/menu.png" null: 2>&1)
[ "$differing" = 0 ] || fail "expected the window's menu identical to hanoi-replay.exe's snapshot, $differing pixels differ"
echo "menu identical to the replay snapshot"

# Keys that type no character (F10 and Alt alone among them, which the game keeps from opening the
# window's menu mode) and the middle button choose nothing and end nothing; the key typed later
# still reaches the game.
entries=$colour_count
xdotool windowfocus --sync "$wid" key Left F1 F10 Alt_L Shift_L Control_L || fail "xdotool could not type the keys"
click 400 300 2
sleep 1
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
