#!/usr/bin/env bash
# proc_stats.sh: a process's CPU use and wake-ups from /proc, for the window benchmarks.

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# CPU use of process $1 over $2 seconds, in percent of one core.
cpu_percent() {
    local before after hz
    hz=$(getconf CLK_TCK)
    before=$(ticks "$1")
    sleep "$2"
    after=$(ticks "$1")
    awk -v t=$((after - before)) -v s="$2" -v hz="$hz" 'BEGIN { printf "%.2f", 100 * t / hz / s }'
}

# Voluntary context switches (the times the process went to sleep) of all its threads.
switches() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'; }

# CPU use of process $1 over $2 seconds, and its wake-ups per second, on one line.
cpu_and_wakeups() {
    local before after
    before=$(switches "$1")
    cpu=$(cpu_percent "$1" "$2")
    after=$(switches "$1")
    echo "$cpu $(awk -v n=$((after - before)) -v s="$2" 'BEGIN { printf "%.1f", n / s }')"
}
