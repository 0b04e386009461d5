#!/usr/bin/env bash
# frame_test.sh: libdecor's frame around the Wayland window, where the compositor draws none
# (weston, on its X11 backend inside Xvfb, which gives its seat the X server's pointer). Above the
# menu, shown exactly as hanoi-replay draws it, the frame's title bar carries the title, centred:
# ink in its middle, none at its left end. Its close button, clicked with the pointer, ends the
# game with status 0 and its log complete, saying nothing.
# shellcheck source=tests/support/wayland_lib.sh
source "$(dirname "$0")/../support/wayland_lib.sh"
# shellcheck source=tests/support/weston_session.sh
source "$(dirname "$0")/../support/weston_session.sh"
need_tools xdotool

start_weston x11
menu_snapshot "$scratch/menu.png"
# libdecor's title bar: 24 pixels high, right above the picture, as wide as it. weston places the
# picture anywhere on its output, the bar above it off the output at times: the game then starts
# anew.
bar=24
for ((tries = 0; tries < 5; tries++)); do
    start_game
    find_on_screen "$scratch/menu.png" 20 "the menu as hanoi-replay draws it, inside libdecor's frame"
    echo "the menu at ($part_x, $part_y) of weston's output"
    ((part_y >= bar)) && break
    kill -TERM "$game_pid"
    wait_game_end 5 "after SIGTERM"
done
((part_y >= bar)) || fail "expected the title bar on weston's output at least once in five starts"
"$PNG_PROBE" colours "$scratch/screen.png" "400x$bar+$((part_x + 450))+$((part_y - bar))" >"$scratch/middle" &&
    "$PNG_PROBE" colours "$scratch/screen.png" "300x$bar+$((part_x + 50))+$((part_y - bar))" >"$scratch/left" ||
    fail "could not read the title bar"
(($(cat "$scratch/middle") >= 5)) || fail "expected the title's letters in the title bar's middle, it holds $(cat "$scratch/middle") colours"
(($(cat "$scratch/left") == 1)) || fail "expected the title bar's left end plain, it holds $(cat "$scratch/left") colours"
echo "title bar: $(cat "$scratch/middle") colours in its middle, plain at its left"

# The close button, the last of the bar's buttons, centred 16 pixels from its right end. weston's
# output lies at the X screen's top-left; the pointer comes in from beyond it, as weston follows
# the pointer from its entering the output's window on.
as_session_user DISPLAY="$x_display" xdotool mousemove 1595 995 sleep 0.2 mousemove $((part_x + 1300 - 16)) $((part_y - bar / 2)) \
    sleep 0.2 click 1 || fail "xdotool could not click the close button"
close_sent=$(now_us)
wait_game_end 5 "after its frame's close button was clicked"
((game_status == 0)) || fail "expected exit status 0 after the frame's close button, got $game_status"
expect_log ""
[ -s "$scratch/game.err" ] && fail "expected nothing on standard error, got: $(cat "$scratch/game.err")"
echo "closed by the frame's button: status 0, the log complete"
echo "PASS"
