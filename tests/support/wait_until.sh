#!/usr/bin/env bash
# wait_until.sh: the one way the shell tests wait for a state: a condition tried again and again
# until it holds or its time is up, on the wall clock (a loaded machine tries less often, never for
# less time).

# Microseconds on the wall clock, without a fork.
now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# wait_until SECONDS COMMAND [ARG...]: runs COMMAND in this shell (it may set variables, or fail
# the test itself) every 0.1 s until it succeeds; status 1 when SECONDS have passed first.
wait_until() {
    local deadline=$(($(now_us) + $1 * 1000000))
    shift
    until "$@"; do
        (($(now_us) < deadline)) || return 1
        sleep 0.1
    done
}
