#!/usr/bin/env bash
# resize_test.sh: the Wayland window resized, and played on. At 1950 x 1050 it shows hanoi-replay's
# menu exactly as the layer's view scales it (smoothed, 1.5 x), and a click on the PLAY entry
# where it is shown opens the disk-count chooser. Widened to 2400 x 1050 the picture stays
# 1950 x 1050, centred between black bands: a click on the right band, level with the MENIU
# button, is no click on the game (taken at the picture's edge it would hit MENIU), while one on
# MENIU itself leads back to the menu. Tiled by the compositor (as maximised), it fills the output
# and a game is won there by clicks at the picture's scale.
# shellcheck source=tests/wayland/lib.sh
source "$(dirname "$0")/lib.sh"

start_wayland
menu_snapshot "$scratch/menu.png"
"$PNG_PROBE" view "$scratch/menu.png" 1950 1050 "$scratch/scaled.png" || fail "could not scale the snapshot"
start_at_menu

resize_window 1950 1050
wait_for_picture "$scratch/scaled.png" 5 "the menu scaled 1.5 x as the layer's view draws it"
echo "menu at 1950 x 1050: the view's picture exactly"

click 600 630
wait_for_colour 300 225 150 150 d3d3d3 400 5 "the disk-count chooser's digits scaled 1.5 x after a click on PLAY"
digits=$colour_count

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

# Tiled, the window takes the whole 2800 x 1600 output: the picture 2800 x 1508, centred (the
# pointer rests on the band above it).
as_session_user swaymsg '[app_id="hanoi"] floating disable' >/dev/null || fail "swaymsg could not tile the window"
wait_window_size 2800 1600
"$PNG_PROBE" view "$scratch/menu.png" 2800 1508 "$scratch/tiled.png" || fail "could not scale the snapshot"
wait_for_picture "$scratch/tiled.png" 5 "the menu as the layer's view draws it at 2800 x 1508" 0 46 2800 1508
echo "tiled at 2800 x 1600: the view's picture exactly"
# Drawing-area point (x, y) at the picture's scale 2800 / 1300, below a band of (1600 - 1508) / 2.
at() { echo $(($1 * 2800 / 1300)) $(($2 * 2800 / 1300 + 46)); }
click $(at 400 420)
wait_for_colour 300 320 400 400 d3d3d3 500 5 "the disk-count chooser's digits, tiled"
click $(at 250 200)
wait_for_colour 215 1123 646 107 e0ffff 30000 5 "the disk on tower 1, tiled"
sleep 0.2 # the board's pause takes its clicks only at its end
wait_game_idle 10 "the end of the board's pause"
click $(at 250 525)
wait_game_idle 10 "the click on the disk"
click $(at 650 400)
wait_for_log $'1 2\n' 3

type_keys q
wait_game_end 8 "after a key"
((game_status == 0)) || fail "expected exit status 0 after a key, got $game_status"
expect_log $'1 2\n'
echo "PASS"
