#!/usr/bin/env bash
# run.sh BUILD SECONDS: builds the replay script reader's libFuzzer target with clang (address and
# undefined-behaviour sanitizers) into BUILD and runs it for SECONDS, starting from the inputs in corpus/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
mkdir -p "$1"
build=$(cd "$1" && pwd)
seconds=${2:-60}

clang++ -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I"$root/src" \
    "$here/script_fuzz.cpp" "$root/src/replay/script.cpp" "$root/src/os/posix/snapshot_file.cpp" -o "$build/script_fuzz"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here"/corpus/* "$work/"
cd "$work"
"$build/script_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$work" 2>&1 |
    grep -E '^(#[0-9]+ +DONE|Done|stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==|SUMMARY)' || true
# A crash leaves its input behind as crash-*, leak-* or timeout-*.
if ls crash-* leak-* timeout-* >/dev/null 2>&1; then
    echo "the fuzzer found a failing input:"
    for f in crash-* leak-* timeout-*; do [ -e "$f" ] && base64 -w0 "$f" && echo; done
    exit 1
fi
