#!/usr/bin/env bash
# fullscreen_test.sh: F11 in the Wayland window: under sway, on a 2800 x 1600 output, with the
# compositor's frame (xdg-decoration) and with libdecor's (which sway has draw); under weston (its
# X11 backend, 1560 x 980), with the frame libdecor draws itself. F11 on the menu makes the window
# full screen (xdg_toplevel.set_fullscreen: the whole output, no frame) and ends nothing: the
# picture is exactly what a window of that size shows (the layer's view: hanoi-replay's menu
# scaled to the output's width between black bands), and a click on PLAY where it is shown opens
# the disk-count chooser. F11 again gives the window back its size, the chooser in it; then a key
# ends the game with status 0 and an empty log.
# shellcheck source=tests/support/wayland_lib.sh
source "$(dirname "$0")/../support/wayland_lib.sh"

[ -x "${HANOI_REPLAY:-}" ] || fail "HANOI_REPLAY must name the built replay tool, got '${HANOI_REPLAY:-}'"
mkdir -p "$scratch/replay"
printf '7500 snap menu.png\n7600 click 400 420\n8500 snap chooser.png\n8600 key q\n' |
    (cd "$scratch/replay" && "$HANOI_REPLAY" >/dev/null) || fail "hanoi-replay could not draw the menu and the chooser"
for picture in menu chooser; do
    "$PNG_PROBE" view "$scratch/replay/$picture.png" 2800 1508 "$scratch/$picture-full.png" ||
        fail "could not scale the $picture's snapshot"
done

# The picture full screen, below the band above it where the pointer rests, and the band below it
# black.
wait_for_full_screen_picture() {
    wait_for_picture "$1" 5 "$2" 0 46 2800 1508
    count_colour 0 1554 2800 46 000000
    ((colour_count == 2800 * 46)) || fail "expected the band below the picture black, $((2800 * 46 - colour_count)) pixels are not"
}

# Whether sway shows the window full screen: on or off.
full_screen_mode() {
    as_session_user swaymsg -t get_tree | python3 -c '
import json, sys

def walk(node):
    if node.get("app_id") == "hanoi":
        print("on" if node.get("fullscreen_mode") else "off")
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)

walk(json.load(sys.stdin))
'
}

# F11, then waits up to 5 s until the window is full screen (on) or not (off) at W x H.
press_f11() {
    local want=$1 w=$2 h=$3 tries mode
    type_key F11
    for ((tries = 0; tries < 50; tries++)); do
        mode=$(full_screen_mode)
        read_window
        [ "$mode" = "$want" ] && [ "$win_width x $win_height" = "$w x $h" ] && return 0
        sleep 0.1
    done
    fail "expected the window full screen $want at $w x $h after F11, it is $mode at $win_width x $win_height"
}

start_wayland
for frame in compositor libdecor; do
    settings=()
    [ "$frame" = libdecor ] && settings=(SDL_VIDEO_WAYLAND_PREFER_LIBDECOR=1)
    rm -f "$game_dir/test.out"
    start_at_menu "${settings[@]}"
    wait_for_picture "$scratch/replay/menu.png" 5 "the menu ($frame's frame)"
    windowed="$win_width $win_height"

    press_f11 on 2800 1600
    wait_for_full_screen_picture "$scratch/menu-full.png" "the menu full screen as the layer's view draws it ($frame's frame)"
    echo "$frame's frame: F11 made the window full screen at 2800 x 1600, the menu exactly as a window of that size shows it"

    # PLAY at (400, 420) of the picture, scaled by 2800 / 1300 below a band of 46.
    click $((400 * 2800 / 1300)) $((420 * 2800 / 1300 + 46))
    wait_for_full_screen_picture "$scratch/chooser-full.png" "the chooser after a click on PLAY, full screen ($frame's frame)"

    # shellcheck disable=SC2086
    press_f11 off $windowed
    wait_for_picture "$scratch/replay/chooser.png" 5 "the chooser back at the window's size ($frame's frame)"
    echo "$frame's frame: F11 again gave the window back its $windowed, the chooser in it"

    type_keys q
    wait_game_end 8 "after a key"
    ((game_status == 0)) || fail "expected exit status 0 after a key ($frame's frame), got $game_status"
    expect_log ""
done

# weston: the picture 1560 x 840 (scale 1.2) below a band of 70, where the pointer does not rest.
# shellcheck source=tests/support/weston_session.sh
source "$(dirname "$0")/../support/weston_session.sh"
need_tools xdotool
stop_session
rm -rf "$session_dir"
start_weston x11
for picture in menu chooser; do
    "$PNG_PROBE" view "$scratch/replay/$picture.png" 1560 840 "$scratch/$picture-weston.png" ||
        fail "could not scale the $picture's snapshot"
done
weston_key() { as_session_user DISPLAY="$x_display" xdotool key "$1" || fail "xdotool could not type $1"; }
# Waits up to 5 s until the output shows PICTURE full screen; fails naming WHAT.
wait_for_weston_full_screen() {
    local deadline=$(($(now_us) + 5 * 1000000))
    until as_session_user DISPLAY="$x_display" import -window root -crop 1560x840+0+70 png24:- >"$scratch/shown.png" 2>/dev/null &&
        [ "$("$PNG_PROBE" differ "$scratch/shown.png" "$1")" = 0 ]; do
        (($(now_us) < deadline)) || fail "expected $2 full screen under weston exactly as the layer's view draws it"
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $2"
        sleep 0.1
    done
}
rm -f "$game_dir/test.out"
start_game
find_on_screen "$scratch/replay/menu.png" 20 "the menu inside libdecor's frame"
weston_key F11
wait_for_weston_full_screen "$scratch/menu-weston.png" "the menu"
echo "weston: F11 made the window full screen, the menu exactly as a window of that size shows it"
# The pointer comes in from beyond weston's output, clicks PLAY at (400, 420) of the picture and
# rests on the band below it.
as_session_user DISPLAY="$x_display" xdotool mousemove 1595 995 sleep 0.2 mousemove $((400 * 6 / 5)) $((420 * 6 / 5 + 70)) \
    sleep 0.2 click 1 sleep 0.2 mousemove 780 950 || fail "xdotool could not click PLAY"
wait_for_weston_full_screen "$scratch/chooser-weston.png" "the chooser after a click on PLAY"
weston_key F11
find_on_screen "$scratch/replay/chooser.png" 5 "the chooser at the window's size, after F11 again"
echo "weston: F11 again gave the window back its size, the chooser in it"
weston_key q
wait_game_end 8 "after a key"
((game_status == 0)) || fail "expected exit status 0 after a key (weston), got $game_status"
expect_log ""
echo "PASS"
