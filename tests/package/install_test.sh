#!/usr/bin/env bash
# install_test.sh: `make install` with DESTDIR and PREFIX=/usr, run under a strict umask. The staging
# directory then holds exactly the game, the replay tool, the desktop entry and the icon, with the
# modes a system install needs; the entry passes desktop-file-validate and names the installed
# binary and icon; the installed replay tool, run from another directory, writes its move log there.
set -u -o pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for var in SOURCE_DIR BUILD_DIR; do
    [ -n "${!var:-}" ] || fail "$var must be set (tests/package/CMakeLists.txt sets it)"
done
for tool in make desktop-file-validate python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
stage=$scratch/stage

# This test may itself run under make; its job server is not this make's.
unset MAKEFLAGS MFLAGS MAKELEVEL
if ! (umask 077 && make -C "$SOURCE_DIR" install BUILD="$BUILD_DIR" DESTDIR="$stage" PREFIX=/usr) \
    >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    fail "make install DESTDIR=$stage PREFIX=/usr failed"
fi

listing=$(cd "$stage" && find . -mindepth 1 -printf '%M %p\n' | sort -k 2)
expected="drwxr-xr-x ./usr
drwxr-xr-x ./usr/bin
-rwxr-xr-x ./usr/bin/hanoi
-rwxr-xr-x ./usr/bin/hanoi-replay
drwxr-xr-x ./usr/share
drwxr-xr-x ./usr/share/applications
-rw-r--r-- ./usr/share/applications/hanoi.desktop
drwxr-xr-x ./usr/share/icons
drwxr-xr-x ./usr/share/icons/hicolor
drwxr-xr-x ./usr/share/icons/hicolor/scalable
drwxr-xr-x ./usr/share/icons/hicolor/scalable/apps
-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/hanoi.svg"
[ "$listing" = "$expected" ] ||
    fail "expected the staging directory to hold exactly (mode, path):
$expected
it holds:
$listing"
echo "installed under $stage:"
echo "$listing"

entry=$stage/usr/share/applications/hanoi.desktop
verdict=$(desktop-file-validate "$entry" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$verdict" ]; then
    fail "expected desktop-file-validate to accept the entry without a remark, it said (status $status): $verdict"
fi

# The value of KEY in the entry, empty when the key is missing.
key() { awk -v key="$1=" 'index($0, key) == 1 {print substr($0, length(key) + 1)}' "$entry"; }

[ "$(key Name)" = "Turnurile din Hanoi" ] || fail "expected Name=Turnurile din Hanoi, got '$(key Name)'"
[ -n "$(key Comment)" ] || fail "expected an English Comment in the entry"
[ -n "$(key 'Comment[ro]')" ] || fail "expected a Romanian Comment[ro] in the entry"
[ "$(key Comment)" != "$(key 'Comment[ro]')" ] || fail "expected Comment[ro] to differ from the English Comment"
categories=";$(key Categories)"
for category in Game LogicGame; do
    [[ $categories == *";$category;"* ]] || fail "expected Categories to hold $category, got '$(key Categories)'"
done
exec_line=$(key Exec)
exec_name=${exec_line%% *}
[ -x "$stage/usr/bin/$exec_name" ] ||
    fail "expected Exec=$exec_name to name an installed program, there is no $stage/usr/bin/$exec_name"
icon=$stage/usr/share/icons/hicolor/scalable/apps/$(key Icon).svg
[ -f "$icon" ] || fail "expected Icon=$(key Icon) to name the installed icon, there is no $icon"

python3 - "$icon" <<'EOF' || fail "expected the icon to be an SVG image with a square view box"
import sys
import xml.dom.minidom

svg = xml.dom.minidom.parse(sys.argv[1]).documentElement
assert svg.tagName == "svg", f"the root element is <{svg.tagName}>"
x, y, w, h = (float(v) for v in svg.getAttribute("viewBox").split())
assert w == h > 0, f"the view box is {w} x {h}"
EOF

# The installed replay tool from an unrelated directory: AUTORUN with two disks, then a key.
elsewhere=$scratch/elsewhere
mkdir "$elsewhere"
cd "$elsewhere" || fail "cannot enter $elsewhere"
status=0
printf '7200 click 400 300\n8000 click 650 200\n12000 key q\n' |
    "$stage/usr/bin/hanoi-replay" >trace.txt 2>replay.err || status=$?
[ "$status" -eq 0 ] || fail "expected the installed hanoi-replay to end with status 0, got $status: $(cat replay.err)"
[ -f test.out ] || fail "expected the installed hanoi-replay to write test.out in its working directory $elsewhere"
printf '3\n' | cmp -s - test.out || fail "expected test.out to hold the autorun's total, '3\\n'; it holds '$(od -An -c test.out)'"
echo "PASS"
