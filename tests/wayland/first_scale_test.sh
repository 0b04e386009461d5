#!/usr/bin/env bash
# first_scale_test.sh: on a desktop of a scale-2 and a scale-1 output, the window opening on the
# scale-1 one never makes buffers for scale 2. Its first picture is drawn before the compositor
# says which output the window is on; drawn at the larger scale, it would take four times the
# memory it needs (the peak the game's memory had at start) and be drawn again at once.
# shellcheck source=tests/support/wayland_lib.sh
source "$(dirname "$0")/../support/wayland_lib.sh"

start_wayland 2800x1600@2 2800x1600@1
as_session_user swaymsg focus output HEADLESS-2 >/dev/null || fail "swaymsg could not focus HEADLESS-2"
picture_scale=1
start_at_menu WAYLAND_DEBUG=client
[ "$win_output" = HEADLESS-2 ] || fail "expected the window on HEADLESS-2, it is on $win_output"

# Every shared-memory pool the game made, in bytes: the window's two buffers at scale 1 are
# 2 x 1300 x 700 x 4 bytes. The trace names objects wl_shm@4 (libwayland 1.21, Debian 12) or
# wl_shm#4 (1.23, Debian 13).
pools=$(grep -oE -- '-> wl_shm[@#][0-9]+\.create_pool\(new id wl_shm_pool[@#][0-9]+, fd [0-9]+, [0-9]+\)' "$scratch/game.err" |
    grep -oE '[0-9]+\)$' | tr -d ')')
[ -n "$pools" ] || fail "expected the game's create_pool requests in its protocol trace"
for size in $pools; do
    ((size <= 2 * 1300 * 700 * 4)) || fail "a pool of $size bytes, more than two buffers at scale 1; pools: $(echo $pools)"
done
echo "pools made: $(echo $pools)"
close_and_check "menu" ""
echo "PASS"
