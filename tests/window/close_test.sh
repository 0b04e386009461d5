#!/usr/bin/env bash
# close_test.sh: closing the window through its frame (the close message a window manager sends)
# ends the game with status 0 and its log kept: on the title screen, while the game waits in a
# delay; on the menu and on the disk-count chooser, while it polls.
# shellcheck source=tests/window/lib.sh
source "$(dirname "$0")/lib.sh"

start_display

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
echo "PASS"
