#!/usr/bin/env bash
# failed_start_test.sh: a start that cannot run the game leaves the last game's log as it was, byte
# for byte, or absent: without a display the game says so in one line on standard error (naming the
# variables that are missing) and exits with status 1, without hanging, whatever its arguments (it
# reads none). A start whose window opens empties the log.
# shellcheck source=tests/support/x11_lib.sh
source "$(dirname "$0")/../support/x11_lib.sh"

cd "$scratch" || fail "cannot enter $scratch"
start_display

# The earlier log ("-" for none) | the arguments.
cases=(
    "1 3|"
    "-|"
    "1 3|--help"
    "1 3|x --version"
)
for case in "${cases[@]}"; do
    IFS='|' read -r log args <<<"$case"
    read -ra args <<<"$args"
    what="no display, earlier log '$log', arguments '${args[*]}'"
    rm -f test.out
    [ "$log" = - ] || printf '%s\n' "$log" >test.out
    before=$(od -c test.out 2>/dev/null)
    got=0
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$HANOI" "${args[@]}" >game.out 2>game.err || got=$?
    ((got != 124)) || fail "$what: expected the game to end at once; it still ran after 10 s"
    ((got == 1)) || fail "$what: expected exit status 1, got $got"
    [ -s game.out ] && fail "$what: expected nothing on stdout, got: $(cat game.out)"
    (($(wc -l <game.err) == 1)) || fail "$what: expected one line on stderr, got: $(cat game.err)"
    grep -q '^hanoi: cannot open the game window: .*DISPLAY.*WAYLAND_DISPLAY' game.err ||
        fail "$what: expected the message to name DISPLAY and WAYLAND_DISPLAY, got: $(cat game.err)"
    if [ "$log" = - ]; then
        [ -e test.out ] && fail "$what: the start made a test.out"
    else
        [ "$(od -c test.out 2>/dev/null)" = "$before" ] || fail "$what: the earlier test.out changed: $(od -c test.out)"
    fi
    echo "$what: status 1, $(cat game.err), the log as it was"
done

# The window open: the earlier log is emptied (the game then waits on its title screen).
printf '1 3\n' >test.out
start_game
find_window
wait_for_log "" 10
close_window
wait_game_end 5 "after its window was closed on the title screen"
((game_status == 0)) || fail "expected exit status 0 after closing the window, got $game_status"
echo "with its window open the game emptied the earlier log"
echo "PASS"
