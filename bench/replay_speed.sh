#!/usr/bin/env bash
# replay_speed.sh BUILD: how much faster than real time hanoi-replay runs a session of a complete
# 6-disk autorun and a 3-disk game won in 7 moves. Prints "replay_speedup X" per run.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench/session_script.sh
source "$(dirname "$0")/session_script.sh"
cd "$work"

session_script >script

for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$build/hanoi-replay" <script >trace
    wall_ns=$(($(date +%s%N) - start))
    virtual_ms=$(tail -n 1 trace | cut -d' ' -f1)
    awk -v v="$virtual_ms" -v w="$wall_ns" 'BEGIN { printf "replay_speedup %.0f\n", v / (w / 1e6) }'
done
