#!/usr/bin/env bash
# wayland_session.sh: a private Wayland session for the Wayland window tests and benchmarks: sway on
# its headless backend with outputs of given sizes and scales, a virtual pointer and a keyboard on
# its seat. sway refuses to run as root, so run as root, sway and every Wayland client (the game
# too) run as the unprivileged user nobody; otherwise as the caller. The caller sources this file,
# sets session_dir to a directory of its own and calls start_session; stop_session ends what it
# started.

session_pids=()
session_user=()
session_env=()

# Runs a command as the session's user, in the session's environment (no other variables).
as_session_user() { "${session_user[@]}" env -i "${session_env[@]}" "$@"; }

# Starts it so in the background; spawned is its process id.
spawn_as_session_user() {
    exec_as_session_user "$@" &
    spawned=$!
}
exec_as_session_user() { exec "${session_user[@]}" env -i "${session_env[@]}" "$@"; }

# A directory (made if need be) that the session's user owns.
user_dir() {
    mkdir -p "$1" && chmod "${2:-755}" "$1" || return 1
    if [ "$(id -u)" -eq 0 ]; then chown nobody: "$1" || return 1; fi
}

# start_session OUTPUT... where OUTPUT is WIDTHxHEIGHT@SCALE (a scale may be fractional): the
# outputs HEADLESS-1, HEADLESS-2, ... side by side, each its own size in pixels. New windows of the
# game float at their own size without a frame of sway's. Sets WAYLAND_DISPLAY and SWAYSOCK in
# session_env; returns 1 with a reason on standard error where the session does not come up.
start_session() {
    if [ "$(id -u)" -eq 0 ]; then
        session_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
    fi
    local run=$session_dir/run home=$session_dir/home
    user_dir "$session_dir" && user_dir "$run" 700 && user_dir "$home" || return 1
    local config=$session_dir/sway.config x=0 n=1 output
    {
        echo "xwayland disable"
        for output in "$@"; do
            local size=${output%@*} scale=${output#*@}
            echo "output HEADLESS-$n resolution $size position $x 0 scale $scale"
            x=$(awk -v w="${size%x*}" -v s="$scale" -v x="$x" 'BEGIN { printf "%d", x + w / s }')
            n=$((n + 1))
        done
        echo 'for_window [app_id="hanoi"] floating enable, border none'
    } >"$config"
    chmod 644 "$config"
    session_env=(PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$run" XDG_CACHE_HOME="$home/.cache")
    spawn_as_session_user WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=$# WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$config" >"$session_dir/sway.log" 2>&1
    session_pids+=("$spawned")
    local socket="" display=""
    sway_up() {
        socket=$(compgen -G "$run/sway-ipc.*.sock" | head -1) || true
        display=$(compgen -G "$run/wayland-[0-9]*" | grep -v '\.lock$' | head -1) || true
        [ -n "$socket" ] && [ -n "$display" ] && as_session_user SWAYSOCK="$socket" swaymsg -t get_version >/dev/null 2>&1
    }
    sway_up_or_ended() { sway_up || ! kill -0 "${session_pids[0]}" 2>/dev/null; }
    if ! wait_until 10 sway_up_or_ended || [ -z "$socket" ] || [ -z "$display" ]; then
        cat "$session_dir/sway.log" >&2
        echo "sway did not start" >&2
        return 1
    fi
    session_env+=(WAYLAND_DISPLAY="${display##*/}" SWAYSOCK="$socket")

    # The headless backend has no input devices; wayvnc, left without a client, gives the seat a
    # pointer (and a keyboard) of its own.
    spawn_as_session_user wayvnc -u "$run/vnc.sock" >"$session_dir/wayvnc.log" 2>&1
    session_pids+=("$spawned")
    seat_with_pointer() { seat_capabilities; ((capabilities & 1)); }
    wait_until 10 seat_with_pointer || {
        cat "$session_dir/wayvnc.log" >&2
        echo "wayvnc gave the seat no pointer" >&2
        return 1
    }

    # sway sends a new client the keymap of the keyboard that typed last, and none before any has
    # typed; SDL then reads the modifiers of a keyboard without a keymap and crashes. A keyboard
    # that types a Shift and then rests keeps one in place for the whole session.
    spawn_as_session_user wtype -k Shift_L -s 2000000
    session_pids+=("$spawned")
    local resting=$spawned
    resting_or_ended() { in_sleep "$resting" || ! kill -0 "$resting" 2>/dev/null; }
    wait_until 10 resting_or_ended && in_sleep "$resting" && return 0
    echo "the resting keyboard (wtype) did not type its Shift" >&2
    return 1
}

# Sets capabilities to the seat's: 1 a pointer, 2 a keyboard.
seat_capabilities() {
    capabilities=$(as_session_user swaymsg -t get_seats 2>/dev/null | awk -F'[:,]' '/"capabilities"/ { print $2 + 0; exit }') || true
    capabilities=${capabilities:-0}
}

# shellcheck source=tests/support/wait_probe.sh
source "$(dirname "${BASH_SOURCE[0]}")/wait_probe.sh"
# shellcheck source=tests/support/wait_until.sh
source "$(dirname "${BASH_SOURCE[0]}")/wait_until.sh"

# Whether process PID, a child of this shell, sleeps in nanosleep or clock_nanosleep.
in_sleep() { probe_call sleep "$1"; }

# A round trip to sway: input it sent to clients before has left for their sockets by the time it
# answers (it flushes clients before it waits for more requests).
sync_session() { as_session_user swaymsg -t get_version >/dev/null; }

# Sets window (shell app_id output x y width height title: the picture's place in sway's layout)
# from sway's tree; empty where the game has no window.
read_window() {
    window=$(as_session_user swaymsg -t get_tree 2>/dev/null | python3 -c '
import json, sys

def walk(node, output):
    if node.get("type") == "output":
        output = node["name"]
    if "shell" in node and (node.get("app_id") == "hanoi" or node.get("name") == "Windows BGI"):
        r, w = node["rect"], node["window_rect"]
        print(node.get("shell"), node.get("app_id"), output, r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"], node.get("name"))
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child, output)

walk(json.load(sys.stdin), None)
')
    read -r win_shell win_app_id win_output win_x win_y win_width win_height win_title <<<"$window"
}

stop_session() {
    local pid
    for pid in "${session_pids[@]}"; do
        { kill "$pid" && wait "$pid"; } 2>/dev/null || true
    done
    session_pids=()
}
