#!/usr/bin/env bash
# frame_test.sh: libdecor's frame around the Wayland window, where the compositor draws none
# (weston, on its X11 backend inside Xvfb, which gives its seat the X server's pointer). Above the
# menu, shown exactly as hanoi-replay draws it, the frame's title bar carries the title, centred:
# ink in its middle, none along its left end. Drawn by libdecor's GTK plugin (Debian 13), in the
# desktop's theme, the bar differs clearly from the game's black; by its cairo plugin (Debian 12)
# it is near black. Its close button, clicked with the pointer, ends the game with status 0 and its
# log complete, saying nothing.
# shellcheck source=tests/support/wayland_lib.sh
source "$(dirname "$0")/../support/wayland_lib.sh"
# shellcheck source=tests/support/weston_session.sh
source "$(dirname "$0")/../support/weston_session.sh"
need_tools xdotool

# Whether the colour RRGGBB is a grey (the bars of both plugins and their edges are; weston's blue
# background and the frame's shadow over it are not).
grey() {
    local r=$((16#${1:0:2})) g=$((16#${1:2:2})) b=$((16#${1:4:2}))
    local high=$((r > g ? (r > b ? r : b) : (g > b ? g : b))) low=$((r < g ? (r < b ? r : b) : (g < b ? g : b)))
    ((high - low <= 16))
}

start_weston x11
menu_snapshot "$scratch/menu.png"
# The title bar: the grey rows right above the picture, as wide as it. weston places the picture
# anywhere on its output, the bar above it off the output at times: the game then starts anew.
for ((tries = 0; tries < 5; tries++)); do
    start_game
    find_on_screen "$scratch/menu.png" 20 "the menu as hanoi-replay draws it, inside libdecor's frame"
    echo "the menu at ($part_x, $part_y) of weston's output"
    bar=0
    while ((bar < part_y)) && grey "$("$PNG_PROBE" pixel "$scratch/screen.png" $((part_x + 300)) $((part_y - bar - 1)))"; do
        bar=$((bar + 1))
    done
    ((bar >= 16 && bar < part_y)) && break
    kill -TERM "$game_pid"
    wait_game_end 5 "after SIGTERM"
done
((bar >= 16 && bar < part_y)) || fail "expected the title bar whole on weston's output at least once in five starts"
middle=$((part_y - bar / 2))
colour=$("$PNG_PROBE" pixel "$scratch/screen.png" $((part_x + 50)) "$middle") &&
    "$PNG_PROBE" colours "$scratch/screen.png" "400x$bar+$((part_x + 450))+$((part_y - bar))" >"$scratch/middle" &&
    "$PNG_PROBE" colours "$scratch/screen.png" "300x1+$((part_x + 50))+$middle" >"$scratch/left" ||
    fail "could not read the title bar"
(($(cat "$scratch/middle") >= 5)) || fail "expected the title's letters in the title bar's middle, it holds $(cat "$scratch/middle") colours"
(($(cat "$scratch/left") == 1)) || fail "expected the title bar's left end plain, its middle row holds $(cat "$scratch/left") colours"
rgb="rgb($((16#${colour:0:2})),$((16#${colour:2:2})),$((16#${colour:4:2})))"
if grep -q '/libdecor-gtk\.so' "/proc/$game_pid/maps"; then
    plugin=gtk
    # Clearly not the picture's black: every channel at least a quarter up.
    ((16#${colour:0:2} >= 64 && 16#${colour:2:2} >= 64 && 16#${colour:4:2} >= 64)) ||
        fail "expected the GTK plugin's title bar to differ clearly from the game's black, it is $rgb"
else
    plugin=cairo
fi
echo "title bar ($plugin plugin): $bar pixels high, $rgb, $(cat "$scratch/middle") colours in its middle, plain at its left"

# The close button, the last of the bar's buttons: the ink nearest the bar's right end in its middle
# row. weston's output lies at the X screen's top-left; the pointer comes in from beyond it, as
# weston follows the pointer from its entering the output's window on, and moves on the button
# before the click (the GTK plugin finds the button under the pointer as it moves, not as it enters).
ink=0
for ((from_right = 1; from_right <= 60; from_right++)); do
    pixel=$("$PNG_PROBE" pixel "$scratch/screen.png" $((part_x + 1300 - from_right)) "$middle")
    for c in 0 2 4; do
        d=$((16#${pixel:c:2} - 16#${colour:c:2}))
        ((d > 40 || d < -40)) && ink=$from_right
    done
    ((ink > 0)) && break
done
((ink > 0)) || fail "expected the close button's ink near the title bar's right end"
button_x=$((part_x + 1300 - ink - 1))
as_session_user DISPLAY="$x_display" xdotool mousemove 1595 995 sleep 0.2 mousemove $((button_x - 2)) "$middle" \
    sleep 0.2 mousemove "$button_x" "$middle" sleep 0.2 click 1 || fail "xdotool could not click the close button"
close_sent=$(now_us)
wait_game_end 5 "after its frame's close button was clicked"
((game_status == 0)) || fail "expected exit status 0 after the frame's close button, got $game_status"
expect_log ""
[ -s "$scratch/game.err" ] && fail "expected nothing on standard error, got: $(cat "$scratch/game.err")"
echo "closed by the frame's button ($((ink + 1)) pixels from the bar's right end): status 0, the log complete"
echo "PASS"
