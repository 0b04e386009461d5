#!/usr/bin/env bash
# run.sh BUILD [WEB_BUILD [WINDOWS_BUILD]]: every benchmark side by side (the X11 and the Wayland
# window's, the web page's with its Lighthouse scores and the Windows programs' under wine too,
# given their builds), printed as one table with its goal; a goal the measured value misses is
# marked MISSED.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
results=$(mktemp)
trap 'rm -f "$results"' EXIT

xvfb-run -a -s "-screen 0 1400x800x24 -noreset" bash "$here/window.sh" "$build" >>"$results"
bash "$here/wayland.sh" "$build" >>"$results"
bash "$here/replay_speed.sh" "$build" >>"$results"
bash "$here/replay_day.sh" "$build" >>"$results"
bash "$here/replay_snaps.sh" "$build" ${2:+"$2"} >>"$results"
"$build/bench/fill_bench" >>"$results"
if [ -n "${2:-}" ]; then
  NODE_PATH=/usr/share/nodejs cmake --build "$2" --target browser_delay floor_page >/dev/null
  node "$here/browser.js" "$2" >>"$results"
  node "$here/lighthouse.js" "$2" >>"$results"
fi
if [ -n "${3:-}" ]; then
  bash "$here/wine.sh" "$3" "$build" >>"$results"
fi

