#!/usr/bin/env bash
# lib.sh: helpers of the Wayland window tests. A private sway session (session.sh), the game run
# in it from a copy its user may run, in a scratch directory where it writes test.out; its window
# as sway's tree shows it, screenshots of the window (grim), clicks through sway's seat, typed keys
# (wtype), the compositor's close.

set -u -o pipefail
# shellcheck source=tests/wayland/session.sh
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

scratch=$(mktemp -d)
chmod 755 "$scratch" # the session's user goes through it
session_dir=$scratch/session
game_dir=$scratch/game
game_pid=""
xvfb_pid=""

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$scratch/game.err" ]; then
        echo "the game's standard error:" >&2
        cat "$scratch/game.err" >&2
    fi
    exit 1
}

cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    stop_session
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
    done
}

need_tools sway swaymsg grim wtype wayvnc setpriv python3
[ -x "${HANOI:-}" ] || fail "HANOI must name the built game, got '${HANOI:-}'"
[ -x "${PNG_PROBE:-}" ] || fail "PNG_PROBE must name the built png_probe (the tests' PNG reader), got '${PNG_PROBE:-}'"
# wait_probe is built beside png_probe.
WAIT_PROBE=${WAIT_PROBE:-$(dirname "$PNG_PROBE")/wait_probe}
[ -x "$WAIT_PROBE" ] || fail "WAIT_PROBE must name the built wait_probe, got '$WAIT_PROBE'"

# The game where the session's user may run it, wherever the build tree lives.
mkdir -p "$scratch/bin" && cp "$HANOI" "$scratch/bin/hanoi" && chmod 755 "$scratch/bin" "$scratch/bin/hanoi" ||
    fail "cannot copy the game to $scratch/bin"

# Microseconds on the wall clock, without a fork.
now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }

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

