#!/usr/bin/env bash
# signal_test.sh: the signals that end a session (SIGHUP when the terminal closes or the user logs
# out, SIGTERM, SIGINT) end the game as closing its window does: status 0, the window gone and
# every log line already written kept, at once on every screen, also while it sleeps in a delay
# (the title's 3 s, the victory screen's 3 s) or in its wait for input (the menu). A signal that
# the game inherits ignored (nohup, a script's background job for SIGINT) stays ignored: the game
# plays on. Each case starts the game through env, which sets the signal's inherited handling.
# shellcheck source=tests/support/x11_lib.sh
source "$(dirname "$0")/../support/x11_lib.sh"

start_display

# Sends SIGNAL to the game and checks that it ends within 1 s (a delay or a wait that the signal
# did not wake lasts up to 3 s) with status 0 and the move log holding LOG; prints how long it took.
end_by_signal() {
    local signal=$1 what=$2 log=$3 sent
    sent=$(now_us)
    kill -"$signal" "$game_pid" || fail "could not send SIG$signal"
    wait_game_end 1 "after SIG$signal on the $what"
    ((game_status == 0)) || fail "expected exit status 0 after SIG$signal on the $what, got $game_status"
    expect_log "$log"
    local us=$((game_end - sent))
    printf 'SIG%s on the %s: the game ended %d.%03d ms after the signal, its log complete\n' "$signal" "$what" \
        $((us / 1000)) $((us % 1000))
}

# signals (one game gets each of a list), their inherited handling (default or ignore), the screen
# they are sent on
cases=(
    "HUP default title" "HUP default menu" "HUP default victory"
    "TERM default title" "TERM default menu" "TERM default victory"
    "INT default title" "INT default menu" "INT default victory"
    "HUP,TERM,INT ignore menu"
)
for case in "${cases[@]}"; do
    read -r signal handling screen <<<"$case"
    launcher=(env "--$handling-signal=$signal")
    if [ "$screen" = title ]; then
        start_game "${launcher[@]}"
        find_window
        # The title's yellow text: its 3 s delay has begun.
        wait_for_colour 10 270 1290 200 ffff00 2000 5 "the yellow title"
        end_by_signal "$signal" "title screen" ""
        continue
    fi
    start_at_menu "${launcher[@]}"
    wait_game_idle 10 "the menu"
    if [ "$handling" = ignore ]; then
        for each in ${signal//,/ }; do
            kill -"$each" "$game_pid" || fail "could not send SIG$each"
        done
        # The game plays on: a won game's move is logged, and the window's close ends it.
        win_one_disk_game
        wait_for_colour 50 300 1250 65 ffff00 2000 4 "the yellow victory text after ignored signals $signal"
        close_and_check "victory screen after ignored signals $signal" $'1 2\n'
        echo "$signal inherited ignored stay ignored"
    elif [ "$screen" = menu ]; then
        end_by_signal "$signal" "menu" ""
    else
        win_one_disk_game
        wait_for_colour 50 300 1250 65 ffff00 2000 4 "the yellow victory text"
        end_by_signal "$signal" "victory screen" $'1 2\n'
    fi
done
echo "PASS"
