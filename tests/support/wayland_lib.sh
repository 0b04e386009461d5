#!/usr/bin/env bash
# wayland_lib.sh: helpers of the Wayland window tests. A private sway session
# (wayland_session.sh), the game run in it from a copy its user may run, in a scratch directory
# where it writes test.out; its window as sway's tree shows it, screenshots of the window (grim),
# clicks through sway's seat, typed keys (wtype), the compositor's close.

set -u -o pipefail
# shellcheck source=tests/support/wayland_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/wayland_session.sh"

scratch=$(mktemp -d)
chmod 755 "$scratch" # the session's user goes through it
session_dir=$scratch/session
game_dir=$scratch/game
game_pid=""
xvfb_pid=""

# shellcheck source=tests/support/game_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/game_lib.sh"

cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    stop_session
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

need_tools sway swaymsg grim wtype wayvnc setpriv python3
[ -x "${HANOI:-}" ] || fail "HANOI must name the built game, got '${HANOI:-}'"
need_probes

# The game and the pointer tool where the session's user may run them, wherever the checkout lives.
mkdir -p "$scratch/bin" && cp "$HANOI" "$scratch/bin/hanoi" &&
    cp "$(dirname "${BASH_SOURCE[0]}")/vnc_pointer.py" "$scratch/bin/vnc_pointer.py" &&
    chmod 755 "$scratch/bin" "$scratch/bin/hanoi" && chmod 644 "$scratch/bin/vnc_pointer.py" ||
    fail "cannot copy the game and the pointer tool to $scratch/bin"

# The session with the outputs given (WIDTHxHEIGHT@SCALE, default one 2800 x 1600 output at scale 1).
start_wayland() {
    start_session "${@:-2800x1600@1}" || fail "the Wayland session did not start"
    user_dir "$game_dir" || fail "cannot make $game_dir"
    as_session_user test -x "$scratch/bin/hanoi" ||
        fail "the session's user cannot run $scratch/bin/hanoi (TMPDIR must be a directory every user may enter)"
}

# A new session in place of the one running.
restart_wayland() {
    stop_session
    rm -rf "$session_dir"
    start_wayland "$@"
}

# An X server of the session's user beside it, for DISPLAY, its screen WIDTHxHEIGHT (1400x800).
start_x_server() {
    need_tools Xvfb
    spawn_as_session_user Xvfb -displayfd 3 -screen 0 "${1:-1400x800}x24" -nolisten tcp -noreset 3>"$scratch/display" \
        2>"$scratch/xvfb.err"
    xvfb_pid=$spawned
    wait_for_display "$scratch/display" "$xvfb_pid"
    x_display=$display
}

# The game in the session, in its scratch directory, with the variables given added
# (NAME=value...); game_start is the moment it was started.
start_game() {
    cd "$game_dir" || fail "cannot enter $game_dir"
    game_start=$(now_us)
    spawn_as_session_user "$@" "$scratch/bin/hanoi" >"$scratch/game.out" 2>"$scratch/game.err"
    game_pid=$spawned
}

# Waits until the game's window is mapped; sets window as read_window does.
window_shown() {
    read_window
    [ -n "$window" ]
}
find_window() { wait_for_window "window of the game in sway's tree"; }

# Waits up to 5 s until the window's picture has W x H in sway's units (its size in pixels is that
# times the output's scale).
wait_window_size() {
    window_sized() { read_window; [ "$win_width x $win_height" = "$1 x $2" ]; }
    wait_until 5 window_sized "$1" "$2" ||
        fail "expected the window's picture $1 x $2 in sway's units, it is ${win_width:-?} x ${win_height:-?}"
}

# The window's picture as a PNG file FILE, at the scale of its output; or only the part of W x H at
# (X, Y) of it, in sway's units. The pointer is moved to the layout's top-left corner first (off a
# floating window), since sway draws the pointer into its outputs.
shoot() {
    local file=$1 x=${2:-0} y=${3:-0} w=${4:-$win_width} h=${5:-$win_height}
    as_session_user swaymsg seat seat0 cursor set 0 0 >/dev/null || fail "swaymsg could not move the pointer"
    as_session_user grim -g "$((win_x + x)),$((win_y + y)) ${w}x$h" - >"$file" || fail "grim could not take a screenshot"
}

# Sets differing to the number of pixels in which the window's picture (or its part X Y W H, as
# shoot takes it) differs from the PNG file EXPECTED of the same size.
window_differs_from() {
    local expected=$1
    shift
    shoot "$scratch/window.png" "$@"
    differing=$("$PNG_PROBE" differ "$scratch/window.png" "$expected") || fail "could not compare the window with $expected"
}

# Sets colour_count to the number of pixels of exactly colour RRGGBB in the rectangle of width W
# and height H at (X, Y) of the window's picture, in its pixels.
count_colour() {
    shoot "$scratch/window.png"
    colour_count=$("$PNG_PROBE" count "$scratch/window.png" "${3}x${4}+${1}+${2}" "$5")
    [[ $colour_count =~ ^[0-9]+$ ]] || fail "could not count #$5 pixels in the window's picture"
}

# A click with BUTTON (1, the left one, by default; 2 the middle, 3 the right) at (X, Y) of the
# window in sway's units, which are drawing-area pixels while the window has its start size.
# Returns once sway has sent it to the game.
click() {
    as_session_user swaymsg "seat seat0 cursor set $((win_x + $1)) $((win_y + $2)); seat seat0 cursor press button${3:-1};
        seat seat0 cursor release button${3:-1}" >/dev/null || fail "swaymsg could not click at ($1, $2)"
    sync_session
}

# A press of the left button at (X0, Y0) of the window, dragged to (X1, Y1) and released there, as a
# mouse does it (wayvnc's pointer; the window on the first output, at scale 1). Returns once sway
# has sent it to the game.
drag() {
    local x0=$((win_x + $1)) y0=$((win_y + $2)) x1=$((win_x + $3)) y1=$((win_y + $4))
    as_session_user python3 "$scratch/bin/vnc_pointer.py" "$session_dir/run/vnc.sock" \
        "$x0,$y0,0" "$x0,$y0,1" "$x1,$y1,1" "$x1,$y1,0" || fail "could not drag from ($1, $2) to ($3, $4)"
    sync_session
}

# Keys typed into the focused window, as wtype takes them ("q", or "-k Left" for a key by name).
type_keys() {
    as_session_user wtype "$@" || fail "wtype could not type $*"
    sync_session
}

# The key of that name (an X keysym name: q, Return, Left) typed into the focused window.
type_key() { type_keys -k "$1"; }

# Sets the window's picture to W x H in sway's units, centred on its output.
resize_window() {
    as_session_user swaymsg "[app_id=\"hanoi\"] resize set $1 $2, move position center" >/dev/null ||
        fail "swaymsg could not resize the window to $1 x $2"
    wait_window_size "$1" "$2"
}

# Closes the window as the compositor's own close does (xdg_toplevel.close); close_sent is the
# moment it was asked for.
close_window() {
    close_sent=$(now_us)
    as_session_user swaymsg '[app_id="hanoi"] kill' >/dev/null || fail "swaymsg could not close the window"
}

# Starts the game with the variables given (NAME=value...) and waits through the 7.1 s start-up
# until the window shows the menu's entries (LIGHTGRAY), at the output's scale picture_scale.
picture_scale=1
start_at_menu() {
    local s=$picture_scale
    start_game "$@"
    find_window
    wait_for_colour $((335 * s)) $((270 * s)) $((640 * s)) $((60 * s)) d3d3d3 $((500 * s * s)) 20 "the menu's entries"
}

