# close_test.sh: closing the window through its frame (the close message a window manager sends)
# ends the game with status 0 on the title screen, while it waits in a delay, and on the menu,
# while it polls; each end is timed from the moment the message reached the X server.
source "$(dirname "$0")/lib.sh"

start_display

# Closes the window at the moment the screen named WHAT is up, and checks the game's end.
close_and_check() {
    local what=$1
    close_window
    wait_game_end 2 "after its window was closed on the $what"
    ((game_status == 0)) || fail "expected exit status 0 after closing the window on the $what, got $game_status"
    local us=$((game_end - close_sent))
    printf 'closed on the %s: the game ended %d.%03d ms after the close message\n' "$what" $((us / 1000)) $((us % 1000))
    expect_log ""
}

start_game
find_window
wait_for_colour 0 270 1300 150 ffff00 5000 3 "the yellow title"
close_and_check "title screen"

start_at_menu
close_and_check "menu"
echo "PASS"
