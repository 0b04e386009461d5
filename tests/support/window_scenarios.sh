#!/usr/bin/env bash
# window_scenarios.sh: the scenarios that the X11 and the Wayland window tests both run, written
# once over the helpers that x11_lib.sh and wayland_lib.sh define by the same names (start_game,
# find_window, start_at_menu, click, type_key, resize_window, window_differs_from, count_colour,
# close_window) and those of game_lib.sh. The caller has started its window system.

# Closing the window as its window system does ends the game with status 0 and its log complete:
# on the title screen, while the game waits in a delay; on the menu and on the disk-count chooser,
# while it polls; and on the victory screen after a won game, with its move in the log.
close_scenario() {
    start_game
    find_window
    wait_for_colour 0 270 1300 150 ffff00 5000 3 "the yellow title"
    close_and_check "title screen" ""

    start_at_menu
    close_and_check "menu" ""

    start_at_menu
    click 400 300
    wait_for_colour 200 150 100 100 d3d3d3 200 5 "the disk-count chooser's digits"
    close_and_check "disk-count chooser" ""

    start_at_menu
    win_one_disk_game
    wait_for_colour 50 300 1250 65 ffff00 2000 4 "the yellow victory text"
    close_and_check "victory screen" $'1 2\n'
}

# The window resized by the player, from the menu; the game is left on the menu. At 1950 x 1050 it
# shows hanoi-replay's menu exactly as the layer's view scales it (smoothed, 1.5 x: the same
# picture on every platform for the same window size), and a click on the PLAY entry where it is
# shown opens the disk-count chooser. Widened to 2400 x 1050 the picture stays 1950 x 1050,
# centred between black bands: a click on the right band, level with the MENIU button, is no click
# on the game (taken at the picture's edge it would hit MENIU), while one on MENIU itself leads
# back to the menu. Leaves the menu's snapshot in $scratch/menu.png.
resize_scenario() {
    menu_snapshot "$scratch/menu.png"
    "$PNG_PROBE" view "$scratch/menu.png" 1950 1050 "$scratch/scaled.png" || fail "could not scale the snapshot"
    start_at_menu

    resize_window 1950 1050
    wait_for_picture "$scratch/scaled.png" 5 "the menu scaled 1.5 x as the layer's view draws it"
    echo "menu at 1950 x 1050: the view's picture exactly"

    click 600 630
    wait_for_colour 300 225 150 150 d3d3d3 400 5 "the disk-count chooser's digits scaled 1.5 x after a click on PLAY"
    local digits=$colour_count

    resize_window 2400 1050
    wait_for_colour 225 0 1950 1050 d3d3d3 "$digits" 5 "the chooser repainted between the black bands"
    count_colour 0 0 225 1050 000000
    ((colour_count == 225 * 1050)) || fail "expected the left band black, $((225 * 1050 - colour_count)) pixels are not"
    count_colour 2175 0 225 1050 000000
    ((colour_count == 225 * 1050)) || fail "expected the right band black, $((225 * 1050 - colour_count)) pixels are not"

    # Taken as a click on MENIU, it would turn the button BLUE at once, and the game would then wait.
    click 2300 50
    wait_game_idle 10 "the click on the black band"
    count_colour 1575 0 600 150 0000ff
    ((colour_count == 0)) || fail "expected MENIU not highlighted after a click on the black band, saw $colour_count blue pixels"
    count_colour 525 225 150 150 d3d3d3
    ((colour_count == digits)) ||
        fail "expected the chooser unchanged ($digits digit pixels) after a click on the black band, saw $colour_count"

    click $((225 + 1000 * 3 / 2)) 75
    wait_for_colour $((225 + 335 * 3 / 2)) 405 960 90 d3d3d3 500 5 "the menu again after a click on MENIU"
}
