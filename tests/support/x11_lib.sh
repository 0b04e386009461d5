#!/usr/bin/env bash
# x11_lib.sh: helpers of the X11 window tests (and, through wine_window_lib.sh, of the wine ones).
# A private Xvfb screen, the game run in a scratch directory, its window, screenshots and colour
# counts, real clicks and keys, and the close message a window manager sends when the frame's close
# button is pressed.

set -u -o pipefail

scratch=$(mktemp -d)
game_dir=$scratch
xvfb_pid=""
game_pid=""
wid=""
wm_pid=""

# shellcheck source=tests/support/game_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/game_lib.sh"

cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

[ -x "${HANOI:-}" ] || fail "HANOI must name the built game, got '${HANOI:-}'"
need_probes

# A 1400 x 800 screen (or one of the size WIDTHxHEIGHT given) of its own. The server picks a free
# display number and reports it, so window tests can run side by side. It never resets: a server
# resets when its last client leaves, and a connection made meanwhile fails.
start_display() {
    need_tools Xvfb xdotool import xprop python3
    Xvfb -displayfd 3 -screen 0 "${1:-1400x800}x24" -nolisten tcp -noreset 3>"$scratch/display" 2>"$scratch/xvfb.err" &
    xvfb_pid=$!
    wait_for_display "$scratch/display" "$xvfb_pid"
    export DISPLAY=$display
    unset WAYLAND_DISPLAY
}

# openbox as the screen's window manager, with its own settings in the scratch directory; returns
# once it has taken the screen over.
start_window_manager() {
    need_tools openbox
    HOME=$scratch XDG_CONFIG_HOME=$scratch XDG_CACHE_HOME=$scratch openbox --sm-disable >"$scratch/wm.out" 2>&1 &
    wm_pid=$!
    wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    wm_up_or_ended() { wm_up || ! kill -0 "$wm_pid" 2>/dev/null; }
    wait_until 10 wm_up_or_ended && wm_up && return 0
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

# The game in the scratch directory, where it writes test.out; game_start is the moment it was started.
# Arguments, if any, are a command that runs the game (env with its signal settings, say).
start_game() {
    cd "$scratch" || fail "cannot enter $scratch"
    game_start=$(now_us)
    "$@" "$HANOI" >game.out 2>game.err &
    game_pid=$!
}

# Sets wid to the game's window once it is mapped.
window_shown() {
    wid=$(xdotool search --onlyvisible --name '^Windows BGI$' 2>/dev/null | head -1)
    [ -n "$wid" ]
}
find_window() { wait_for_window "visible window titled 'Windows BGI'"; }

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

# A real click with the left button (or BUTTON) at (X, Y); the window sits at the screen's top-left,
# so screen and drawing-area coordinates are the same. The server takes the fake move and the
# button in order; "mousemove --sync" would stall for 15 s when the pointer is already there.
click() {
    xdotool mousemove "$1" "$2" click "${3:-1}" || fail "xdotool could not click at ($1, $2)"
}

# The window's size as WIDTHxHEIGHT.
window_size() {
    xdotool getwindowgeometry --shell "$wid" | awk -F= '/^WIDTH=/ { w = $2 } /^HEIGHT=/ { h = $2 } END { print w "x" h }'
}

# Resizes the window to W x H and waits until it has that size; fails naming the size it has.
resize_window() {
    xdotool windowsize "$wid" "$1" "$2" || fail "xdotool could not resize the window to $1 x $2"
    local size
    resized() { size=$(window_size) && [ "$size" = "${1}x$2" ]; }
    wait_until 5 resized "$1" "$2" || fail "expected the window resized to $1 x $2, it is $size"
}

# Sets differing to the number of pixels in which the window (at the screen's top-left), or its
# part of W x H at (X, Y), differs from the PNG file EXPECTED of that size.
window_differs_from() {
    local expected=$1 x=${2:-0} y=${3:-0} size=${4:+$4x$5}
    [ -n "$size" ] || size=$(window_size)
    import -window root -crop "$size+$x+$y" +repage "$scratch/window.png" || fail "could not take a screenshot"
    differing=$("$PNG_PROBE" differ "$scratch/window.png" "$expected") || fail "could not compare the window with $expected"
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

# Starts the game (through the command given, if any) and waits through the 7.1 s start-up until
# the menu's entries are up, in LIGHTGRAY (211, 211, 211).
start_at_menu() {
    start_game "$@"
    find_window
    wait_for_colour 335 270 640 60 d3d3d3 500 20 "the menu's entries"
}

