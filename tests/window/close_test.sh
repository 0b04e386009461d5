#!/usr/bin/env bash
# close_test.sh: closing the window through its frame (the close message a window manager sends)
# ends the game with status 0 and its log complete, on every kind of screen (close_scenario).
# shellcheck source=tests/support/x11_lib.sh
source "$(dirname "$0")/../support/x11_lib.sh"
# shellcheck source=tests/support/window_scenarios.sh
source "$(dirname "$0")/../support/window_scenarios.sh"

start_display
close_scenario
echo "PASS"
