#!/usr/bin/env bash
# wine_prefix.sh: the wine prefix of the tests, made once. It is made with an X display of its own,
# because a prefix made without one remembers a 1024 x 768 screen and clamps windows to it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/support/wine_lib.sh
source "$here/wine_lib.sh"

stamp="$WINEPREFIX/hanoi-prefix-ready"
[ -f "$stamp" ] && exit 0
rm -rf "$WINEPREFIX"
mkdir -p "$(dirname "$WINEPREFIX")"

scratch=$(mktemp -d)
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$scratch"' EXIT
Xvfb -displayfd 3 -screen 0 3000x1700x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.err" &
xvfb_pid=$!
# shellcheck source=tests/support/wait_until.sh
source "$here/wait_until.sh"
wait_until 10 grep -q '^[0-9]' "$scratch/display" 2>/dev/null
grep -q '^[0-9]' "$scratch/display" || { cat "$scratch/xvfb.err" >&2; echo "FAIL: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$scratch/display")"

wineboot --init </dev/null >"$scratch/wineboot.log" 2>&1 || { cat "$scratch/wineboot.log" >&2; exit 1; }
stop_wineserver
[ -d "$WINEPREFIX/drive_c/windows" ] || { echo "FAIL: wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }
touch "$stamp"
echo "wine prefix ready in $WINEPREFIX"
