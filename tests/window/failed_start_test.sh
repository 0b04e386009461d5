#!/usr/bin/env bash
# failed_start_test.sh: a start that runs no game leaves the last game's log as it was, byte for
# byte, or absent: without a display the game says so in one line on standard error and exits with
# status 1, without hanging; --help prints the usage (status 0); any other argument is refused with
# the usage on standard error (status 2). A start whose window opens empties the log.
# shellcheck source=tests/window/lib.sh
source "$(dirname "$0")/lib.sh"

cd "$scratch" || fail "cannot enter $scratch"
start_display
usage_line='^usage: hanoi$'

# what | the earlier log ("-" for none) | the status | the stream that must hold the message (out
# or err; the other stays empty) | the pattern of its first line | the arguments
cases=(
    "no-display|1 3|1|err|^hanoi: cannot open the game window: .|"
    "no-display|-|1|err|^hanoi: cannot open the game window: .|"
    "help|1 3|0|out|$usage_line|--help"
    "help|-|0|out|$usage_line|--help"
    "argument|1 3|2|err|$usage_line|x"
    "help-and-more|1 3|2|err|$usage_line|--help x"
    "unknown-option|1 3|2|err|$usage_line|--version"
)
for case in "${cases[@]}"; do
    IFS='|' read -r what log status stream pattern args <<<"$case"
    read -ra args <<<"$args"
    rm -f test.out
    [ "$log" = - ] || printf '%s\n' "$log" >test.out
    before=$(od -c test.out 2>/dev/null)
    settings=()
    [ "$what" = no-display ] && settings=(-u DISPLAY -u WAYLAND_DISPLAY)
    got=0
    env "${settings[@]}" timeout 10 "$HANOI" "${args[@]}" >game.out 2>game.err || got=$?
    ((got != 124)) || fail "$what: expected the game to end at once; it still ran after 10 s"
    ((got == status)) || fail "$what: expected exit status $status, got $got"
    other=$([ "$stream" = out ] && echo err || echo out)
    [ -s "game.$other" ] && fail "$what: expected nothing on std$other, got: $(cat "game.$other")"
    [ "$what" = no-display ] && (($(wc -l <game.err) != 1)) && fail "$what: expected one line on stderr, got: $(cat game.err)"
    head -1 "game.$stream" | grep -qE "$pattern" ||
        fail "$what: expected std$stream to start with '$pattern', got: $(cat "game.$stream")"
    if [ "$log" = - ]; then
        [ -e test.out ] && fail "$what: the start made a test.out"
    else
        [ "$(od -c test.out 2>/dev/null)" = "$before" ] || fail "$what: the earlier test.out changed: $(od -c test.out)"
    fi
    echo "$what ${args[*]} (earlier log: $log): status $got, std$stream: $(head -1 "game.$stream"), the log as it was"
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
