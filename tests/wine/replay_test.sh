#!/usr/bin/env bash
# replay_test.sh: hanoi-replay.exe under wine against the Linux hanoi-replay, script by script:
# the scripts of tests/wine/scripts (every screen, both modes, closes, the three error statuses,
# a script with CRLF line ends), the README's picture session, the fuzz corpus and random monkey
# scripts. Each pair of runs must agree on the exit status, the trace and standard error byte for
# byte, the snapshots pixel for pixel, and the move log line for line, the Windows one with CRLF.
set -u -o pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/wine_lib.sh"
source_dir=$(cd "$here/../.." && pwd)

for tool in "${HANOI_REPLAY:-}" "${HANOI_REPLAY_EXE:-}" "${MONKEY:-}"; do
    [ -f "$tool" ] || { echo "FAIL: HANOI_REPLAY, HANOI_REPLAY_EXE and MONKEY must name the tools, got '$tool'" >&2; exit 1; }
done
command -v convert >/dev/null || { echo "FAIL: ImageMagick's convert is not installed" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'stop_wineserver; rm -rf "$scratch"' EXIT
# One wine server for all the runs, kept between them, so that each run starts in a moment.
wineserver -p

failures=0
fail() {
    echo "FAIL: $1: $2" >&2
    failures=$((failures + 1))
}

# Runs BINARY (through wine when the second argument is "wine") on SCRIPT in directory DIR.
run() {
    local dir=$1 how=$2 binary=$3 script=$4
    mkdir -p "$dir"
    (
        cd "$dir" || exit 125
        if [ "$how" = wine ]; then
            exec timeout -k 5 120 wine "$binary" <"$script" >trace 2>err
        else
            exec timeout -k 5 120 "$binary" <"$script" >trace 2>err
        fi
    )
    echo $? >"$dir/status"
}

pixels() { convert "$1" -depth 8 rgb:- | md5sum; }

compare_runs() {
    local name=$1 linux=$2 windows=$3
    cmp -s "$linux/status" "$windows/status" ||
        fail "$name" "exit status $(cat "$windows/status") under wine, $(cat "$linux/status") on Linux"
    cmp -s "$linux/trace" "$windows/trace" ||
        fail "$name" "traces differ: $(diff "$linux/trace" "$windows/trace" | head -5 | tr '\n' '|')"
    cmp -s "$linux/err" "$windows/err" ||
        fail "$name" "standard error differs: '$(cat "$windows/err")' under wine, '$(cat "$linux/err")' on Linux"
    if [ -f "$linux/test.out" ]; then
        if [ ! -f "$windows/test.out" ]; then
            fail "$name" "no test.out under wine"
        elif ! cmp -s <(sed 's/$/\r/' "$linux/test.out") "$windows/test.out"; then
            fail "$name" "move logs differ: $(od -c "$windows/test.out" | head -3 | tr '\n' '|') under wine"
        fi
    elif [ -f "$windows/test.out" ]; then
        fail "$name" "a test.out under wine, none on Linux"
    fi
    local snap
    for snap in "$linux"/*.png; do
        [ -e "$snap" ] || continue
        snap=$(basename "$snap")
        if [ ! -f "$windows/$snap" ]; then
            fail "$name" "snapshot $snap missing under wine"
        elif [ "$(pixels "$linux/$snap")" != "$(pixels "$windows/$snap")" ]; then
            fail "$name" "snapshot $snap differs in its pixels"
        fi
    done
    for snap in "$windows"/*.png; do
        [ -e "$snap" ] && [ ! -f "$linux/$(basename "$snap")" ] && fail "$name" "snapshot $(basename "$snap") only under wine"
    done
}

scripts=("$here"/scripts/*.script "$source_dir/docs/screens.script" "$source_dir"/tests/fuzz/corpus/*)
mkdir -p "$scratch/monkey"
for seed in $(seq 1 100); do
    "$MONKEY" --print-script "$seed" --events 100 >"$scratch/monkey/seed$seed.script" ||
        { echo "FAIL: monkey could not print the script of seed $seed" >&2; exit 1; }
    scripts+=("$scratch/monkey/seed$seed.script")
done

count=0
statuses=""
for script in "${scripts[@]}"; do
    count=$((count + 1))
    name="${script#"$source_dir"/}"
    run "$scratch/$count/linux" linux "$HANOI_REPLAY" "$script"
    run "$scratch/$count/windows" wine "$HANOI_REPLAY_EXE" "$script"
    # Status 1 with no output at all is wine failing to start the program (seen on a loaded
    # machine), which the replay tool never does: such a run is made again, at most twice.
    for retry in 1 2; do
        [ "$(cat "$scratch/$count/windows/status")" = 1 ] && [ ! -s "$scratch/$count/windows/trace" ] &&
            [ ! -s "$scratch/$count/windows/err" ] || break
        echo "note: wine did not start hanoi-replay.exe for $name; again ($retry)"
        rm -rf "${scratch:?}/$count/windows"
        run "$scratch/$count/windows" wine "$HANOI_REPLAY_EXE" "$script"
    done
    compare_runs "$name" "$scratch/$count/linux" "$scratch/$count/windows"
    statuses+=" $(cat "$scratch/$count/linux/status")"
    rm -rf "${scratch:?}/$count"
done

# The scripts must reach every ending: a normal end, a malformed script, the time limit and a
# snapshot never reached.
for status in 0 2 3 4; do
    [[ " $statuses " == *" $status "* ]] || fail "the scripts" "none ended with status $status"
done
((failures == 0)) || { echo "FAIL: $failures differences over $count scripts" >&2; exit 1; }
echo "PASS: $count scripts, identical under wine"
