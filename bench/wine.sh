#!/usr/bin/env bash
# wine.sh WINDOWS_BUILD LINUX_BUILD: the Windows game's measurements under wine, on an Xvfb screen of
# their own with a window manager, as on Windows. Prints "name value" lines: CPU use and wake-ups
# of hanoi.exe and of the wine server while the menu waits, at 100 % and at 200 % display scaling
# (scale 1 and 2); click to screen at both scales; the time from the close message to the game's
# end; delay(300) overshoot. Wake-ups are the times a process went to sleep: under wine each call
# into the wine server is one as well, and the server also serves wine's own services.
build=$(cd "$1" && pwd) linux=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
export HANOI_WINEPREFIX="$build/tests/wine/prefix" HANOI="$here/../tests/support/wine_hanoi.sh" HANOI_EXE="$build/hanoi.exe"
export PNG_PROBE="$linux/tests/png_probe" WAIT_PROBE="$linux/tests/wait_probe" HANOI_REPLAY="$linux/hanoi-replay"
bash "$here/../tests/support/wine_prefix.sh" >/dev/null || exit 1
# shellcheck source=tests/support/wine_window_lib.sh
source "$here/../tests/support/wine_window_lib.sh"
need_tools compare convert

# Nanoseconds on the processor of all the process's threads (finer than the clock ticks of stat,
# one of which is already more than 0.1 % of 8 s).
run_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ n += $1 } END { printf "%.0f\n", n }'; }
# Voluntary context switches (the times the process went to sleep) of all its threads.
switches() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'; }

# Prints CPU use (% of a core) and wake-ups a second of the game and of the wine server over 8 s,
# with the names' suffix $1.
idle_rows() {
    local game_ns server_ns game_switches server_switches
    game_ns=$(run_ns "$game_pid") server_ns=$(run_ns "$server_pid")
    game_switches=$(switches "$game_pid") server_switches=$(switches "$server_pid")
    sleep 8
    awk -v g=$(($(run_ns "$game_pid") - game_ns)) -v s=$(($(run_ns "$server_pid") - server_ns)) \
        -v gw=$(($(switches "$game_pid") - game_switches)) -v sw=$(($(switches "$server_pid") - server_switches)) \
        -v k="$1" 'BEGIN {
            printf "wine_cpu_menu_game%s %.3f\nwine_cpu_menu_server%s %.2f\nwine_cpu_menu%s %.2f\n",
                k, 100 * g / 8e9, k, 100 * s / 8e9, k, 100 * (g + s) / 8e9
            printf "wine_wakeups_menu_game%s %.1f\nwine_wakeups_menu_server%s %.1f\n", k, gw / 8, k, sw / 8 }'
}

# The first pixel (X Y) that differs between two pictures of the drawing area.
first_change() {
    compare "$1" "$2" -compose Src -highlight-color white -lowlight-color black png:- 2>/dev/null |
        convert png:- txt:- | awk -F'[,:]' '/#FFFFFF/ { print $1, $2; exit }'
}

# The pictures whose first changed pixels tell that a click on >> PLAY (menu) and on MENIU
# (chooser) has reached the screen: each highlights its label at once.
mkdir -p "$scratch/replay"
printf '7500 snap menu.png\n7600 click 400 420\n7700 snap play.png\n8500 snap chooser.png\n8600 click 1000 50\n8700 snap meniu.png\n9500 key q\n' |
    (cd "$scratch/replay" && "$HANOI_REPLAY" >/dev/null) || fail "hanoi-replay could not draw the menu and the chooser"
read -r play_x play_y < <(first_change "$scratch/replay/menu.png" "$scratch/replay/play.png")
read -r meniu_x meniu_y < <(first_change "$scratch/replay/chooser.png" "$scratch/replay/meniu.png")

# click_latency ROUNDS CX CY WX WY CX CY WX WY: in turns, a click at screen point (CX, CY) through
# XTest, and the time until the screen's pixel (WX, WY) changes, read back from the X server every
# few tenths of a millisecond; prints "median P50 p99 P99" in ms.
click_latency() {
    python3 - "$@" <<'EOF'
import ctypes, sys, time

rounds = int(sys.argv[1])
targets = [tuple(map(int, sys.argv[i:i + 4])) for i in (2, 6)]
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
ALL_PLANES, Z_PIXMAP = 0xFFFFFFFF, 2

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
root = x11.XDefaultRootWindow(display)

def pixel(x, y):
    image = x11.XGetImage(display, root, x, y, 1, 1, ALL_PLANES, Z_PIXMAP)
    value = x11.XGetPixel(image, 0, 0)
    x11.XDestroyImage(image)
    return value

latency = []
for i in range(2 * rounds):
    cx, cy, wx, wy = targets[i % 2]
    xtst.XTestFakeMotionEvent(display, -1, cx, cy, 0)
    x11.XSync(display, 0)
    time.sleep(0.05)  # the motion settles first
    before = pixel(wx, wy)
    sent = time.monotonic_ns()
    xtst.XTestFakeButtonEvent(display, 1, 1, 0)
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    x11.XFlush(display)
    while time.monotonic_ns() - sent < 2e9:
        if pixel(wx, wy) != before:
            latency.append((time.monotonic_ns() - sent) / 1e6)
            break
    time.sleep(1.3)  # the highlight's pause and the next screen
if not latency:
    sys.exit("no click reached the screen")
latency.sort()
at = lambda q: latency[min(len(latency) - 1, int(q * len(latency)))]
print("median %.2f p99 %.2f" % (at(0.5), at(0.99)))
EOF
}

# At SCALE (the display scaling's DPI over 96): the menu's idle rows and ROUNDS pairs of clicks to
# the screen, after the game's 7.1 s to the menu, then the game closed through its frame.
measure() {
    local scale=$1 suffix=$2 rounds=$3 latency
    set_dpi $((96 * scale))
    # The wine server in the foreground of a process of its own, so that its CPU use can be read;
    # started after the scaling is set, since setting it ends the server.
    wineserver -f -p &
    server_pid=$!
    start_at_menu
    ((client_w == 1300 * scale)) || fail "expected the window at scale $scale, its client area is $client_w x $client_h"
    wait_game_idle 10 "the menu"
    idle_rows "$suffix"
    latency=$(click_latency "$rounds" "$((origin_x + 400 * scale))" "$((origin_y + 420 * scale))" \
        "$((origin_x + play_x * scale))" "$((origin_y + play_y * scale))" \
        "$((origin_x + 1000 * scale))" "$((origin_y + 50 * scale))" \
        "$((origin_x + meniu_x * scale))" "$((origin_y + meniu_y * scale))") || fail "could not measure click to screen"
    awk -v k="$suffix" '{ print "wine_click_latency" k "_median_ms", $2; print "wine_click_latency" k "_p99_ms", $4 }' <<<"$latency"
    close_window
    wait_game_end 30 "after the close message"
    echo "wine_close_ms $(((game_end - close_sent) / 1000))"
}

start_display 2800x1600
start_window_manager
# At scale 2, where the goal is set, 100 clicks: the p99 is then not merely the slowest.
measure 1 "" 25
measure 2 "_scale2" 50
set_dpi 96

wine "$build/bench/delay_bench.exe" </dev/null | awk '{print "wine_delay_median_ms", $3; print "wine_delay_p99_ms", $5}'
