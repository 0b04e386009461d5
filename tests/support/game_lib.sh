#!/usr/bin/env bash
# game_lib.sh: what the tests of the game in a real window share, whatever the window system: the
# failure report, the wall clock, waiting for the game's state (its wait for input, its end, the
# colours and pictures it shows, its move log), the replay's picture of the menu, and the game's
# common roads (choosing a disk count, winning a one-disk game, closing the window on a screen).
# The caller sets scratch (its scratch folder), game_dir (the game's working folder), game_pid,
# PNG_PROBE, HANOI_REPLAY and WAIT_PROBE, and defines click X Y, count_colour X Y W H RRGGBB
# (setting colour_count), window_differs_from EXPECTED [X Y W H] (setting differing) and
# close_window (setting close_sent).

# shellcheck source=tests/support/wait_until.sh
source "$(dirname "${BASH_SOURCE[0]}")/wait_until.sh"

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$scratch/game.err" ]; then
        echo "the game's standard error:" >&2
        cat "$scratch/game.err" >&2
    fi
    exit 1
}

# The tests' probes, which the environment names: PNG_PROBE reads pictures, WAIT_PROBE tells when
# the game sleeps in its wait for input.
need_probes() {
    [ -x "${PNG_PROBE:-}" ] || fail "PNG_PROBE must name the built png_probe (the tests' PNG reader), got '${PNG_PROBE:-}'"
    [ -x "${WAIT_PROBE:-}" ] || fail "WAIT_PROBE must name the built wait_probe, got '${WAIT_PROBE:-}'"
}

need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
    done
}

# Waits until the X server PID (started with -displayfd 3 >FILE, its errors in $scratch/xvfb.err)
# has written its display number to FILE; sets display to ":NUMBER".
wait_for_display() {
    local file=$1 pid=$2
    display_written() { grep -q '^[0-9]' "$file" 2>/dev/null || ! kill -0 "$pid" 2>/dev/null; }
    if wait_until 10 display_written && grep -q '^[0-9]' "$file"; then
        display=":$(head -1 "$file")"
        return 0
    fi
    cat "$scratch/xvfb.err" >&2
    fail "Xvfb did not start"
}

