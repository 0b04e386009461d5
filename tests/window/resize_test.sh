#!/usr/bin/env bash
# resize_test.sh: the window resized by the player (resize_scenario: the menu scaled exactly as the
# layer's view draws it, clicks where the picture is shown, black bands that take no click), then
# a key on the menu ends the game with status 0 and an empty log.
# shellcheck source=tests/support/x11_lib.sh
source "$(dirname "$0")/../support/x11_lib.sh"
# shellcheck source=tests/support/window_scenarios.sh
source "$(dirname "$0")/../support/window_scenarios.sh"

start_display 2560x1440
resize_scenario

type_key q
wait_game_end 5 "after a key on the menu"
((game_status == 0)) || fail "expected exit status 0 after a key, got $game_status"
expect_log ""
echo "PASS"
