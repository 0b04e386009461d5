#!/usr/bin/env bash
# icon_test.sh: the window carries the desktop entry's picture, data/hanoi.svg, as its icon
# (_NET_WM_ICON), set once the first picture is shown: one image at the picture's size, the picture
# itself (the checker the Windows icons are held to as well: every pixel's opacity and colour).
# shellcheck source=tests/support/x11_lib.sh
source "$(dirname "$0")/../support/x11_lib.sh"

svg="$(cd "$(dirname "$0")/../.." && pwd)/data/hanoi.svg"
start_display
start_game
find_window

# The window gets its icon once it shows its first picture.
for ((tries = 0; tries < 100; tries++)); do
    xprop -id "$wid" -f _NET_WM_ICON 32c _NET_WM_ICON >"$scratch/icon.txt" || fail "xprop could not read the icon"
    grep -q '_NET_WM_ICON(CARDINAL) =' "$scratch/icon.txt" && break
    sleep 0.1
done
"$(dirname "$0")/../support/icon_match.py" "$svg" "$scratch/icon.txt" 128 ||
    fail "the window's icon is not the desktop entry's picture"

type_key q
wait_game_end 20 "after a key on the title screen"
((game_status == 0)) || fail "expected exit status 0 after a key, got $game_status"
echo "PASS"
