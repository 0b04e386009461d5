#!/usr/bin/env bash
# replay_speed.sh BUILD: how much faster than real time hanoi-replay runs a session of a complete
# 6-disk autorun and a 3-disk game won in 7 moves. Prints "replay_speedup X" per run.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

{
    echo "7200 click 400 300"   # >> AUTORUN
    echo "8000 click 1050 500"  # 6 disks: 63 moves of 300 ms
    echo "29000 click 400 420"  # >> PLAY
    echo "30000 click 1050 200" # 3 disks
    # The 7 moves from tower 1 to tower 2; a top disk on a tower of k disks is clicked at y 575 - 50k.
    t=31000
    declare -A count=([1]=3 [2]=0 [3]=0)
    x=([1]=250 [2]=650 [3]=1050)
    for move in "1 2" "1 3" "2 3" "1 2" "3 1" "3 2" "1 2"; do
        read -r from to <<<"$move"
        echo "$t click ${x[$from]} $((575 - 50 * count[$from]))"
        echo "$((t + 100)) click ${x[$to]} 400"
        count[$from]=$((count[$from] - 1))
        count[$to]=$((count[$to] + 1))
        t=$((t + 200))
    done
    echo "$((t + 4000)) key q"
} >script

for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$build/hanoi-replay" <script >trace
    wall_ns=$(($(date +%s%N) - start))
    virtual_ms=$(tail -n 1 trace | cut -d' ' -f1)
    awk -v v="$virtual_ms" -v w="$wall_ns" 'BEGIN { printf "replay_speedup %.0f\n", v / (w / 1e6) }'
done
