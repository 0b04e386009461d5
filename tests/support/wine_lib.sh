#!/usr/bin/env bash
# wine_lib.sh: what the wine tests share: the wine settings (the test's own prefix in the build
# tree, no debug output, no Mono or Gecko installers), and a window manager for the real-window
# test, which otherwise uses the helpers of x11_lib.sh with the window's client area as origin.

set -u -o pipefail

export WINEPREFIX="${HANOI_WINEPREFIX:?HANOI_WINEPREFIX must name the wine prefix}"
# A test with a prefix of its own (copied once from the one wine_prefix.sh made) runs beside the
# others, each prefix with its own wine server.
if [ -n "${HANOI_WINEPREFIX_TEMPLATE:-}" ] && [ ! -f "$WINEPREFIX/hanoi-prefix-ready" ]; then
    rm -rf "$WINEPREFIX" "$WINEPREFIX.new" && mkdir -p "$(dirname "$WINEPREFIX")" &&
        cp -a "$HANOI_WINEPREFIX_TEMPLATE" "$WINEPREFIX.new" && mv "$WINEPREFIX.new" "$WINEPREFIX" ||
        { echo "FAIL: cannot copy the wine prefix $HANOI_WINEPREFIX_TEMPLATE to $WINEPREFIX" >&2; exit 1; }
fi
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
