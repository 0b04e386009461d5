#!/usr/bin/env bash
# wayland.sh BUILD: the Wayland window's measurements beside the X11 window's and beside their
# floors (bench/wayland_floor.cpp, bench/x11_floor.cpp) in the same run, in a private sway session
# on its headless backend (tests/support/wayland_session.sh; as root, sway and the game run as
# nobody) and Xvfb servers. Prints "name value" lines: on an output of scale 2 (the window 2600 x
# 1400 pixels) and on one of scale 1, each in a game of its own, the menu's CPU use and wake-ups,
# its resident memory, the click-to-screen latency (40 clicks) and the peak memory (at scale 2
# also the first click after 6 s unchanged), and the Wayland floor's click-to-screen latency,
# clicked the same way; the X11 window's resident memory at the menu and its peak after 20 clicks,
# at scale 1 and 2; and for both windows and both floors the time from exec to the title's text on
# the screen (the first yellow pixel presented), taken in turns.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
chmod 755 "$work"
game=""
x_servers=()
trap '[ -n "$game" ] && kill "$game" 2>/dev/null; stop_session; for x in "${x_servers[@]}"; do kill "$x"; done 2>/dev/null; rm -rf "$work"' EXIT

# shellcheck source=bench/proc_stats.sh
source "$here/proc_stats.sh"
# shellcheck source=tests/support/wayland_session.sh
source "$here/../tests/support/wayland_session.sh"
WAIT_PROBE=$build/tests/wait_probe
session_dir=$work/session
start_session 2800x1600@2 2800x1600@1