# Waits up to 10 s until window_shown (the caller's) says that the game's window is up; fails
# saying there is no WHAT when the game ends first or the time runs out.
wait_for_window() {
    window_up() { window_shown || { kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"; false; }; }
    wait_until 10 window_up || fail "no $1 within 10 s"
}


# Writes the menu as hanoi-replay draws it to FILE (a full path): the 1300 x 700 picture the window
# scales. The replay runs in a folder of its own, away from the game's move log.
menu_snapshot() {
    [ -x "${HANOI_REPLAY:-}" ] || fail "HANOI_REPLAY must name the built replay tool, got '${HANOI_REPLAY:-}'"
    mkdir -p "$scratch/replay"
    printf '7500 snap %s\n7600 key q\n' "$1" | (cd "$scratch/replay" && "$HANOI_REPLAY" >/dev/null) ||
        fail "hanoi-replay could not take the menu's snapshot"
}

# Waits up to LIMIT seconds until the rectangle holds at least MIN pixels of the colour (count in
# colour_count); fails naming WHAT if it never does.
wait_for_colour() {
    local x=$1 y=$2 w=$3 h=$4 rgb=$5 min=$6 limit=$7 what=$8
    colour_shown() {
        count_colour "$x" "$y" "$w" "$h" "$rgb"
        ((colour_count >= min)) || game_runs_for "$what"
    }
    wait_until "$limit" colour_shown ||
        fail "expected $what: at least $min pixels of #$rgb in ${w}x${h}+${x}+${y} within $limit s, saw $colour_count"
}

# False while the game runs; fails naming WHAT once it has ended: a wait_until condition's "not yet".
game_runs_for() {
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $1"
    false
}

# Waits up to LIMIT seconds until the window (or its part X Y W H) shows EXPECTED exactly; fails
# naming WHAT.
wait_for_picture() {
    local expected=$1 limit=$2 what=$3
    shift 3
    picture_shown() {
        window_differs_from "$expected" "$@"
        ((differing == 0)) || game_runs_for "$what"
    }
    wait_until "$limit" picture_shown "$@" || fail "expected the window to show $what exactly, $differing pixels differ"
}

# shellcheck source=tests/support/wait_probe.sh
source "$(dirname "${BASH_SOURCE[0]}")/wait_probe.sh"

# Whether the game's main thread sleeps in its wait for input (probe_call's statuses: 0 asleep
# there, 1 not, 2 the game has ended, 3 its system call cannot be read). A thread woken by an event
# is running, not asleep, until it sleeps again. Called from the shell that started the game.
game_in_input_wait() { probe_call "$game_pid"; }

# Waits up to LIMIT seconds until the game sleeps in its wait for input. It has then read every
# event sent to it before the call (the server delivers them before it answers the sender, and
# the game sleeps only with nothing pending) and, unless it sleeps in a delay, acted on each. This
# orders input by the game's own progress where the screen shows none (a selected disk looks like
# any other). Fails naming WHAT if the game ends first.
wait_game_idle() {
    local limit=$1 what=$2
    local deadline=$(($(now_us) + limit * 1000000)) waiting
    while :; do
        game_in_input_wait
        waiting=$?
        ((waiting == 0)) && return 0
        ((waiting == 2)) && fail "the game ended while it was to take $what"
        ((waiting == 3)) && fail "cannot read the game's system call in /proc/$game_pid/task/$game_pid/syscall (it needs the right to trace the game, this shell's child)"
        (($(now_us) < deadline)) || fail "expected the game to take $what and wait for input within $limit s"
        sleep 0.01
    done
}

# Two clicks that reach the game between the same two polls count as one, at the second one's
# position: waits until the game has taken the first. (Not within a delay: clicks made during one
# all wait for its end.)
pause_between_clicks() { wait_game_idle 10 "the first of two clicks"; }

# The board is shown at the start of its 200 ms pause, whose clicks would all be taken at its end:
# waits until it is over (on the wall clock, at most 200 ms after the board was seen) and the game
# waits for clicks.
wait_board_ready() {
    sleep 0.2
    wait_game_idle 10 "the end of the board's pause"
}

# Waits up to LIMIT seconds for the game to end; sets game_status, and game_end to the moment its
# end was seen (within 5 ms). Fails naming WHAT if it runs on.
wait_game_end() {
    local limit=$1 what=$2
    local deadline=$(($(now_us) + limit * 1000000))
    while kill -0 "$game_pid" 2>/dev/null; do
        (($(now_us) < deadline)) || fail "expected the game to end $what within $limit s; it is still running"
        sleep 0.005
    done
    game_end=$(now_us)
    wait "$game_pid"
    game_status=$?
    game_pid=""
}

# The move log must hold exactly EXPECTED (lines joined by newlines, each line ended).
expect_log() {
    local expected=$1
    [ -f "$game_dir/test.out" ] || fail "expected test.out in the working directory; there is none"
    local actual
    actual=$(cat "$game_dir/test.out"; echo x)
    actual=${actual%x}
    [ "$actual" = "$expected" ] || fail "expected test.out to hold '$(printf %q "$expected")', it holds '$(printf %q "$actual")'"
}

# Waits up to LIMIT seconds until the move log holds exactly EXPECTED.
wait_for_log() {
    local expected=$1 limit=$2
    log_holds() {
        local actual
        actual=$(cat "$game_dir/test.out" 2>/dev/null; echo x)
        [ "${actual%x}" = "$expected" ]
    }
    wait_until "$limit" log_holds || expect_log "$expected"
}

# From the menu, a click on entry ">> AUTORUN" (at y 300) or ">> PLAY" (at y 420), then on the
# disk-count chooser a click on the digit COUNT; waits for the chooser's LIGHTGRAY digits first.
choose_disks() {
    local entry_y=$1 count=$2
    click 400 "$entry_y"
    wait_for_colour 200 150 100 100 d3d3d3 200 5 "the disk-count chooser's digits"
    local col=$(((count - 1) % 3)) row=$(((count - 1) / 3))
    click $((250 + 400 * col)) $((200 + 300 * row))
}

# From the menu, ">> PLAY" with one disk; the disk (LIGHTCYAN) is clicked on tower 1, then the peg
# area of tower 2: the move that wins.
win_one_disk_game() {
    choose_disks 420 1
    wait_for_colour 100 500 300 50 e0ffff 10000 5 "the disk on tower 1"
    wait_board_ready
    click 250 525
    pause_between_clicks
    click 650 400
}

# Closes the window while the screen named WHAT is up and checks that the game ends within 2 s
# with status 0 and the move log holding LOG; prints how long the end took after the message.
close_and_check() {
    local what=$1 log=$2
    close_window
    wait_game_end 2 "after its window was closed on the $what"
    ((game_status == 0)) || fail "expected exit status 0 after closing the window on the $what, got $game_status"
    local us=$((game_end - close_sent))
    printf 'closed on the %s: the game ended %d.%03d ms after the close was asked for\n' "$what" $((us / 1000)) $((us % 1000))
    expect_log "$log"
}
