#!/usr/bin/env bash
# small_screen_test.sh: on a 1280 x 720 screen, too small for 1300 x 700 plus a frame, with openbox
# as the window manager, the framed window lies wholly on the screen from its top-left corner, as
# large as fits with the drawing area's aspect; the menu shows in it scaled down and its PLAY entry
# takes a click where it is shown.
# shellcheck source=tests/support/x11_lib.sh
source "$(dirname "$0")/../support/x11_lib.sh"

start_display 1280x720
start_window_manager
start_game
find_window

# Sets left, right, top and bottom to the frame's extents and X, Y, WIDTH and HEIGHT to the drawing
# window's place on the screen and size.
read_frame() {
    local extents
    extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS)
    [[ $extents =~ "= "([0-9]+)", "([0-9]+)", "([0-9]+)", "([0-9]+) ]] || return 1
    left=${BASH_REMATCH[1]} right=${BASH_REMATCH[2]} top=${BASH_REMATCH[3]} bottom=${BASH_REMATCH[4]}
    local info
    info=$(xwininfo -id "$wid") || return 1
    X=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    Y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
    WIDTH=$(awk '/Width:/ {print $NF}' <<<"$info")
    HEIGHT=$(awk '/Height:/ {print $NF}' <<<"$info")
}

# The frame is known once openbox has framed the window; the game then fits itself to it.
fits() {
    read_frame && ((X - left == 0 && Y - top == 0)) &&
        ((X + WIDTH + right <= 1280 && Y + HEIGHT + bottom <= 720)) &&
        ((X + WIDTH + right == 1280 || Y + HEIGHT + bottom >= 719))
}
wait_until 10 fits || fail "expected the framed window at (0, 0) as large as fits in 1280 x 720, got the drawing window at" \
    "($X, $Y) sized $WIDTH x $HEIGHT in a frame of left $left, right $right, top $top, bottom $bottom"
echo "window $WIDTH x $HEIGHT at ($X, $Y), frame left $left, right $right, top $top, bottom $bottom"
# The aspect of the drawing area, to the pixel.
((HEIGHT == (WIDTH * 700 + 650) / 1300 || WIDTH == (HEIGHT * 1300 + 350) / 700)) ||
    fail "expected the window in the drawing area's aspect, got $WIDTH x $HEIGHT"

# Screen position of drawing-area point ($1, $2) in sx and sy.
to_screen() {
    sx=$((X + $1 * WIDTH / 1300))
    sy=$((Y + $2 * HEIGHT / 700))
}
to_screen 335 270
wait_for_colour "$sx" "$sy" 620 58 d3d3d3 300 20 "the menu's entries scaled down"
click_window $((400 * WIDTH / 1300)) $((420 * HEIGHT / 700))
to_screen 200 150
wait_for_colour "$sx" "$sy" 98 98 d3d3d3 100 5 "the disk-count chooser's digits after a click on PLAY"

type_key q
wait_game_end 5 "after a key on the chooser"
((game_status == 0)) || fail "expected exit status 0 after a key, got $game_status"
expect_log ""
echo "PASS"