# The median of the values reported under a name.
value() { awk -v k="$1" '$1 == k { print $2 }' "$results" | sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

# The lowest of the values reported under a name, and how many of them equal a value.
lowest() { awk -v k="$1" '$1 == k { print $2 }' "$results" | sort -n | head -1; }
count() { awk -v k="$1" -v v="$2" '$1 == k { ++m; n += ($2 == v) } END { if (m) print n + 0 }' "$results"; }

# The ratio of the medians of two names.
ratio() { awk -v a="$(value "$1")" -v b="$(value "$2")" 'BEGIN { if (a != "" && b > 0) printf "%.2f", a / b }'; }

# row LABEL VALUE [OP GOAL]: OP is one of <= < >= >; no OP, no goal.
row() {
    local label=$1 value=$2 op=${3:-} goal=${4:-} mark=""
    if [ -n "$op" ]; then
        if [ -z "$value" ] || ! awk -v v="$value" -v g="$goal" -v op="$op" \
            'BEGIN { exit !((op == "<=" && v <= g) || (op == "<" && v < g) || (op == ">=" && v >= g) || (op == ">" && v > g)) }'; then
            mark="MISSED"
        fi
    fi
    printf '%-48s %12s  %-10s %s\n' "$label" "${value:-none}" "${op:+$op $goal}" "$mark"
}

printf '%-48s %12s  %s\n' "measure" "value" "goal"
row "CPU while the menu waits (% of a core)" "$(value cpu_menu)" "<=" 0.1
row "wake-ups a second while the menu waits" "$(value wakeups_menu)" "<=" 5
row "CPU while the chooser waits" "$(value cpu_chooser)" "<=" 1
row "CPU while the help page waits" "$(value cpu_help)" "<=" 1
row "CPU while the play loop waits" "$(value cpu_play)" "<=" 1
row "CPU while the destination wait waits" "$(value cpu_destination)" "<=" 1
row "CPU of a spinning SDL poll loop (reference)" "$(value cpu_spin)"
row "peak memory of a session (MB)" "$(awk '$1 == "peak_rss_kb" { printf "%.1f", $2 / 1024 }' "$results")" "<=" 25
row "delay(300) overshoot, median (ms)" "$(value delay_median_ms)"
row "delay(300) overshoot, p99 (ms)" "$(value delay_p99_ms)" "<=" 2
row "click to screen, median (ms)" "$(value click_latency_median_ms)"
row "click to screen, p99 (ms)" "$(value click_latency_p99_ms)" "<" 10
row "CPU while the menu waits at scale 2" "$(value cpu_menu_scale2)" "<=" 0.1
row "wake-ups a second, menu at scale 2" "$(value wakeups_menu_scale2)" "<=" 5
row "click to screen at scale 2, median (ms)" "$(value click_latency_scale2_median_ms)"
row "click to screen at scale 2, p99 (ms)" "$(value click_latency_scale2_p99_ms)" "<" 10
row "peak memory at scale 2 (MB)" "$(awk '$1 == "peak_rss_scale2_kb" { printf "%.1f", $2 / 1024 }' "$results")"
row "start-up to the title's text, median (ms)" "$(value startup_ms)" "<" 100
row "ending signal on the title screen to the game's end, worst (ms)" "$(value signal_end_ms)" "<=" 100
row "replay speed (x real time)" "$(value replay_speedup)" ">=" 200
row "replay: a day of the menu waiting (s)" "$(value replay_idle_day_s)"
row "replay: a day of screens drawn every 172 ms (s)" "$(value replay_drawing_day_s)"
# The drawn day against the idle one, the clock's own cost: 27 on the code before the text's boxes
# were kept, so the goal is a third of that.
row "replay: the drawn day over the idle day (x)" "$(ratio replay_drawing_day_s replay_idle_day_s)" "<=" 9
row "replay: snapshots a second of CPU" "$(value replay_snaps_per_cpu_s)" ">=" 100
row "replay: time per snapshot (ms)" "$(value replay_snap_ms)"
if [ -n "${2:-}" ]; then
  row "replay under node: time per snapshot (ms)" "$(value node_replay_snap_ms)"
fi
row "full-screen fills a second, black" "$(value fill_black_per_s)"
row "full-screen fills a second, yellow" "$(value fill_colour_per_s)"
row "memsets of the same bytes a second" "$(value memset_per_s)"
row "black fills against memset" "$(value fill_black_share)" ">=" 0.5
row "yellow fills against memset" "$(value fill_colour_share)" ">=" 0.5
# Megabytes of a value in kB; a goal as a multiple of another value.
mb() { awk -v v="$(value "$1")" 'BEGIN { if (v != "") printf "%.1f", v / 1024 }'; }
times() { awk -v v="$2" -v f="$1" 'BEGIN { if (v != "") printf "%.2f", v * f }'; }
# The median of one value over the median of another (its floor), as a ratio.
over() { awk -v a="$(value "$1")" -v b="$(value "$2")" 'BEGIN { if (a != "" && b > 0) printf "%.2f", a / b }'; }
row "Wayland: CPU while the menu waits (% of a core)" "$(value wayland_cpu_menu)" "<=" 0
row "Wayland: wake-ups a second while the menu waits" "$(value wayland_wakeups_menu)" "<=" 1
row "Wayland: click to screen, median (ms)" "$(value wayland_click_latency_median_ms)"
row "Wayland: click to screen, p99 (ms)" "$(value wayland_click_latency_p99_ms)" "<=" 7.6
row "Wayland floor: click to screen, p99 (ms)" "$(value wayland_floor_click_latency_p99_ms)"
row "Wayland: click p99 over the floor's (x)" "$(over wayland_click_latency_p99_ms wayland_floor_click_latency_p99_ms)" "<=" 1.5
row "Wayland: CPU while the menu waits at scale 2" "$(value wayland_cpu_menu_scale2)" "<=" 0
row "Wayland: wake-ups a second, menu at scale 2" "$(value wayland_wakeups_menu_scale2)" "<=" 1
row "Wayland: click to screen at scale 2, median (ms)" "$(value wayland_click_latency_scale2_median_ms)"
row "Wayland: click to screen at scale 2, p99 (ms)" "$(value wayland_click_latency_scale2_p99_ms)" "<=" 7.6
row "Wayland floor: click to screen, scale 2, p99 (ms)" "$(value wayland_floor_click_latency_scale2_p99_ms)"
row "Wayland: click p99 over the floor's, scale 2 (x)" "$(over wayland_click_latency_scale2_p99_ms wayland_floor_click_latency_scale2_p99_ms)" "<=" 1.5
row "Wayland: first click after 6 s idle, scale 2 (ms)" "$(value wayland_click_after_idle_scale2_ms)"
row "X11: resident memory at the menu (MB)" "$(mb x11_rss_menu_kb)"
row "Wayland: resident memory at the menu (MB)" "$(mb wayland_rss_menu_kb)" "<=" "$(times 1.2 "$(mb x11_rss_menu_kb)")"
row "X11: resident memory at the menu at scale 2 (MB)" "$(mb x11_rss_menu_scale2_kb)"
row "Wayland: resident memory at the menu, scale 2 (MB)" "$(mb wayland_rss_menu_scale2_kb)" "<=" "$(times 1.2 "$(mb x11_rss_menu_scale2_kb)")"
row "X11: peak memory after the clicks (MB)" "$(mb x11_peak_rss_kb)"
row "Wayland: peak memory after the clicks (MB)" "$(mb wayland_peak_rss_kb)"
row "Wayland: peak memory over X11's (x)" "$(over wayland_peak_rss_kb x11_peak_rss_kb)" "<=" 1.2
row "X11: peak memory at scale 2 (MB)" "$(mb x11_peak_rss_scale2_kb)"
row "Wayland: peak memory at scale 2 (MB)" "$(mb wayland_peak_rss_scale2_kb)"
row "Wayland: peak memory at scale 2 over X11's (x)" "$(over wayland_peak_rss_scale2_kb x11_peak_rss_scale2_kb)" "<=" 1.2
row "X11: exec to the title's text, median (ms)" "$(value x11_title_ms)"
row "X11 floor: exec to its picture, median (ms)" "$(value x11_floor_title_ms)"
row "X11: start-up over its floor (x)" "$(over x11_title_ms x11_floor_title_ms)" "<=" 1.3
row "Wayland: exec to the title's text, median (ms)" "$(value wayland_title_ms)" "<=" "$(value x11_title_ms)"
row "Wayland floor: exec to its picture, median (ms)" "$(value wayland_floor_title_ms)"
row "Wayland: start-up over its floor (x)" "$(over wayland_title_ms wayland_floor_title_ms)" "<=" 2
if [ -n "${2:-}" ]; then
  row "page load to the title picture, median (ms)" "$(value web_load_ms)" "<=" 300
  row "a page that fills the canvas once, to its picture (ms)" "$(value web_floor_load_ms)"
  row "page's first picture over the floor's (x)" "$(ratio web_load_ms web_floor_load_ms)" "<=" 1.8
  row "page load to the title offline, cached (ms)" "$(value web_load_offline_ms)" "<=" 200
  row "first visit transfer, brotli, with the cache (KB)" "$(value web_transfer_kb)" "<=" 160
  row "first visit transfer, gzip, with the cache (KB)" "$(value web_transfer_gzip_kb)" "<=" 160
  row "browser CPU while the menu waits (% of a core)" "$(value web_cpu_menu)" "<=" 0.5
  row "the page's thread while the menu waits (%)" "$(value web_cpu_page_menu)" "<=" 0.5
  row "1000 clicks on the menu (ms)" "$(value web_clicks_menu_ms)"
  row "1000 clicks on a blank page (ms)" "$(value web_clicks_blank_ms)"
  row "1000 clicks, menu over blank page (x)" "$(value web_clicks_ratio)" "<=" 1.5
  row "delay(300) overshoot in the browser, median (ms)" "$(value web_delay_median_ms)"
  row "delay(300) overshoot in the browser, p99 (ms)" "$(value web_delay_p99_ms)" "<=" 8
  # Mobile runs five times (bench/lighthouse.js), its score varying from run to run; every other
  # score counts at its lowest.
  row "Lighthouse, mobile: runs of 5 at performance 100" "$(count lighthouse_mobile_performance 100)" ">=" 4
  row "Lighthouse, mobile: performance, lowest of 5" "$(lowest lighthouse_mobile_performance)"
  row "Lighthouse, mobile: total blocking time, median (ms)" "$(value lighthouse_mobile_blocking_ms)"
  row "Lighthouse, desktop: performance" "$(lowest lighthouse_desktop_performance)" ">=" 100
  for preset in mobile desktop; do
    row "Lighthouse, $preset: accessibility" "$(lowest lighthouse_${preset}_accessibility)" ">=" 100
    row "Lighthouse, $preset: best practices" "$(lowest lighthouse_${preset}_best_practices)" ">=" 100
    row "Lighthouse, $preset: SEO" "$(lowest lighthouse_${preset}_seo)" ">=" 100
  done
fi
if [ -n "${3:-}" ]; then
  row "wine: CPU of hanoi.exe while the menu waits" "$(value wine_cpu_menu_game)" "<=" 0.1
  row "wine: wake-ups/s of hanoi.exe (with server calls)" "$(value wine_wakeups_menu_game)" "<=" 5
  row "wine: CPU of the wine server meanwhile" "$(value wine_cpu_menu_server)"
  row "wine: wake-ups/s of the server (wine's services)" "$(value wine_wakeups_menu_server)"
  row "wine: CPU of both together" "$(value wine_cpu_menu)" "<=" 1
  row "wine: CPU of hanoi.exe, menu at scale 2" "$(value wine_cpu_menu_game_scale2)" "<=" 0.1
  row "wine: wake-ups/s of hanoi.exe at scale 2" "$(value wine_wakeups_menu_game_scale2)" "<=" 5
  row "wine: CPU of the wine server at scale 2" "$(value wine_cpu_menu_server_scale2)"
  row "wine: click to screen, median (ms)" "$(value wine_click_latency_median_ms)"
  row "wine: click to screen, p99 (ms)" "$(value wine_click_latency_p99_ms)" "<=" 10
  row "wine: click to screen at scale 2, median (ms)" "$(value wine_click_latency_scale2_median_ms)"
  row "wine: click to screen at scale 2, p99 (ms)" "$(value wine_click_latency_scale2_p99_ms)" "<=" 10
  row "wine: delay(300) overshoot, median (ms)" "$(value wine_delay_median_ms)"
  row "wine: delay(300) overshoot, p99 (ms)" "$(value wine_delay_p99_ms)" "<=" 2
  row "wine: close message to the game's end (ms)" "$(value wine_close_ms)" "<=" 1000
fi
