#!/usr/bin/env bash
# run.sh BUILD [WEB_BUILD]: every benchmark side by side, printed as one table with its goal.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
results=$(mktemp)
trap 'rm -f "$results"' EXIT

xvfb-run -a -s "-screen 0 1400x800x24" bash "$here/window.sh" "$build" >>"$results"
bash "$here/replay_speed.sh" "$build" >>"$results"
if [ -n "${2:-}" ]; then
  NODE_PATH=/usr/share/nodejs cmake --build "$2" --target browser_delay >/dev/null
  node "$here/browser.js" "$2" >>"$results"
fi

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
  # The web page's rows, each marked where it misses its goal (at most the number given).
  web_row() {
    awk -v label="$1" -v v="$2" -v goal="$3" \
      'BEGIN { printf "%-44s %12s  <= %s%s\n", label, v, goal, (v + 0 > goal + 0 ? "  MISSED" : "") }'
  }
  web_row "page load to the title picture, median (ms)" "$(value web_load_ms)" 300
  web_row "page transfer size, gzip (KB)" "$(value web_transfer_kb)" 1536
  web_row "browser CPU while the menu waits (% of a core)" "$(value web_cpu_menu)" 0.5
  web_row "delay(300) overshoot in the browser, p99 (ms)" "$(value web_delay_p99_ms)" 8
fi
