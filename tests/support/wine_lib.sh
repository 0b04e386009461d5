#!/usr/bin/env bash
# wine_lib.sh: what the wine tests share: the wine settings (the prefix in the build tree, no debug
# output, no Mono or Gecko installers), and a window manager for the real-window test, which
# otherwise uses the helpers of x11_lib.sh with the window's client area as origin.

set -u -o pipefail

export WINEPREFIX="${HANOI_WINEPREFIX:?HANOI_WINEPREFIX must name the wine prefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY

# Ends the wine server of this prefix (and with it every wine process of the prefix): each test
# leaves the prefix as it found it. Waits until it is gone, so the next test starts afresh.
stop_wineserver() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    return 0
}
