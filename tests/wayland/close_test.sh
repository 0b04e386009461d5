#!/usr/bin/env bash
# close_test.sh: the compositor's close of the Wayland window (xdg_toplevel.close, as a title
# bar's close button sends it) ends the game with status 0 and its log complete, on every kind of
# screen (close_scenario).
# shellcheck source=tests/support/wayland_lib.sh
source "$(dirname "$0")/../support/wayland_lib.sh"
# shellcheck source=tests/support/window_scenarios.sh
source "$(dirname "$0")/../support/window_scenarios.sh"

start_wayland
close_scenario
echo "PASS"
