#!/usr/bin/env bash
# lib.sh: helpers of the real-window tests. A private Xvfb screen, the game run in a scratch
# directory, its window, screenshots and colour counts, real clicks and keys, and the close message
# a window manager sends when the frame's close button is pressed.

set -u -o pipefail

scratch=$(mktemp -d)
xvfb_pid=""
game_pid=""
wid=""
wm_pid=""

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
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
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

[ -x "${HANOI:-}" ] || fail "HANOI must name the built game, got '${HANOI:-}'"
[ -x "${PNG_PROBE:-}" ] || fail "PNG_PROBE must name the built png_probe (the tests' PNG reader), got '${PNG_PROBE:-}'"
# wait_probe is built beside png_probe.
WAIT_PROBE=${WAIT_PROBE:-$(dirname "$PNG_PROBE")/wait_probe}
[ -x "$WAIT_PROBE" ] || fail "WAIT_PROBE must name the built wait_probe, got '$WAIT_PROBE'"

# Microseconds on the wall clock, without a fork.
now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# A 1400 x 800 screen (or one of the size WIDTHxHEIGHT given) of its own. The server picks a free
# display number and reports it, so window tests can run side by side. It never resets: a server
# resets when its last client leaves, and a connection made meanwhile fails.
start_display() {
    need_tools Xvfb xdotool import xprop python3
    Xvfb -displayfd 3 -screen 0 "${1:-1400x800}x24" -nolisten tcp -noreset 3>"$scratch/display" 2>"$scratch/xvfb.err" &
    xvfb_pid=$!
    local tries
    for ((tries = 0; tries < 200; tries++)); do
        if grep -q '^[0-9]' "$scratch/display" 2>/dev/null; then
            DISPLAY=":$(head -1 "$scratch/display")"
            export DISPLAY
            unset WAYLAND_DISPLAY
            return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    cat "$scratch/xvfb.err" >&2
    fail "Xvfb did not start"
}

# openbox as the screen's window manager, with its own settings in the scratch directory; returns
# once it has taken the screen over.
start_window_manager() {
    need_tools openbox
    HOME=$scratch XDG_CONFIG_HOME=$scratch XDG_CACHE_HOME=$scratch openbox --sm-disable >"$scratch/wm.out" 2>&1 &
    wm_pid=$!
    local tries
    for ((tries = 0; tries < 200; tries++)); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.05
    done
    cat "$scratch/wm.out" >&2
    fail "openbox did not take over the screen"
}

# Sets the X resource NAME to VALUE for the programs started from now on (as a desktop does).
set_resource() {
    need_tools xrdb
    echo "$1: $2" | xrdb -nocpp -merge || fail "xrdb could not set $1"
}

# A click with the left button at (X, Y) in the game window's own coordinates.
click_window() {
    xdotool mousemove --window "$wid" "$1" "$2" click 1 || fail "xdotool could not click at ($1, $2) in the window"
}

# Writes the menu as hanoi-replay draws it to FILE (a full path): the 1300 x 700 picture the window
# scales. The replay runs in a folder of its own, away from the game's move log.
menu_snapshot() {
    [ -x "${HANOI_REPLAY:-}" ] || fail "HANOI_REPLAY must name the built replay tool, got '${HANOI_REPLAY:-}'"
    mkdir -p "$scratch/replay"
    printf '7500 snap %s\n7600 key q\n' "$1" | (cd "$scratch/replay" && "$HANOI_REPLAY" >/dev/null) ||
        fail "hanoi-replay could not take the menu's snapshot"
}

# The game in the scratch directory, where it writes test.out; game_start is the moment it was started.
start_game() {
    cd "$scratch" || fail "cannot enter $scratch"
    game_start=$(now_us)
    "$HANOI" >game.out 2>game.err &
    game_pid=$!
}

# Sets wid to the game's window once it is mapped.
find_window() {
    local tries
    for ((tries = 0; tries < 100; tries++)); do
        wid=$(xdotool search --onlyvisible --name '^Windows BGI$' 2>/dev/null | head -1)
        [ -n "$wid" ] && return 0
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"
        sleep 0.1
    done
    fail "no visible window titled 'Windows BGI' within 10 s"
}

# Seconds since the game was started, with milliseconds.
elapsed_since_start() {
    local us=$(($(now_us) - game_start))
    printf '%d.%03d' $((us / 1000000)) $((us / 1000 % 1000))
}

