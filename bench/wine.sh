#!/usr/bin/env bash
# wine.sh WINDOWS_BUILD LINUX_BUILD: the Windows game's measurements under wine, on an Xvfb screen of their
# own with a window manager, as on Windows. Prints "name value" lines: CPU use of hanoi.exe and
# of the wine server while the menu waits, delay(300) overshoot, and the time from the close
# message to the game's end.
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
export HANOI_WINEPREFIX="$build/tests/wine/prefix" HANOI="$here/../tests/wine/hanoi.sh" HANOI_EXE="$build/hanoi.exe"
export PNG_PROBE="$2/tests/png_probe"
bash "$here/../tests/wine/prefix.sh" >/dev/null || exit 1
source "$here/../tests/wine/lib.sh"
# shellcheck source=tests/window/lib.sh
source "$here/../tests/window/lib.sh"
server_pid=""
trap 'stop_wineserver; cleanup' EXIT

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

start_display
start_window_manager
# The wine server in the foreground of a process of its own, so that its CPU use can be read.
wineserver -f -p &
server_pid=$!

start_game
find_window
sleep 12 # wine's start-up and the game's 7.1 s before the menu
hz=$(getconf CLK_TCK)
game_before=$(ticks "$game_pid") server_before=$(ticks "$server_pid")
sleep 8
game_after=$(ticks "$game_pid") server_after=$(ticks "$server_pid")
awk -v g=$((game_after - game_before)) -v s=$((server_after - server_before)) -v hz="$hz" \
    'BEGIN { printf "wine_cpu_menu_game %.2f\nwine_cpu_menu_server %.2f\nwine_cpu_menu %.2f\n",
             100 * g / hz / 8, 100 * s / hz / 8, 100 * (g + s) / hz / 8 }'

close_window
wait_game_end 30 "after the close message"
echo "wine_close_ms $(((game_end - close_sent) / 1000))"

wine "$build/bench/delay_bench.exe" </dev/null | awk '{print "wine_delay_median_ms", $3; print "wine_delay_p99_ms", $5}'
