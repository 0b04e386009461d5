#!/usr/bin/env bash
# replay_snaps.sh BUILD [WEB_BUILD]: what a snapshot costs hanoi-replay: a session (a 6-disk autorun,
# a 3-disk game won, the menus between) run with a snapshot every 100 ms and without, the
# difference shared among the snapshots. Prints "replay_snaps_per_cpu_s N" (snapshots a second of
# the tool's CPU) and "replay_snap_ms MS" (wall time per snapshot) per run, and, given the web
# build, "node_replay_snap_ms MS" for its replay tool under node.
set -euo pipefail
build=$(cd "$1" && pwd)
web=${2:+$(cd "$2" && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench/session_script.sh
source "$(dirname "$0")/session_script.sh"
cd "$work"

snaps=360
session_script >plain.script
{ session_script; for ((k = 0; k < snaps; ++k)); do echo "$((50 + 100 * k)) snap s$k.png"; done; } | sort -s -n -k1,1 >snaps.script

# "CPU WALL" seconds of one run of the command with SCRIPT on its input.
cost() {
    local script=$1 start wall
    shift
    start=$(date +%s%N)
    local TIMEFORMAT='%U %S'
    { time "$@" <"$script" >/dev/null 2>&1; } 2>cpu
    wall=$(($(date +%s%N) - start))
    awk -v w="$wall" '{ printf "%.4f %.4f\n", $1 + $2, w / 1e9 }' cpu
}

for _ in 1 2 3; do
    read -r plain_cpu plain_wall < <(cost plain.script "$build/hanoi-replay")
    read -r snaps_cpu snaps_wall < <(cost snaps.script "$build/hanoi-replay")
    awk -v n=$snaps -v a="$plain_cpu" -v b="$snaps_cpu" -v p="$plain_wall" -v s="$snaps_wall" \
        'BEGIN { printf "replay_snaps_per_cpu_s %.1f\nreplay_snap_ms %.2f\n", n / (b - a), 1000 * (s - p) / n }'
    if [ -n "$web" ]; then
        read -r _ plain_wall < <(cost plain.script node "$web/hanoi-replay.js")
        read -r _ snaps_wall < <(cost snaps.script node "$web/hanoi-replay.js")
        awk -v n=$snaps -v p="$plain_wall" -v s="$snaps_wall" 'BEGIN { printf "node_replay_snap_ms %.2f\n", 1000 * (s - p) / n }'
    fi
done
