#!/usr/bin/env bash
# desktop_entry_test.sh: the game started from the desktop entry as a desktop starts it (GLib's
# gio launch of the build tree's entry, whose Exec names the source tree's launcher
# data/hanoi-start, with the built game as the hanoi on PATH), on a private Xvfb screen, from a
# working directory of its own. It runs in $XDG_STATE_HOME/hanoi, made with any missing parent, or in
# ~/.local/state/hanoi when XDG_STATE_HOME is unset or relative; it writes test.out there and
# nothing in the working directory. Where that folder cannot be made, or would be made at the root
# of the file system, the game does not start at all: the reason goes to standard error and, where
# notify-send is installed, to a notification (a stand-in here records it). Each case that starts
# the game closes its window on the title screen.
# shellcheck source=SCRIPTDIR/../support/x11_lib.sh
source "$(dirname "$0")/../support/x11_lib.sh"
need_tools gio
[ -f "${DESKTOP_ENTRY:-}" ] || fail "DESKTOP_ENTRY must name the build tree's hanoi.desktop (tests/package/CMakeLists.txt sets it)"
entry=$DESKTOP_ENTRY
# The folder as the entry names it in its messages, symbolic links resolved.
real=$(realpath "$scratch")
missing_at_root=/hanoi-desktop-test-$$

# A notify-send that records its arguments, one a line; and a PATH of the entry's tools without it.
mkdir -p "$scratch/bin" "$scratch/bare" "$scratch/cwd"
ln -s "$HANOI" "$scratch/bin/hanoi"
cat >"$scratch/bin/notify-send" <<NOTIFY
#!/bin/sh
printf '%s\n' "\$@" >"$scratch/notified.part" && mv "$scratch/notified.part" "$scratch/notified"
NOTIFY
chmod +x "$scratch/bin/notify-send"
for tool in sh realpath mkdir; do ln -s "$(command -v "$tool")" "$scratch/bare/$tool"; done
ln -s "$HANOI" "$scratch/bare/hanoi"
start_display

# Whether process PID has ended: gone, or a zombie that nobody has reaped yet (gio does not wait).
ended() { [ ! -e "/proc/$1" ] || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]; }

# Waits up to 20 s for FILE to hold text; fails naming WHAT.
await_file() { wait_until 20 test -s "$1" || fail "no $2 within 20 s of gio launch"; }

# Whether the game's window is up now.
window_up() { xdotool search --onlyvisible --name '^Windows BGI$' >/dev/null 2>&1; }

