#!/usr/bin/env bash
# wayland.sh BUILD: the Wayland window's measurements, in a private sway session on its headless
# backend (tests/support/wayland_session.sh; as root, sway and the game run as nobody). Prints "name value"
# lines: on an output of scale 2 (the window 2600 x 1400 pixels) the menu's CPU use and wake-ups,
# the click-to-screen latency and the peak memory; the same after the window moved to an output of
# scale 1; the start-up time to the title screen.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
chmod 755 "$work"
game=""
trap '[ -n "$game" ] && kill "$game" 2>/dev/null; stop_session; rm -rf "$work"' EXIT

# shellcheck source=bench/proc_stats.sh
source "$here/proc_stats.sh"
# shellcheck source=tests/support/wayland_session.sh
source "$here/../tests/support/wayland_session.sh"
WAIT_PROBE=$build/tests/wait_probe
session_dir=$work/session
start_session 2800x1600@2 2800x1600@1
as_session_user swaymsg focus output HEADLESS-1 >/dev/null

# The game and the probe where the session's user may run them, the game's folder its own.
mkdir "$work/bin"
cp "$build/hanoi" "$build/bench/present_probe.so" "$work/bin"
chmod 755 "$work/bin" "$work/bin/hanoi" "$work/bin/present_probe.so"
user_dir "$work/game"
cd "$work/game"
probe=$work/game/probe

# Menu CPU use, wake-ups, click to screen and peak memory with the window on output NAME, as ROW_suffix.
measure_menu() {
    local output=$1 suffix=$2
    read_window
    [ "$win_output" = "$output" ] || { echo "wayland.sh: expected the window on $output, it is on $win_output" >&2; return; }
    read -r cpu wakeups < <(cpu_and_wakeups "$game" 8)
    echo "wayland_cpu_menu$suffix $cpu"
    echo "wayland_wakeups_menu$suffix $wakeups"
    SWAYSOCK=$(compgen -G "$session_dir/run/sway-ipc.*.sock" | head -1) \
        "$build/bench/click_latency" "$probe" 10 1 "$win_x" "$win_y" |
        awk -v s="$suffix" '{print "wayland_click_latency" s "_median_ms", $3; print "wayland_click_latency" s "_p99_ms", $5}'
    echo "wayland_peak_rss${suffix}_kb $(awk '/VmHWM/ {print $2}' "/proc/$game/status")"
}

spawn_as_session_user HANOI_PROBE_OUT="$probe" HANOI_PROBE_ALL=1 LD_PRELOAD="$work/bin/present_probe.so" "$work/bin/hanoi"
game=$spawned
sleep 7.8
measure_menu HEADLESS-1 _scale2
as_session_user swaymsg '[app_id="hanoi"] move to output HEADLESS-2, move position center' >/dev/null
sleep 1
measure_menu HEADLESS-2 ""
kill "$game"
wait "$game" 2>/dev/null || true
game=""

# Start-up: exec until the first presentation (the title screen); the first run warms the caches.
for run in 1 2 3 4 5 6; do
    rm -f "$probe"
    start=$(date +%s%N)
    spawn_as_session_user HANOI_PROBE_OUT="$probe" LD_PRELOAD="$work/bin/present_probe.so" "$work/bin/hanoi"
    game=$spawned
    for _ in $(seq 300); do [ -s "$probe" ] && break; sleep 0.01; done
    kill "$game"
    wait "$game" 2>/dev/null || true
    game=""
    [ "$run" -gt 1 ] && [ -s "$probe" ] && echo "wayland_startup_ms $((($(cat "$probe") - start) / 1000000))"
done
