#!/usr/bin/env bash
# fullscreen_test.sh: F11 in the X11 window, under a window manager (openbox) on a 2000 x 1050
# screen. F11 on the menu makes the window full screen (_NET_WM_STATE_FULLSCREEN, the whole screen)
# and ends nothing: the picture is exactly what a window of that size shows (the layer's view:
# hanoi-replay's menu scaled 1.5 x between black bands), and a click on PLAY where it is shown opens
# the disk-count chooser. F11 again gives the window back its size and place, the chooser in it;
# then a key ends the game with status 0 and an empty log.
# shellcheck source=tests/support/x11_lib.sh
source "$(dirname "$0")/../support/x11_lib.sh"
need_tools xwininfo

start_display 2000x1050
start_window_manager
[ -x "${HANOI_REPLAY:-}" ] || fail "HANOI_REPLAY must name the built replay tool, got '${HANOI_REPLAY:-}'"
mkdir -p "$scratch/replay"
printf '7500 snap menu.png\n7600 click 400 420\n8500 snap chooser.png\n8600 key q\n' |
    (cd "$scratch/replay" && "$HANOI_REPLAY" >/dev/null) || fail "hanoi-replay could not draw the menu and the chooser"

# Sets place to the window's place and size on the screen, as WIDTHxHEIGHT+X+Y.
read_place() {
    place=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        / Width:/ { w = $2 } / Height:/ { h = $2 } END { print w "x" h "+" x "+" y }')
}

# Whether the window manager has the window full screen.
full_screen() { xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }

# F11, then waits up to 5 s until the window is full screen (on) or not (off) at the place PLACE.
press_f11() {
    local want=$1 expected=$2 tries state
    type_key F11
    for ((tries = 0; tries < 50; tries++)); do
        read_place
        state=off
        full_screen && state=on
        [ "$place" = "$expected" ] && [ "$state" = "$want" ] && return 0
        sleep 0.1
    done
    fail "expected the window full screen $want at $expected after F11; it is at $place, _NET_WM_STATE: $(xprop -id "$wid" _NET_WM_STATE)"
}

# Waits up to LIMIT seconds until the window shows exactly what the layer's view shows of the
# 1300 x 700 picture SNAPSHOT in a window of its size; fails naming WHAT.
wait_for_view() {
    local snapshot=$1 limit=$2 what=$3 size
    read_place
    size=${place%%+*}
    "$PNG_PROBE" view "$snapshot" "${size%x*}" "${size#*x}" "$scratch/view.png" ||
        fail "png_probe could not render $snapshot at $size"
    local deadline=$(($(now_us) + limit * 1000000))
    while :; do
        import -window root -crop "$place" +repage "$scratch/shown.png" || fail "could not take a screenshot"
        differing=$("$PNG_PROBE" differ "$scratch/shown.png" "$scratch/view.png")
        [ "$differing" = 0 ] && return 0
        (($(now_us) < deadline)) || fail "expected $what at $size: $differing pixels differ from the layer's view"
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $what"
        sleep 0.1
    done
}

start_game
find_window
wait_for_view "$scratch/replay/menu.png" 20 "the menu"
read_place
windowed=$place
echo "the window at $windowed shows the menu"

press_f11 on 2000x1050+0+0
wait_for_view "$scratch/replay/menu.png" 5 "the menu full screen"
echo "F11: full screen at $place, the menu exactly as a window of that size shows it"

# PLAY at (400, 420) of the picture, scaled 1.5 x to the right of a 25 pixels wide band.
click $((25 + 400 * 3 / 2)) $((420 * 3 / 2))
wait_for_view "$scratch/replay/chooser.png" 5 "the disk-count chooser after a click on PLAY, full screen"
echo "a click on PLAY, full screen, opened the chooser"

press_f11 off "$windowed"
wait_for_view "$scratch/replay/chooser.png" 5 "the chooser back in the window"
echo "F11 again: the window back at $place, the chooser in it"

type_key q
wait_game_end 5 "after a key on the chooser"
((game_status == 0)) || fail "expected exit status 0 after a key, got $game_status"
expect_log ""
echo "PASS"
