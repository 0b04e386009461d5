#!/usr/bin/env bash
# desktop_entry_test.sh: the game started from data/hanoi.desktop as a desktop starts it (GLib's
# gio launch, with the built game as the hanoi on PATH), on a private Xvfb screen, from a working
# directory of its own. It runs in $XDG_STATE_HOME/hanoi, made with any missing parent, or in
# ~/.local/state/hanoi when XDG_STATE_HOME is unset or relative; it writes test.out there and
# nothing in the working directory. Each case closes the window on the title screen.
# shellcheck source=SCRIPTDIR/../support/x11_lib.sh
source "$(dirname "$0")/../support/x11_lib.sh"
need_tools gio
entry=$(cd "$(dirname "$0")/../../data" && pwd)/hanoi.desktop

mkdir -p "$scratch/bin" "$scratch/cwd"
ln -s "$HANOI" "$scratch/bin/hanoi"
start_display

# Whether process PID has ended: gone, or a zombie that nobody has reaped yet (gio does not wait).
ended() { [ ! -e "/proc/$1" ] || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]; }

# XDG_STATE_HOME ("-" for unset), the folder the game must run in
cases=(
    "$scratch/fresh/state $scratch/fresh/state/hanoi"
    "- $scratch/home/.local/state/hanoi"
    "relative/state $scratch/home/.local/state/hanoi"
)
for case in "${cases[@]}"; do
    read -r state expected <<<"$case"
    rm -rf "$scratch/fresh" "$scratch/home"
    mkdir "$scratch/home"
    settings=(HOME="$scratch/home" PATH="$scratch/bin:$PATH")
    [ "$state" = - ] && settings=(-u XDG_STATE_HOME "${settings[@]}") || settings+=(XDG_STATE_HOME="$state")
    (cd "$scratch/cwd" && env "${settings[@]}" gio launch "$entry") || fail "gio launch $entry failed (XDG_STATE_HOME $state)"

    deadline=$(($(now_us) + 20 * 1000000))
    until wid=$(xdotool search --onlyvisible --name '^Windows BGI$' 2>/dev/null | head -1) && [ -n "$wid" ]; do
        (($(now_us) < deadline)) || fail "no game window within 20 s of gio launch (XDG_STATE_HOME $state)"
        sleep 0.1
    done
    pid=$(xdotool getwindowpid "$wid") || fail "the game's window names no process"
    cwd=$(readlink "/proc/$pid/cwd")
    close_window
    deadline=$(($(now_us) + 20 * 1000000))
    until ended "$pid"; do
        (($(now_us) < deadline)) || { kill -KILL "$pid"; fail "the game did not end within 20 s of its window's close"; }
        sleep 0.05
    done

    [ "$cwd" = "$expected" ] || fail "with XDG_STATE_HOME $state, expected the game to run in $expected, it ran in $cwd"
    [ -f "$expected/test.out" ] || fail "with XDG_STATE_HOME $state, expected test.out in $expected; it holds: $(ls -A "$expected")"
    [ -z "$(ls -A "$scratch/cwd")" ] || fail "expected nothing written in the working directory, it holds: $(ls -A "$scratch/cwd")"
    echo "XDG_STATE_HOME $state: the game ran in $cwd and wrote test.out there"
done
echo "PASS"
