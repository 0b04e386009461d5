#!/usr/bin/env bash
# fullscreen_test.sh: F11 in hanoi.exe's window under wine, at 100 % display scaling, on a
# 2560 x 1440 screen, the window resized by the player to a client area of 1950 x 1050. F11 on the
# menu makes the window full screen: its client area the monitor's whole area, without a frame; it
# ends nothing, the picture is exactly the Linux window's at that size (hanoi-replay's menu as
# large as fits, centred between black bands), and a click on PLAY where it is shown opens the
# disk-count chooser. F11 again puts the window back with its frame, at the place and size the
# player gave it, the chooser in it; then a key ends the game with status 0 and an empty log.
# shellcheck source=tests/support/wine_window_lib.sh
source "$(dirname "$0")/../support/wine_window_lib.sh"

start_display 2560x1440
start_window_manager
set_dpi 96
mkdir -p "$scratch/replay"
printf '7500 snap menu.png\n7600 click 400 420\n8500 snap chooser.png\n8600 key q\n' |
    (cd "$scratch/replay" && "$HANOI_REPLAY" >/dev/null) || fail "hanoi-replay could not draw the menu and the chooser"

# F11, then waits up to 10 s until the client area is at PLACE (WIDTHxHEIGHT+X+Y).
press_f11() {
    local expected=$1 tries
    type_key F11
    for ((tries = 0; tries < 100; tries++)); do
        read_client
        [ "${client_w}x$client_h+$origin_x+$origin_y" = "$expected" ] && return 0
        sleep 0.1
    done
    fail "expected the client area at $expected after F11, it is at ${client_w}x$client_h+$origin_x+$origin_y"
}

start_at_menu
xdotool windowsize "$wid" 1950 1050 || fail "xdotool could not resize the window to 1950 x 1050"
for ((tries = 0; tries < 50; tries++)); do
    read_client
    [ "$client_w x $client_h" = "1950 x 1050" ] && break
    sleep 0.1
done
[ "$client_w x $client_h" = "1950 x 1050" ] || fail "expected the client area resized to 1950 x 1050, it is $client_w x $client_h"
windowed=${client_w}x$client_h+$origin_x+$origin_y
wait_for_view "$scratch/replay/menu.png" 10 "the menu"
echo "the client area at $windowed shows the menu"

press_f11 2560x1440+0+0
wait_for_view "$scratch/replay/menu.png" 10 "the menu full screen"
echo "F11: the client area the whole screen, the menu exactly as the Linux window of that size shows it"
click 400 420
wait_for_view "$scratch/replay/chooser.png" 10 "the disk-count chooser after a click on PLAY, full screen"
echo "a click on PLAY, full screen, opened the chooser"

press_f11 "$windowed"
wait_for_view "$scratch/replay/chooser.png" 10 "the chooser back in the framed window"
echo "F11 again: the client area back at $windowed, the chooser in it"

type_key q
wait_game_end 30 "after a key on the chooser"
((game_status == 0)) || fail "expected exit status 0 after a key, got $game_status"
expect_log ""
echo "PASS"
