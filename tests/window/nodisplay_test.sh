#!/usr/bin/env bash
# nodisplay_test.sh: without a display the game cannot open its window: it says so in one line on
# standard error and exits with status 1, without hanging.
# shellcheck source=tests/support/x11_lib.sh
source "$(dirname "$0")/../support/x11_lib.sh"

cd "$scratch" || fail "cannot enter $scratch"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$HANOI" >game.out 2>game.err || status=$?
((status != 124)) || fail "expected the game to give up at once without a display; it still ran after 10 s"
((status == 1)) || fail "expected exit status 1 without a display, got $status"
lines=$(wc -l <game.err)
((lines == 1)) || fail "expected exactly one line on standard error, got $lines: $(cat game.err)"
grep -q '^hanoi: cannot open the game window: .' game.err ||
    fail "expected 'hanoi: cannot open the game window: <reason>', got: $(cat game.err)"
echo "message: $(cat game.err)"
echo "PASS"