# The game and the probe where the session's user may run them, the game's folder its own.
mkdir "$work/bin"
cp "$build/hanoi" "$build/bench/present_probe.so" "$build/bench/wayland_floor" "$build/bench/x11_floor" "$work/bin"
chmod 755 "$work/bin" "$work/bin"/*
user_dir "$work/game"
cd "$work/game"
probe=$work/game/probe
title=(HANOI_PROBE_OUT="$probe" HANOI_PROBE_COLOUR=ffff00 LD_PRELOAD="$work/bin/present_probe.so")

# An X server of WIDTHxHEIGHT whose desktop declares Xft.dpi DPI; sets x_display.
start_x() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
    x_servers+=($!)
    for _ in $(seq 100); do grep -q '^[0-9]' "$work/display" 2>/dev/null && break; sleep 0.05; done
    x_display=":$(head -n 1 "$work/display")"
    echo "Xft.dpi: $2" | DISPLAY=$x_display xrdb -nocpp -merge
}
start_x 1400x800 96
x11_display=$x_display
start_x 3840x2160 192
x11_display_scale2=$x_display

resident_kb() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }

stop_game() {
    kill "$game"
    wait "$game" 2>/dev/null || true
    game=""
}

# The Wayland window opened on output NAME: the menu's CPU use, wake-ups, resident memory, click to
# screen and peak memory, as ROW_suffix.
measure_wayland_menu() {
    local output=$1 suffix=$2
    as_session_user swaymsg focus output "$output" >/dev/null
    rm -f "$probe"
    spawn_as_session_user HANOI_PROBE_OUT="$probe" HANOI_PROBE_ALL=1 LD_PRELOAD="$work/bin/present_probe.so" "$work/bin/hanoi"
    game=$spawned
    sleep 7.8
    read_window
    if [ "$win_output" != "$output" ]; then
        echo "wayland.sh: expected the window on $output, it is on $win_output" >&2
        stop_game
        return
    fi
    read -r cpu wakeups < <(cpu_and_wakeups "$game" 8)
    echo "wayland_cpu_menu$suffix $cpu"
    echo "wayland_wakeups_menu$suffix $wakeups"
    echo "wayland_rss_menu${suffix}_kb $(resident_kb "$game")"
    SWAYSOCK=$(compgen -G "$session_dir/run/sway-ipc.*.sock" | head -1) \
        "$build/bench/click_latency" "$probe" 20 1 "$win_x" "$win_y" |
        awk -v s="$suffix" '{print "wayland_click_latency" s "_median_ms", $3; print "wayland_click_latency" s "_p99_ms", $5}'
    echo "wayland_peak_rss${suffix}_kb $(awk '/VmHWM/ {print $2}' "/proc/$game/status")"
    # The first click after the picture has stayed unchanged for 6 s (the window's second buffer
    # has given its pages back by then), as the slower of it and the click back to the menu.
    if [ "$suffix" = _scale2 ]; then
        for _ in 1 2 3; do
            sleep 6
            SWAYSOCK=$(compgen -G "$session_dir/run/sway-ipc.*.sock" | head -1) \
                "$build/bench/click_latency" "$probe" 1 1 "$win_x" "$win_y" | awk '{print "wayland_click_after_idle_scale2_ms", $7}'
        done
    fi
    stop_game
}
measure_wayland_menu HEADLESS-1 _scale2
measure_wayland_menu HEADLESS-2 ""

# The floor's click to screen on output NAME at buffer scale SCALE, clicked as the game is.
measure_wayland_floor() {
    local output=$1 scale=$2 suffix=$3
    as_session_user swaymsg focus output "$output" >/dev/null
    rm -f "$probe"
    spawn_as_session_user HANOI_PROBE_OUT="$probe" HANOI_PROBE_ALL=1 LD_PRELOAD="$work/bin/present_probe.so" \
        "$work/bin/wayland_floor" "$scale"
    game=$spawned
    for _ in $(seq 100); do [ -s "$probe" ] && break; sleep 0.05; done
    sleep 0.5
    read_window
    SWAYSOCK=$(compgen -G "$session_dir/run/sway-ipc.*.sock" | head -1) \
        "$build/bench/click_latency" "$probe" 20 1 "$win_x" "$win_y" |
        awk -v s="$suffix" '{print "wayland_floor_click_latency" s "_median_ms", $3; print "wayland_floor_click_latency" s "_p99_ms", $5}'
    stop_game
}
measure_wayland_floor HEADLESS-1 2 _scale2
measure_wayland_floor HEADLESS-2 1 ""

# The X11 window's resident memory at the menu, on DISPLAY $1 at scale $3, then its peak after the
# clicks the Wayland window had, as ROW_suffix.
measure_x11_menu() {
    rm -f "$probe"
    env -u WAYLAND_DISPLAY DISPLAY="$1" HANOI_PROBE_OUT="$probe" HANOI_PROBE_ALL=1 \
        LD_PRELOAD="$work/bin/present_probe.so" "$work/bin/hanoi" &
    game=$!
    sleep 15.8
    echo "x11_rss_menu${2}_kb $(resident_kb "$game")"
    DISPLAY=$1 "$build/bench/click_latency" "$probe" 10 "$3" >/dev/null
    echo "x11_peak_rss${2}_kb $(awk '/VmHWM/ {print $2}' "/proc/$game/status")"
    stop_game
}
measure_x11_menu "$x11_display" "" 1
measure_x11_menu "$x11_display_scale2" _scale2 2

# Start-up: exec until the title's text is presented (the floors: their yellow picture), the two
# windows and the two floors in turn at scale 1, in tenths of a millisecond; the first round warms
# the caches.
as_session_user swaymsg focus output HEADLESS-2 >/dev/null
await_title() {
    for _ in $(seq 300); do [ -s "$probe" ] && break; sleep 0.01; done
    stop_game
    [ "$run" -gt 1 ] && [ -s "$probe" ] && awk -v k="$1" -v t="$(cat "$probe")" -v s="$start" 'BEGIN { printf "%s %.1f\n", k, (t - s) / 1e6 }'
    return 0
}
# start_title PROGRAM ROW [X11]: one start of PROGRAM, on the X server at scale 1 given X11.
start_title() {
    rm -f "$probe"
    start=$(date +%s%N)
    if [ -n "${3:-}" ]; then
        env -u WAYLAND_DISPLAY DISPLAY="$x11_display" "${title[@]}" "$work/bin/$1" &
        game=$!
    else
        spawn_as_session_user "${title[@]}" "$work/bin/$1"
        game=$spawned
    fi
    await_title "$2"
}
for run in $(seq 10); do
    start_title hanoi wayland_title_ms
    start_title wayland_floor wayland_floor_title_ms
    start_title hanoi x11_title_ms x11
    start_title x11_floor x11_floor_title_ms x11
done
