#!/usr/bin/env bash
# small_screen_test.sh: hanoi.exe under wine at 100 % display scaling on a 1280 x 720 screen, too
# small for 1300 x 700 and a frame. The framed window lies wholly on the screen, as large as its
# Windows frame lets it (wine puts the client area where that frame leaves it, the window's corner
# at the work area's: so the frame's left border is the client area's left edge, and its right and
# bottom borders are as wide), in the drawing area's aspect; it shows exactly the picture of the
# Linux window at its size, and its PLAY entry takes a click where it is shown.
# shellcheck source=tests/support/wine_window_lib.sh
source "$(dirname "$0")/../support/wine_window_lib.sh"

start_display 1280x720
start_window_manager
set_dpi 96
mkdir -p "$scratch/replay"
printf '7500 snap menu.png\n7600 click 400 420\n8500 snap chooser.png\n8600 key q\n' |
    (cd "$scratch/replay" && "$HANOI_REPLAY" >/dev/null) || fail "hanoi-replay could not draw the menu and the chooser"

start_at_menu
extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS)
[[ $extents =~ "= "([0-9]+)", "([0-9]+)", "([0-9]+)", "([0-9]+) ]] || fail "openbox gave the window no frame: $extents"
left=${BASH_REMATCH[1]} right=${BASH_REMATCH[2]} top=${BASH_REMATCH[3]} bottom=${BASH_REMATCH[4]}
echo "client area $client_w x $client_h at ($origin_x, $origin_y), openbox's frame left $left, right $right, top $top, bottom $bottom"
((origin_x - left >= 0 && origin_y - top >= 0 && origin_x + client_w + right <= 1280 &&
    origin_y + client_h + bottom <= 720)) || fail "expected the framed window wholly on the 1280 x 720 screen"
((client_w + 2 * origin_x == 1280 || client_h + origin_y + origin_x == 720)) ||
    fail "expected the client area as large as the Windows frame lets it on the screen"
((client_h == (client_w * 700 + 650) / 1300 || client_w == (client_h * 1300 + 350) / 700)) ||
    fail "expected the client area in the drawing area's aspect, got $client_w x $client_h"

wait_for_view "$scratch/replay/menu.png" 10 "the menu scaled down"
click 400 420
wait_for_view "$scratch/replay/chooser.png" 10 "the disk-count chooser after a click on PLAY"

type_key q
wait_game_end 30 "after a key on the chooser"
((game_status == 0)) || fail "expected exit status 0 after a key, got $game_status"
expect_log ""
echo "PASS"
