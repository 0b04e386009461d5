#!/usr/bin/env bash
# wine_window_lib.sh: what the tests of hanoi.exe's real window share, over wine_lib.sh and the
# helpers of x11_lib.sh. Those take drawing-area coordinates for screen ones; here the window
# manager frames the client area, which shows the picture scaled and centred as the layer's view
# places it. So positions, sizes and colour counts are converted from the drawing area to the
# screen through the client area's place and size, read again by read_client after every change.
# shellcheck source=tests/support/wine_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine_lib.sh"
# shellcheck source=tests/support/x11_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/x11_lib.sh"
need_tools openbox xwininfo ss
trap 'stop_wineserver; cleanup' EXIT

origin_x=0 origin_y=0 client_w=0 client_h=0
view_scale=1 view_x=0 view_y=0
eval "$(declare -f find_window | sed '1s/find_window/find_window_anywhere/')"
eval "$(declare -f count_colour | sed '1s/count_colour/count_screen_colour/')"
eval "$(declare -f click | sed '1s/click/click_screen/')"

# Sets origin_x and origin_y to the client area's place on the screen, client_w and client_h to
# its size, and view_scale, view_x and view_y to the picture's scale and its offset in it (the
# largest that fits, centred: to within a pixel where the layer rounds).
read_client() {
    eval "$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ { print "origin_x=" $4 }
        /Absolute upper-left Y/ { print "origin_y=" $4 } / Width:/ { print "client_w=" $2 } / Height:/ { print "client_h=" $2 }')"
    read -r view_scale view_x view_y < <(awk -v w="$client_w" -v h="$client_h" \
        'BEGIN { s = w / 1300 < h / 700 ? w / 1300 : h / 700; printf "%s %d %d\n", s, (w - 1300 * s) / 2, (h - 700 * s) / 2 }')
}
find_window() {
    find_window_anywhere
    read_client
}

# The screen position of drawing-area point (X, Y) in screen_x and screen_y, and of length L in
# screen_length.
to_screen() {
    read -r screen_x screen_y < <(awk -v x="$1" -v y="$2" -v s="$view_scale" \
        'BEGIN { printf "%d %d\n", x * s, y * s }')
    screen_x=$((origin_x + view_x + screen_x)) screen_y=$((origin_y + view_y + screen_y))
}
to_screen_length() { screen_length=$(awk -v l="$1" -v s="$view_scale" 'BEGIN { printf "%d", l * s }'); }

# Colours counted in drawing-area pixels (screen pixels over the scale's square).
count_colour() {
    local w h
    to_screen_length "$3" && w=$screen_length
    to_screen_length "$4" && h=$screen_length
    to_screen "$1" "$2"
    count_screen_colour "$screen_x" "$screen_y" "$w" "$h" "$5"
    colour_count=$(awk -v n="$colour_count" -v s="$view_scale" 'BEGIN { printf "%d", n / (s * s) }')
}
click() {
    to_screen "$1" "$2"
    click_screen "$screen_x" "$screen_y" "${3:-1}"
}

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

# Sets the display scaling to DPI (96 is 100 %), which wine reads from the registry as a program
# starts.
set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f </dev/null >/dev/null ||
        fail "could not set the display scaling to $1 dpi"
}

# Waits up to LIMIT seconds until the client area shows exactly what a window of its size shows
# of the 1300 x 700 picture SNAPSHOT (the layer's view: scaled, centred on black); fails naming
# WHAT and the pixels that differ.
wait_for_view() {
    local snapshot=$1 limit=$2 what=$3
    local differing
    "$PNG_PROBE" view "$snapshot" "$client_w" "$client_h" "$scratch/expected.png" ||
        fail "png_probe could not render $snapshot at $client_w x $client_h"
    view_shown() {
        import -window root -crop "${client_w}x${client_h}+${origin_x}+${origin_y}" +repage "$scratch/client.png" ||
            fail "could not take a screenshot"
        differing=$("$PNG_PROBE" differ "$scratch/client.png" "$scratch/expected.png")
        [ "$differing" = 0 ] || game_runs_for "$what"
    }
    wait_until "$limit" view_shown ||
        fail "expected $what at $client_w x $client_h: $differing pixels differ from the snapshot as the view shows it"
}
