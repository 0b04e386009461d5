#!/usr/bin/env bash
# run.sh BUILD [WINDOWS_BUILD]: every benchmark side by side, printed as one table with its goal;
# with the Windows build also its measurements under wine.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
results=$(mktemp)
trap 'rm -f "$results"' EXIT

xvfb-run -a -s "-screen 0 1400x800x24" bash "$here/window.sh" "$build" >>"$results"
bash "$here/replay_speed.sh" "$build" >>"$results"
[ -n "${2:-}" ] && bash "$here/wine.sh" "$2" >>"$results"

value() { awk -v k="$1" '$1 == k { print $2 }' "$results" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-44s %12s  %s\n' "measure" "value" "goal"
printf '%-44s %12s  %s\n' "CPU while the menu waits (% of a core)" "$(value cpu_menu)" "<= 1"
printf '%-44s %12s  %s\n' "CPU while the chooser waits" "$(value cpu_chooser)" "<= 1"
printf '%-44s %12s  %s\n' "CPU while the help page waits" "$(value cpu_help)" "<= 1"
printf '%-44s %12s  %s\n' "CPU while the play loop waits" "$(value cpu_play)" "<= 1"
printf '%-44s %12s  %s\n' "CPU while the destination wait waits" "$(value cpu_destination)" "<= 1"
printf '%-44s %12s  %s\n' "CPU of a spinning SDL poll loop (reference)" "$(value cpu_spin)" "about 100"
printf '%-44s %12s  %s\n' "peak memory of a session (MB)" "$(awk '$1 == "peak_rss_kb" { printf "%.1f", $2 / 1024 }' "$results")" "<= 25"
printf '%-44s %12s  %s\n' "delay(300) overshoot, median (ms)" "$(value delay_median_ms)" ""
printf '%-44s %12s  %s\n' "delay(300) overshoot, p99 (ms)" "$(value delay_p99_ms)" "<= 2"
printf '%-44s %12s  %s\n' "start-up to the title screen, median (ms)" "$(value startup_ms)" "< 100"
printf '%-44s %12s  %s\n' "replay speed (x real time)" "$(value replay_speedup)" ">= 200"
if [ -n "${2:-}" ]; then
    printf '%-44s %12s  %s\n' "wine: CPU of hanoi.exe at the menu" "$(value wine_cpu_menu_game)" ""
    printf '%-44s %12s  %s\n' "wine: CPU of the wine server at the menu" "$(value wine_cpu_menu_server)" ""
    printf '%-44s %12s  %s\n' "wine: CPU of both together" "$(value wine_cpu_menu)" "<= 1"
    printf '%-44s %12s  %s\n' "wine: delay(300) overshoot, median (ms)" "$(value wine_delay_median_ms)" ""
    printf '%-44s %12s  %s\n' "wine: delay(300) overshoot, p99 (ms)" "$(value wine_delay_p99_ms)" "<= 2"
    printf '%-44s %12s  %s\n' "wine: close message to the game's end (ms)" "$(value wine_close_ms)" "<= 1000"
fi