# name | XDG_STATE_HOME ("-" unset) | HOME ("-" unset) | the folder the game must run in, or "-" for
# none | the reason it gives instead. "@" stands for the scratch folder. The case's name also says
# what is put in place first.
cases=(
    "fresh|@/fresh/state|@/home|@/fresh/state/hanoi|"
    "unset|-|@/home|@/home/.local/state/hanoi|"
    "relative|relative/state|@/home|@/home/.local/state/hanoi|"
    "state-a-file|@/afile|@/home|-|cannot make the folder @/afile/hanoi for the move log test.out: Not a directory"
    "game-folder-a-file|@/fresh/state|@/home|-|cannot make the folder @/fresh/state/hanoi for the move log test.out: File exists"
    "home-missing|-|@/gone|-|no place for the move log test.out: the home folder @/gone is missing"
    "home-local-a-file|-|@/home|-|cannot make the folder @/home/.local/state/hanoi for the move log test.out: Not a directory"
    "home-read-only|-|@/home|-|cannot make the folder @/home/.local/state/hanoi for the move log test.out: Permission denied"
    "home-unset|-|-|-|no place for the move log test.out: HOME is not set"
    "home-relative|-|home|-|no place for the move log test.out: HOME is not a full path"
    "home-root|-|/|-|no place for the move log test.out: HOME is the root folder"
    "state-root|/|@/home|-|no place for the move log test.out: XDG_STATE_HOME is the root folder"
    "state-new-at-root|$missing_at_root/state|@/home|-|no place for the move log test.out: it would make the folder $missing_at_root at the root"
    "without-notify-send|@/afile|@/home|-|cannot make the folder @/afile/hanoi for the move log test.out: Not a directory"
)
for case in "${cases[@]}"; do
    IFS='|' read -r name state home expected reason <<<"$case"
    state=${state//@/$real} home=${home//@/$real} expected=${expected//@/$real} reason=${reason//@/$real}
    chmod -R u+w "$scratch/home" 2>/dev/null
    rm -rf "$scratch/fresh" "$scratch/home" "$scratch/afile" "$scratch/notified" "$scratch/launch.err"
    mkdir "$scratch/home"
    touch "$scratch/afile"
    case $name in
    game-folder-a-file) mkdir -p "$scratch/fresh/state" && touch "$scratch/fresh/state/hanoi" ;;
    home-local-a-file) touch "$scratch/home/.local" ;;
    home-read-only)
        chmod 555 "$scratch/home"
        if touch "$scratch/home/probe" 2>/dev/null; then
            rm -f "$scratch/home/probe"
            echo "$name: skipped, this user writes into a read-only folder (root)"
            continue
        fi
        ;;
    esac
    path=$scratch/bin:$PATH
    [ "$name" = without-notify-send ] && path=$scratch/bare
    settings=(PATH="$path")
    [ "$state" = - ] && settings=(-u XDG_STATE_HOME "${settings[@]}") || settings+=(XDG_STATE_HOME="$state")
    [ "$home" = - ] && settings=(-u HOME "${settings[@]}") || settings+=(HOME="$home")
    (cd "$scratch/cwd" && env "${settings[@]}" "$(command -v gio)" launch "$entry" 2>"$scratch/launch.err") ||
        fail "$name: gio launch $entry failed: $(cat "$scratch/launch.err")"

    if [ "$expected" = - ]; then
        # The reason is told before the shell ends; the notification last of all.
        if [ "$name" = without-notify-send ]; then
            await_file "$scratch/launch.err" "message on standard error ($name)"
        else
            await_file "$scratch/notified" "notification ($name)"
            notified=$(cat "$scratch/notified")
            [ "$notified" = "$(printf -- '-i\nhanoi\nTurnurile din Hanoi did not start\n%s' "$reason")" ] ||
                fail "$name: expected the notification to give '$reason', it had: $notified"
        fi
        [ "$(cat "$scratch/launch.err")" = "hanoi: not started: $reason" ] ||
            fail "$name: expected 'hanoi: not started: $reason' on standard error, got: $(cat "$scratch/launch.err")"
        window_up && fail "$name: the game started"
        [ -e "$missing_at_root" ] && { rm -rf "$missing_at_root"; fail "$name: a folder was made at the root"; }
        found=$(find "$scratch" -name test.out)
        [ -z "$found" ] || fail "$name: the game wrote a log: $found"
        [ -z "$(ls -A "$scratch/cwd")" ] || fail "$name: something was written in the working directory: $(ls -A "$scratch/cwd")"
        echo "$name: not started; it said: $reason"
        continue
    fi

    game_window() { wid=$(xdotool search --onlyvisible --name '^Windows BGI$' 2>/dev/null | head -1) && [ -n "$wid" ]; }
    wait_until 20 game_window || fail "no game window within 20 s of gio launch ($name)"
    pid=$(xdotool getwindowpid "$wid") || fail "the game's window names no process"
    cwd=$(readlink "/proc/$pid/cwd")
    close_window
    wait_until 20 ended "$pid" || { kill -KILL "$pid"; fail "the game did not end within 20 s of its window's close"; }

    [ "$cwd" = "$expected" ] || fail "$name: expected the game to run in $expected, it ran in $cwd"
    [ -f "$expected/test.out" ] || fail "$name: expected test.out in $expected; it holds: $(ls -A "$expected")"
    [ -z "$(ls -A "$scratch/cwd")" ] || fail "$name: expected nothing written in the working directory, it holds: $(ls -A "$scratch/cwd")"
    [ -e "$scratch/notified" ] && fail "$name: a notification was sent: $(cat "$scratch/notified")"
    echo "$name: the game ran in $cwd and wrote test.out there"
done
echo "PASS"
