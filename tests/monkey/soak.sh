#!/bin/bash
# soak.sh BUILD: the long monkey run, at least a million scripted events against BUILD's
# hanoi-replay (the sanitizer build), one monkey per core side by side on blocks of seeds beyond
# those of the short run. Prints the events, runs, failures and wall time; failing scripts are
# kept in BUILD/soak-failures. SOAK_EVENTS and JOBS change the total and the parallelism.
set -uo pipefail

build=${1:?usage: soak.sh BUILD}
here=$(cd "$(dirname "$0")" && pwd)
monkey=$build/tests/monkey/monkey
replay=$build/hanoi-replay
if [[ ! -x $monkey || ! -x $replay ]]; then
    echo "soak: $monkey and $replay must be built first (make asan)" >&2
    exit 2
fi
export LSAN_OPTIONS=suppressions=$here/../lsan.supp:print_suppressions=0

target=${SOAK_EVENTS:-1000000}
jobs=${JOBS:-$(nproc)}
events_per_script=100
fail_dir=$build/soak-failures
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir -p "$fail_dir" "$out/runs" "$out/lost"
rm -f "$fail_dir"/monkey-seed-*.script

first=1000000
round=0
events=0
started=$(date +%s.%N)
while ((events < target)); do
    before=$events
    # Scripts end early now and then (a key or a close), so a block is sized for 80 % of its budget.
    remaining=$((target - events))
    block=$(((remaining * 10 / 8 + jobs * events_per_script - 1) / (jobs * events_per_script)))
    for ((j = 0; j < jobs; j++)); do
        "$monkey" --replay "$replay" --first $((first + j * block)) --seeds "$block" \
            --events "$events_per_script" --fail-dir "$fail_dir" >"$out/runs/$round.$j" 2>&1 &
    done
    wait
    for ((j = 0; j < jobs; j++)); do
        if ! grep -q '^monkey: ' "$out/runs/$round.$j"; then
            {
                echo "FAIL the monkey for seeds from $((first + j * block)) ended without its summary:"
                cat "$out/runs/$round.$j"
            } >"$out/lost/$round.$j"
        fi
    done
    events=$(cat "$out"/runs/* | awk '/^monkey: /{ for (i = 1; i <= NF; i++) if ($i == "events") s += $(i + 1) } END { print s + 0 }')
    first=$((first + jobs * block))
    round=$((round + 1))
    ((events > before)) || break
done
wall=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')

# The first failures in full; all of them are counted below and their scripts kept.
cat "$out"/runs/* "$out"/lost/* 2>/dev/null | grep -E '^(FAIL|  script:)' | head -40
summary=$(cat "$out"/runs/* | awk '/^monkey: /{
        for (i = 1; i <= NF; i++) {
            if ($i == "runs") runs += $(i + 1)
            if ($i == "events") ev += $(i + 1)
            if ($i == "failures") fails += $(i + 1)
            if ($i == "time") ms += $(i + 1)
        }
    }
    END { printf "%d %d %d %d", runs, ev, fails, ms }')
read -r runs ev fails game_s <<<"$summary"
fails=$((fails + $(ls "$out/lost" | wc -l)))

# The screens reached, summed over the monkeys: the numbers of their "reached:" lines, in order.
cat "$out"/runs/* | awk '/^reached:/ {
        s = $0; k = 0
        while (match(s, /[0-9]+/)) { sum[++k] += substr(s, RSTART, RLENGTH); s = substr(s, RSTART + RLENGTH) }
        template = $0
    }
    END {
        s = template; k = 0; line = ""
        while (match(s, /[0-9]+/)) { line = line substr(s, 1, RSTART - 1) sum[++k]; s = substr(s, RSTART + RLENGTH) }
        print line s
    }'
printf 'soak: events %d, runs %d, failures %d, wall %.1f s on %d jobs, game time %d s (%.0f x real time)\n' \
    "$ev" "$runs" "$fails" "$wall" "$jobs" "$game_s" "$(awk -v g="$game_s" -v w="$wall" 'BEGIN { print g / w }')"
((fails == 0))
