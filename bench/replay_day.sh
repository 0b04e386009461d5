#!/usr/bin/env bash
# replay_day.sh BUILD: what a day of virtual time costs hanoi-replay: the menu waiting for the whole
# day, and the help page and the menu taking turns all day at the most clicks a script may hold
# (500000, one every 172 ms, each drawing a screen). Prints "replay_idle_day_s S" and
# "replay_drawing_day_s S".
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "86400000 end" >idle.script
awk 'BEGIN { for (k = 0; k < 500000; k++) print 8000 + k * 172, "click", (k % 2 == 0 ? "500 560" : "1000 50"); print "86400000 end" }' >drawing.script

# Seconds that one run of SCRIPT takes; it must end at the day's limit (status 3).
seconds() {
    local start status=0
    start=$(date +%s%N)
    "$build/hanoi-replay" <"$1" >/dev/null 2>err || status=$?
    [ "$status" = 3 ] || { echo "replay_day.sh: $1 ended with status $status: $(cat err)" >&2; exit 1; }
    awk -v ns="$(($(date +%s%N) - start))" 'BEGIN { printf "%.1f", ns / 1e9 }'
}

echo "replay_idle_day_s $(seconds idle.script)"
echo "replay_drawing_day_s $(seconds drawing.script)"
