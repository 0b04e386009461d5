#!/usr/bin/env bash
# resize_test.sh: hanoi.exe's window under wine resized and maximised by the player, at 100 %
# display scaling. Resized to a client area of 1950 x 1050 it shows exactly the picture of the
# Linux window at that size (hanoi-replay's menu scaled 1.5 x, smoothed), and a click on the PLAY
# entry where it is shown opens the disk-count chooser. Maximised by a double click on its title
# bar it fills the screen, the picture as large as fits, centred between black bands, and takes
# clicks there: MENIU leads back to the menu.
# shellcheck source=tests/support/wine_window_lib.sh
source "$(dirname "$0")/../support/wine_window_lib.sh"

start_display 2560x1440
start_window_manager
set_dpi 96
# The menu and the chooser as the Linux replay tool draws them.
mkdir -p "$scratch/replay"
printf '7500 snap menu.png\n7600 click 400 420\n8500 snap chooser.png\n8600 key q\n' |
    (cd "$scratch/replay" && "$HANOI_REPLAY" >/dev/null) || fail "hanoi-replay could not draw the menu and the chooser"

start_at_menu

# Resizes the client area to W x H and waits until wine has it so.
resize() {
    xdotool windowsize "$wid" "$1" "$2" || fail "xdotool could not resize the window to $1 x $2"
    client_sized() { read_client; [ "$client_w x $client_h" = "$1 x $2" ]; }
    wait_until 5 client_sized "$1" "$2" || fail "expected the client area resized to $1 x $2, it is $client_w x $client_h"
}

resize 1950 1050
wait_for_view "$scratch/replay/menu.png" 10 "the menu scaled 1.5 x"
echo "menu at 1950 x 1050: the Linux window's picture"
click 400 420
wait_for_view "$scratch/replay/chooser.png" 10 "the disk-count chooser after a click on PLAY"
echo "a click on PLAY at 1950 x 1050 opened the chooser"

# openbox maximises a window whose title bar is double-clicked.
xdotool mousemove "$((origin_x + client_w / 2))" "$((origin_y - 8))" click --repeat 2 --delay 80 1 ||
    fail "xdotool could not double-click the title bar"
client_wide() { read_client; ((client_w == 2560)); }
wait_until 5 client_wide
((client_w == 2560 && client_h > 1300)) || fail "expected the window maximised to the screen's width, its client area is $client_w x $client_h"
wait_for_view "$scratch/replay/chooser.png" 10 "the chooser in the maximised window"
echo "maximised to $client_w x $client_h: the chooser as large as fits, centred"
click 1000 50
wait_for_view "$scratch/replay/menu.png" 10 "the menu after a click on MENIU in the maximised window"

type_key q
wait_game_end 30 "after a key on the menu"
((game_status == 0)) || fail "expected exit status 0 after a key, got $game_status"
expect_log ""
echo "PASS"
