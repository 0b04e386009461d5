#!/usr/bin/env bash
# window.sh BUILD: the real-window measurements, run inside an X server (bench/run.sh starts Xvfb).
# Prints "name value" lines: CPU use of each waiting screen, the spinning reference, peak memory,
# delay overshoot, start-up time, and click-to-screen latency; the menu's CPU use and the latency
# again at scale 2, on a 3840 x 2160 screen of its own whose desktop declares Xft.dpi 192.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# CPU use of process $1 over $2 seconds, in percent of one core.
cpu_percent() {
    local before after hz
    hz=$(getconf CLK_TCK)
    before=$(ticks "$1")
    sleep "$2"
    after=$(ticks "$1")
    awk -v t=$((after - before)) -v s="$2" -v hz="$hz" 'BEGIN { printf "%.2f", 100 * t / hz / s }'
}

click() { xdotool mousemove --sync "$1" "$2" click 1; sleep "${3:-0.8}"; }

"$build/hanoi" &
game=$!
sleep 7.8
echo "cpu_menu $(cpu_percent $game 8)"
click 400 420                    # >> PLAY
echo "cpu_chooser $(cpu_percent $game 8)"
click 1000 50                    # MENIU
click 400 560                    # >> AJUTOR
echo "cpu_help $(cpu_percent $game 8)"
click 1000 50                    # MENIU
click 400 420                    # >> PLAY
click 1050 200 1.2               # 3 disks
echo "cpu_play $(cpu_percent $game 8)"
click 250 425 0.3                # the top disk
echo "cpu_destination $(cpu_percent $game 8)"
click 650 400                    # onto tower 2
click 1000 50                    # MENIU
click 400 300                    # >> AUTORUN
click 650 200 3                  # 2 disks, watch the run
echo "peak_rss_kb $(awk '/VmHWM/ {print $2}' "/proc/$game/status")"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Windows BGI$' | head -n 1)" key q
wait $game

echo "cpu_spin $("$build/bench/spin" 4 | awk '{print $2}')"
"$build/bench/delay_bench" | awk '{print "delay_median_ms", $3; print "delay_p99_ms", $5}'

# Start-up: exec until the first presentation (the title screen); the first run warms the caches.
for run in 1 2 3 4 5 6; do
    rm -f probe
    start=$(date +%s%N)
    HANOI_PROBE_OUT=probe LD_PRELOAD="$build/bench/present_probe.so" "$build/hanoi" &
    pid=$!
    for _ in $(seq 200); do [ -s probe ] && break; sleep 0.01; done
    kill $pid; wait $pid 2>/dev/null || true
    [ "$run" -gt 1 ] && echo "startup_ms $(( ($(head -n 1 probe) - start) / 1000000 ))"
done

# A real click (press and release) at ($1, $2) through XTest; prints the wall-clock time in
# nanoseconds at which the server had taken the release.
xtest_click() {
    python3 - "$1" "$2" <<'EOF'
import ctypes, sys, time

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
xtst.XTestFakeMotionEvent(display, -1, int(sys.argv[1]), int(sys.argv[2]), 0)
xtst.XTestFakeButtonEvent(display, 1, 1, 0)
x11.XSync(display, 0)
xtst.XTestFakeButtonEvent(display, 1, 0, 0)
x11.XSync(display, 0)
print(time.time_ns())
EOF
}

# Click-to-screen latency at scale $1 (window coordinates are drawing-area ones times it): from a
# click's release to the presentation of the highlight it causes, for ten clicks on >> PLAY on the
# waiting menu and ten on MENIU on the waiting chooser. With $2, the menu's CPU use first, under
# that name.
latency_session() {
    local scale=$1 cpu_name=${2:-} sent x y
    rm -f probe
    HANOI_PROBE_OUT=probe LD_PRELOAD="$build/bench/present_probe.so" "$build/hanoi" &
    local pid=$!
    sleep 7.8
    [ -n "$cpu_name" ] && echo "$cpu_name $(cpu_percent $pid 8)"
    for _ in $(seq 10); do
        for target in "400 420" "1000 50"; do # >> PLAY, then MENIU
            read -r x y <<<"$target"
            sent=$(xtest_click $((x * scale)) $((y * scale)))
            sleep 1.2
            awk -v sent="$sent" -v name="latency_ms_scale$scale" \
                '$1 > sent { printf "%s %.2f\n", name, ($1 - sent) / 1e6; exit }' probe
        done
    done
    kill $pid
    wait $pid 2>/dev/null || true
}
latency_session 1

# Scale 2: the same on a 3840 x 2160 screen whose desktop declares Xft.dpi 192.
Xvfb -displayfd 3 -screen 0 3840x2160x24 -nolisten tcp -noreset 3>display 2>/dev/null &
for _ in $(seq 100); do grep -q '^[0-9]' display 2>/dev/null && break; sleep 0.05; done
DISPLAY=":$(head -n 1 display)"
echo "Xft.dpi: 192" | xrdb -nocpp -merge
latency_session 2 cpu_menu_scale2
