#!/usr/bin/env bash
# wait_probe.sh: the system call a thread of this shell's own child sleeps in, as wait_probe reads
# it. The shell reads the thread's /proc files itself, with its builtins (no fork): where the kernel
# lets a process inspect only its own descendants (Yama's ptrace scope 1), the child is this
# shell's descendant, not wait_probe's, a sibling. The caller sets WAIT_PROBE.

# probe_call [sleep] PID: wait_probe's statuses for the main thread of process PID: 0 asleep in a
# poll with a time-out (with "sleep", in a sleep), 1 not, 2 the process has ended or is a zombie,
# 3 its system call cannot be read (this shell may not inspect it).
probe_call() {
    local kind=() pid line state="" call=()
    [ "$1" = sleep ] && kind=(sleep) && shift
    pid=$1
    while read -r line; do
        if [[ $line == State:* ]]; then
            read -r state _ <<<"${line#State:}"
            break
        fi
    done 2>/dev/null <"/proc/$pid/task/$pid/status"
    [ -n "$state" ] && [ "$state" != Z ] || return 2
    read -ra call 2>/dev/null <"/proc/$pid/task/$pid/syscall" && [ ${#call[@]} -gt 0 ] || return 3
    "$WAIT_PROBE" "${kind[@]}" "${call[@]}"
}