# Sets colour_count to the number of pixels of exactly colour RRGGBB in the screen's rectangle of
# width W and height H at (X, Y).
count_colour() {
    local x=$1 y=$2 w=$3 h=$4 rgb=$5
    colour_count=$(import -window root png:- | "$PNG_PROBE" count - "${w}x${h}+${x}+${y}" "$rgb")
    [[ $colour_count =~ ^[0-9]+$ ]] || fail "could not take a screenshot and count #$rgb pixels"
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

# A real click with the left button (or BUTTON) at (X, Y); the window sits at the screen's top-left,
# so screen and drawing-area coordinates are the same. The server takes the fake move and the
# button in order; "mousemove --sync" would stall for 15 s when the pointer is already there.
click() {
    xdotool mousemove "$1" "$2" click "${3:-1}" || fail "xdotool could not click at ($1, $2)"
}

# Whether the game's main thread sleeps in its wait for input (wait_probe's statuses: 0 asleep
# there, 1 not, 2 the game has ended, 3 its system call cannot be read). A thread woken by an event
# is running, not asleep, until it sleeps again.
game_in_input_wait() { "$WAIT_PROBE" "$game_pid"; }

# Waits up to LIMIT seconds until the game sleeps in its wait for input. It has then read every
# event sent to it before the call (the server delivers them before it answers the sender, and
# the game sleeps only with nothing pending) and, unless it sleeps in a delay, acted on each. This
# orders input by the game's own progress where the screen shows none (a selected disk looks like
# any other). Fails naming WHAT if the game ends first.
wait_game_idle() {
    local limit=$1 what=$2
    local deadline=$(($(now_us) + limit * 1000000)) waiting
    while :; do
        game_in_input_wait
        waiting=$?
        ((waiting == 0)) && return 0
        ((waiting == 2)) && fail "the game ended while it was to take $what"
        ((waiting == 3)) && fail "cannot read the game's system call in /proc/$game_pid/task/$game_pid/syscall (it needs the right to trace the game, a child of this shell)"
        (($(now_us) < deadline)) || fail "expected the game to take $what and wait for input within $limit s"
        sleep 0.01
    done
}

# Two clicks that reach the game between the same two polls count as one, at the second one's
# position: waits until the game has taken the first. (Not within a delay: clicks made during one
# all wait for its end.)
pause_between_clicks() { wait_game_idle 10 "the first of two clicks"; }

# The board is shown at the start of its 200 ms pause, whose clicks would all be taken at its end:
# waits until it is over (on the wall clock, at most 200 ms after the board was seen) and the game
# waits for clicks.
wait_board_ready() {
    sleep 0.2
    wait_game_idle 10 "the end of the board's pause"
}

# A real key typed into the game's window.
type_key() {
    xdotool windowfocus --sync "$wid" key "$1" || fail "xdotool could not type $1"
}

# Asks the window to close as a window manager does for the frame's close button: a WM_PROTOCOLS
# client message holding WM_DELETE_WINDOW. Sets close_sent to the moment it reached the server.
close_window() {
    close_sent=$(
        python3 - "$wid" <<'EOF'
import ctypes, sys, time

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

CLIENT_MESSAGE = 33
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
event = XEvent()
event.xclient.type = CLIENT_MESSAGE
event.xclient.window = int(sys.argv[1])
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
if not x11.XSendEvent(display, event.xclient.window, 0, 0, ctypes.byref(event)):
    sys.exit("XSendEvent failed")
x11.XSync(display, 0)
print(time.time_ns() // 1000)
x11.XCloseDisplay(display)
EOF
    ) || fail "could not send WM_DELETE_WINDOW to window $wid"
}

# Waits up to LIMIT seconds for the game to end; sets game_status, and game_end to the moment its
# end was seen (within 5 ms). Fails naming WHAT if it runs on.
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
    [ -f "$scratch/test.out" ] || fail "expected test.out in the working directory; there is none"
    local actual
    actual=$(cat "$scratch/test.out"; echo x)
    actual=${actual%x}
    [ "$actual" = "$expected" ] || fail "expected test.out to hold '$(printf %q "$expected")', it holds '$(printf %q "$actual")'"
}

# Waits up to LIMIT seconds until the move log holds exactly EXPECTED.
wait_for_log() {
    local expected=$1 limit=$2
    local deadline=$(($(now_us) + limit * 1000000)) actual
    while (($(now_us) < deadline)); do
        actual=$(cat "$scratch/test.out" 2>/dev/null; echo x)
        [ "${actual%x}" = "$expected" ] && return 0
        sleep 0.05
    done
    expect_log "$expected"
}

# Starts the game and waits through the 7.1 s start-up until the menu's entries are up, in
# LIGHTGRAY (211, 211, 211).
start_at_menu() {
    start_game
    find_window
    wait_for_colour 335 270 640 60 d3d3d3 500 20 "the menu's entries"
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
# area of tower 2: the move that wins.
win_one_disk_game() {
    choose_disks 420 1
    wait_for_colour 100 500 300 50 e0ffff 10000 5 "the disk on tower 1"
    wait_board_ready
    click 250 525
    pause_between_clicks
    click 650 400
}

# Closes the window while the screen named WHAT is up and checks that the game ends within 2 s
# with status 0 and the move log holding LOG; prints how long the end took after the message.
close_and_check() {
    local what=$1 log=$2
    close_window
    wait_game_end 2 "after its window was closed on the $what"
    ((game_status == 0)) || fail "expected exit status 0 after closing the window on the $what, got $game_status"
    local us=$((game_end - close_sent))
    printf 'closed on the %s: the game ended %d.%03d ms after the close message\n' "$what" $((us / 1000)) $((us % 1000))
    expect_log "$log"
}
