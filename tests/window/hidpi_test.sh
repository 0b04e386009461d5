#!/usr/bin/env bash
# hidpi_test.sh: on a 3840 x 2160 screen whose desktop declares Xft.dpi 192, the window opens at
# scale 2: a 2600 x 1400 picture at the top-left, every pixel of the menu a crisp 2 x 2 square of
# hanoi-replay's menu, and a click at window (1300, 840) lands on the drawing area's (650, 420),
# the PLAY entry, whose disk-count chooser then appears (its digits at twice their place).
# shellcheck source=tests/support/x11_lib.sh
source "$(dirname "$0")/../support/x11_lib.sh"
need_tools convert compare

start_display 3840x2160
set_resource Xft.dpi 192
start_game
find_window

eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$X $Y $WIDTH $HEIGHT" = "0 0 2600 1400" ] ||
    fail "expected a 2600 x 1400 window at (0, 0) at scale 2, got ($X, $Y) sized $WIDTH x $HEIGHT"

# The menu's LIGHTGRAY entries, over twice the width and height of their place at scale 1.
wait_for_colour 670 540 1280 120 d3d3d3 2000 20 "the menu's entries at scale 2"

menu_snapshot "$scratch/menu.png"
import -window root -crop 2600x1400+0+0 +repage "$scratch/window.png" || fail "could not take a screenshot"
differing=$(convert "$scratch/menu.png" -sample 200% png:- |
    compare -metric AE "$scratch/window.png" png:- null: 2>&1) || true
[ "$differing" = 0 ] ||
    fail "expected the window to show the menu with every pixel doubled exactly, $differing pixels differ"

click_window 1300 840
wait_for_colour 400 300 200 200 d3d3d3 800 5 "the disk-count chooser's digits at scale 2 after a click on PLAY"

type_key q
wait_game_end 5 "after a key on the chooser"
((game_status == 0)) || fail "expected exit status 0 after a key, got $game_status"
expect_log ""
echo "PASS"
