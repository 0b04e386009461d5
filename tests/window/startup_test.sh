#!/usr/bin/env bash
# startup_test.sh: the real window under Xvfb. The window is titled "Windows BGI", sits at the
# screen's top-left with its 1300 x 700 drawing area at scale 1, may be resized, and shows the
# yellow title; a key typed on the title screen lets the start-up run to its end (7.1 s) and then
# ends the program with status 0 and an empty move log.
# shellcheck source=tests/support/x11_lib.sh
source "$(dirname "$0")/../support/x11_lib.sh"

start_display
start_game
find_window

eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$X $Y $WIDTH $HEIGHT" = "0 0 1300 700" ] ||
    fail "expected the drawing area at (0, 0) sized 1300 x 700, got ($X, $Y) sized $WIDTH x $HEIGHT"

hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
# Resizable and maximisable: no largest size, and a smallest one below the drawing area's.
grep -q "maximum size" <<<"$hints" && fail "expected no maximum size hint (a resizable window), got: $hints"
[[ $hints =~ "minimum size: "([0-9]+)" by "([0-9]+) ]] && ((BASH_REMATCH[1] < 1300 && BASH_REMATCH[2] < 700)) ||
    fail "expected a minimum size hint below 1300 by 700, got: $hints"

# The title "Turnurile din Hanoi" in yellow at (10, 270), 128 pixels high, for 3 s.
wait_for_colour 0 270 1300 150 ffff00 5000 3 "the yellow title"
echo "title screen at $(elapsed_since_start) s: $colour_count yellow pixels in y 270..419"
count_colour 0 0 1300 270 ffff00
((colour_count == 0)) || fail "expected no yellow above the title, found $colour_count pixels"

type_key q
echo "key typed at $(elapsed_since_start) s"

# The start-up still runs to its end: the credits in LIGHTGREEN (32, 178, 170) appear after 3.2 s.
wait_for_colour 0 150 1300 60 20b2aa 500 10 "the credit lines after the title"

wait_game_end 20 "after the credits"
ended_ms=$(((game_end - game_start) / 1000))
echo "the game ended $ended_ms ms after its start"
((game_status == 0)) || fail "expected exit status 0 after a typed key, got $game_status"
((ended_ms >= 7000)) || fail "expected the start-up (7.1 s) to run to its end, the game ended after $ended_ms ms"
expect_log ""
echo "PASS"
