#!/usr/bin/env bash
# window.sh BUILD: the real-window measurements, run inside an X server (bench/run.sh starts Xvfb).
# Prints "name value" lines: CPU use and wake-ups of each waiting screen, the spinning reference,
# peak memory, delay overshoot, click-to-screen latency, start-up time and the end after an ending
# signal; the menu's CPU use and wake-ups, the click-to-screen latency and peak memory again with
# the window at scale 2.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"

# shellcheck source=bench/proc_stats.sh
source "$here/proc_stats.sh"

click() { xdotool mousemove --sync "$1" "$2" click 1; sleep "${3:-0.8}"; }

"$build/hanoi" &
game=$!
sleep 7.8
read -r cpu wakeups < <(cpu_and_wakeups $game 8)
echo "cpu_menu $cpu"
echo "wakeups_menu $wakeups"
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

# Click to the next presentation, on the menu and the chooser alternately.
rm -f probe
HANOI_PROBE_OUT=probe HANOI_PROBE_ALL=1 LD_PRELOAD="$build/bench/present_probe.so" "$build/hanoi" &
pid=$!
sleep 7.8
"$build/bench/click_latency" probe 10 | awk '{print "click_latency_median_ms", $3; print "click_latency_p99_ms", $5}'
kill $pid; wait $pid 2>/dev/null || true

# Start-up: exec until the title's text (yellow) is presented; the first run warms the caches.
for run in 1 2 3 4 5 6; do
    rm -f probe
    start=$(date +%s%N)
    HANOI_PROBE_OUT=probe HANOI_PROBE_COLOUR=ffff00 LD_PRELOAD="$build/bench/present_probe.so" "$build/hanoi" &
    pid=$!
    for _ in $(seq 200); do [ -s probe ] && break; sleep 0.01; done
    kill $pid; wait $pid 2>/dev/null || true
    [ "$run" -gt 1 ] && echo "startup_ms $(( ($(cat probe) - start) / 1000000 ))"
done

# An ending signal 0.2 s after the start, in the title's 3 s delay: the signal to the game's end
# (its log complete), the worst of three runs each of SIGHUP, SIGTERM and SIGINT. Each at its
# default in the game: one ignored here (a background job's SIGINT, nohup's SIGHUP) stays ignored
# in it, and the game would never end.
worst=0
for signal in HUP TERM INT; do
    for run in 1 2 3; do
        env --default-signal=HUP,TERM,INT "$build/hanoi" &
        pid=$!
        sleep 0.2
        sent=${EPOCHREALTIME//[!0-9]/}
        kill -"$signal" $pid
        wait $pid
        took=$((${EPOCHREALTIME//[!0-9]/} - sent))
        ((took > worst)) && worst=$took
    done
done
echo "signal_end_ms $(awk -v us="$worst" 'BEGIN { printf "%.1f", us / 1000 }')"

# Scale 2, on a 3840 x 2160 screen of its own whose desktop declares Xft.dpi 192: the menu's CPU use
# and wake-ups, then click to screen as above at twice the coordinates, and the peak memory (the
# window's surface alone is four times as large as at scale 1).
Xvfb -displayfd 3 -screen 0 3840x2160x24 -nolisten tcp -noreset 3>display 2>/dev/null &
for _ in $(seq 100); do grep -q '^[0-9]' display 2>/dev/null && break; sleep 0.05; done
export DISPLAY=":$(head -n 1 display)"
echo "Xft.dpi: 192" | xrdb -nocpp -merge
rm -f probe
HANOI_PROBE_OUT=probe HANOI_PROBE_ALL=1 LD_PRELOAD="$build/bench/present_probe.so" "$build/hanoi" &
pid=$!
sleep 7.8
size=$(xdotool search --onlyvisible --name '^Windows BGI$' getwindowgeometry --shell | awk -F= '/WIDTH|HEIGHT/ {printf "%s ", $2}')
if [ "$size" = "2600 1400 " ]; then
    read -r cpu wakeups < <(cpu_and_wakeups $pid 8)
    echo "cpu_menu_scale2 $cpu"
    echo "wakeups_menu_scale2 $wakeups"
    "$build/bench/click_latency" probe 10 2 |
        awk '{print "click_latency_scale2_median_ms", $3; print "click_latency_scale2_p99_ms", $5}'
    echo "peak_rss_scale2_kb $(awk '/VmHWM/ {print $2}' "/proc/$pid/status")"
else
    echo "window.sh: expected a 2600 x 1400 window at scale 2, got $size" >&2
fi
kill $pid; wait $pid 2>/dev/null || true