# An X server of the session's user beside it, for DISPLAY.
start_x_server() {
    need_tools Xvfb
    spawn_as_session_user Xvfb -displayfd 3 -screen 0 1400x800x24 -nolisten tcp -noreset 3>"$scratch/display" \
        2>"$scratch/xvfb.err"
    xvfb_pid=$spawned
    local tries
    for ((tries = 0; tries < 200; tries++)); do
        if grep -q '^[0-9]' "$scratch/display" 2>/dev/null; then
            x_display=":$(head -1 "$scratch/display")"
            return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    cat "$scratch/xvfb.err" >&2
    fail "Xvfb did not start"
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
find_window() {
    local tries
    for ((tries = 0; tries < 100; tries++)); do
        read_window
        [ -n "$window" ] && return 0
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"
        sleep 0.1
    done
    fail "no window of the game in sway's tree within 10 s"
}

# Waits up to 5 s until the window's picture has W x H in sway's units (its size in pixels is that
# times the output's scale).
wait_window_size() {
    local tries
    for ((tries = 0; tries < 50; tries++)); do
        read_window
        [ "$win_width x $win_height" = "$1 x $2" ] && return 0
        sleep 0.1
    done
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

# Waits up to LIMIT seconds until the window (or its part X Y W H) shows EXPECTED exactly; fails
# naming WHAT.
wait_for_picture() {
    local expected=$1 limit=$2 what=$3
    shift 3
    local deadline=$(($(now_us) + limit * 1000000))
    while :; do
        window_differs_from "$expected" "$@"
        ((differing == 0)) && return 0
        (($(now_us) < deadline)) || fail "expected the window to show $what exactly, $differing pixels differ"
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $what"
        sleep 0.1
    done
}

# Sets colour_count to the number of pixels of exactly colour RRGGBB in the rectangle of width W
# and height H at (X, Y) of the window's picture, in its pixels.
count_colour() {
    shoot "$scratch/window.png"
    colour_count=$("$PNG_PROBE" count "$scratch/window.png" "${3}x${4}+${1}+${2}" "$5")
    [[ $colour_count =~ ^[0-9]+$ ]] || fail "could not count #$5 pixels in the window's picture"
}

# Waits up to LIMIT seconds until the rectangle holds at least MIN pixels of the colour (count in
# colour_count); fails naming WHAT if it never does.
wait_for_colour() {
    local x=$1 y=$2 w=$3 h=$4 rgb=$5 min=$6 limit=$7 what=$8
    local deadline=$(($(now_us) + limit * 1000000))
    while :; do
        count_colour "$x" "$y" "$w" "$h" "$rgb"
        ((colour_count >= min)) && return 0
        (($(now_us) < deadline)) ||
            fail "expected $what: at least $min pixels of #$rgb in ${w}x${h}+${x}+${y} within $limit s, saw $colour_count"
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $what"
        sleep 0.1
    done
}

# A click with BUTTON (button1, the left one, by default; button2 the middle, button3 the right)
# at (X, Y) of the window in sway's units, which are drawing-area pixels while the window has its
# start size. Returns once sway has sent it to the game.
click() {
    as_session_user swaymsg "seat seat0 cursor set $((win_x + $1)) $((win_y + $2)); seat seat0 cursor press ${3:-button1};
        seat seat0 cursor release ${3:-button1}" >/dev/null || fail "swaymsg could not click at ($1, $2)"
    sync_session
}

# A press of the left button at (X0, Y0) of the window, dragged to (X1, Y1) and released there, as a
# mouse does it (wayvnc's pointer; the window on the first output, at scale 1). Returns once sway
# has sent it to the game.
drag() {
    local x0=$((win_x + $1)) y0=$((win_y + $2)) x1=$((win_x + $3)) y1=$((win_y + $4))
    as_session_user python3 "$(dirname "${BASH_SOURCE[0]}")/vnc_pointer.py" "$session_dir/run/vnc.sock" \
        "$x0,$y0,0" "$x0,$y0,1" "$x1,$y1,1" "$x1,$y1,0" || fail "could not drag from ($1, $2) to ($3, $4)"
    sync_session
}

# Keys typed into the focused window, as wtype takes them ("q", or "-k Left" for a key by name).
type_keys() {
    as_session_user wtype "$@" || fail "wtype could not type $*"
    sync_session
}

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

# Whether the game's main thread sleeps in its wait for input (wait_probe's statuses: 0 asleep
# there, 1 not, 2 the game has ended, 3 its system call cannot be read). A thread woken by an event
# is running, not asleep, until it sleeps again.
game_in_input_wait() { "$WAIT_PROBE" "$game_pid"; }

# Waits up to LIMIT seconds until the game sleeps in its wait for input: it has then read every
# event sent to it before (sync_session saw them leave) and, unless it sleeps in a delay, acted on
# each. Fails naming WHAT if the game ends first.
wait_game_idle() {
    local limit=$1 what=$2
    local deadline=$(($(now_us) + limit * 1000000)) waiting
    while :; do
        game_in_input_wait
        waiting=$?
        ((waiting == 0)) && return 0
        ((waiting == 2)) && fail "the game ended while it was to take $what"
        ((waiting == 3)) && fail "cannot read the game's system call in /proc/$game_pid/task/$game_pid/syscall"
        (($(now_us) < deadline)) || fail "expected the game to take $what and wait for input within $limit s"
        sleep 0.01
    done
}

# Waits up to LIMIT seconds for the game to end; sets game_status, and game_end to the moment its
# end was seen. Fails naming WHAT if it runs on.
wait_game_end() {
    local limit=$1 what=$2
    local deadline=$(($(now_us) + limit * 1000000))
    while kill -0 "$game_pid" 2>/dev/null; do
        (($(now_us) < deadline)) || fail "expected the game to end $what within $limit s; it is still running"
        sleep 0.005
    done
    game_end=$(now_us)
    wait "$game_pid"
    game_status=$?
    game_pid=""
}

# The move log must hold exactly EXPECTED (lines joined by newlines, each line ended).
expect_log() {
    local expected=$1
    [ -f "$game_dir/test.out" ] || fail "expected test.out in the working directory; there is none"
    local actual
    actual=$(cat "$game_dir/test.out"; echo x)
    actual=${actual%x}
    [ "$actual" = "$expected" ] || fail "expected test.out to hold '$(printf %q "$expected")', it holds '$(printf %q "$actual")'"
}

# Waits up to LIMIT seconds until the move log holds exactly EXPECTED.
wait_for_log() {
    local expected=$1 limit=$2
    local deadline=$(($(now_us) + limit * 1000000)) actual
    while (($(now_us) < deadline)); do
        actual=$(cat "$game_dir/test.out" 2>/dev/null; echo x)
        [ "${actual%x}" = "$expected" ] && return 0
        sleep 0.05
    done
    expect_log "$expected"
}

# Writes the menu as hanoi-replay draws it to FILE: the 1300 x 700 picture the window scales.
menu_snapshot() {
    [ -x "${HANOI_REPLAY:-}" ] || fail "HANOI_REPLAY must name the built replay tool, got '${HANOI_REPLAY:-}'"
    mkdir -p "$scratch/replay"
    printf '7500 snap %s\n7600 key q\n' "$1" | (cd "$scratch/replay" && "$HANOI_REPLAY" >/dev/null) ||
        fail "hanoi-replay could not take the menu's snapshot"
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

# From the menu, a click on entry ">> AUTORUN" (at y 300) or ">> PLAY" (at y 420), then on the
# disk-count chooser a click on the digit COUNT; waits for the chooser's LIGHTGRAY digits first.
choose_disks() {
    local entry_y=$1 count=$2
    click 400 "$entry_y"
    wait_for_colour 200 150 100 100 d3d3d3 200 5 "the disk-count chooser's digits"
    local col=$(((count - 1) % 3)) row=$(((count - 1) / 3))
    click $((250 + 400 * col)) $((200 + 300 * row))
}

# From the menu, ">> PLAY" with one disk; the disk (LIGHTCYAN) is clicked on tower 1, then the peg
# area of tower 2: the move that wins. The board's 200 ms pause takes its clicks only at its end,
# and two clicks between two polls count as one: each click waits for the game to take the last.
win_one_disk_game() {
    choose_disks 420 1
    wait_for_colour 100 500 300 50 e0ffff 10000 5 "the disk on tower 1"
    sleep 0.2
    wait_game_idle 10 "the end of the board's pause"
    click 250 525
    wait_game_idle 10 "the click on the disk"
    click 650 400
}

# Closes the window while the screen named WHAT is up and checks that the game ends within 2 s
# with status 0 and the move log holding LOG.
close_and_check() {
    local what=$1 log=$2
    close_window
    wait_game_end 2 "after its window was closed on the $what"
    ((game_status == 0)) || fail "expected exit status 0 after closing the window on the $what, got $game_status"
    local us=$((game_end - close_sent))
    printf 'closed on the %s: the game ended %d.%03d ms after the close was asked for\n' "$what" $((us / 1000)) $((us % 1000))
    expect_log "$log"
}
