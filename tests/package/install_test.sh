#!/usr/bin/env bash
# install_test.sh: `make install` with DESTDIR and PREFIX=/usr, run under a strict umask. The staging
# directory then holds exactly the game and the replay tool (in games/, as Debian keeps games), the
# desktop entry with its launcher (in libexec/hanoi/), the icon, the AppStream metadata, the manual
# pages, the copyright notice and the changelog, with the modes a system install needs; the entry
# passes desktop-file-validate, its Exec names the installed launcher alone and its TryExec and
# Icon the installed game and icon; the metadata passes appstreamcli validate-tree without a
# remark, its newest release is the project's version and it names the entry; the installed replay
# tool, run from another directory, writes its move log there.
set -u -o pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for var in SOURCE_DIR BUILD_DIR VERSION; do
    [ -n "${!var:-}" ] || fail "$var must be set (tests/package/CMakeLists.txt sets it)"
done
for tool in make desktop-file-validate appstreamcli python3; do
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
drwxr-xr-x ./usr/games
-rwxr-xr-x ./usr/games/hanoi
-rwxr-xr-x ./usr/games/hanoi-replay
drwxr-xr-x ./usr/libexec
drwxr-xr-x ./usr/libexec/hanoi
-rwxr-xr-x ./usr/libexec/hanoi/hanoi-start
drwxr-xr-x ./usr/share
drwxr-xr-x ./usr/share/applications
-rw-r--r-- ./usr/share/applications/hanoi.desktop
drwxr-xr-x ./usr/share/doc
drwxr-xr-x ./usr/share/doc/hanoi
-rw-r--r-- ./usr/share/doc/hanoi/changelog.gz
-rw-r--r-- ./usr/share/doc/hanoi/copyright
drwxr-xr-x ./usr/share/icons
drwxr-xr-x ./usr/share/icons/hicolor
drwxr-xr-x ./usr/share/icons/hicolor/scalable
drwxr-xr-x ./usr/share/icons/hicolor/scalable/apps
-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/hanoi.svg
drwxr-xr-x ./usr/share/man
drwxr-xr-x ./usr/share/man/man6
-rw-r--r-- ./usr/share/man/man6/hanoi-replay.6.gz
-rw-r--r-- ./usr/share/man/man6/hanoi.6.gz
drwxr-xr-x ./usr/share/metainfo
-rw-r--r-- ./usr/share/metainfo/org.example.hanoi.metainfo.xml"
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
# Exec names the installed launcher and nothing else (tests/package/desktop_entry_test.sh runs it),
# the source tree's launcher unchanged; TryExec names the game, which the launcher runs.
program=$(key TryExec)
[ -n "$program" ] && [ -x "$stage/usr/games/$program" ] ||
    fail "expected TryExec=$program to name an installed program, there is no $stage/usr/games/$program"
[ "$(key Exec)" = /usr/libexec/hanoi/hanoi-start ] ||
    fail "expected Exec=/usr/libexec/hanoi/hanoi-start, the installed launcher, it is: $(key Exec)"
cmp -s "$SOURCE_DIR/data/hanoi-start" "$stage/usr/libexec/hanoi/hanoi-start" ||
    fail "expected the installed launcher to be data/hanoi-start"
[ "$(tail -1 "$SOURCE_DIR/data/hanoi-start")" = "exec $program" ] ||
    fail "expected the launcher to end by running $program, it ends: $(tail -1 "$SOURCE_DIR/data/hanoi-start")"
icon=$stage/usr/share/icons/hicolor/scalable/apps/$(key Icon).svg
[ -f "$icon" ] || fail "expected Icon=$(key Icon) to name the installed icon, there is no $icon"

# The AppStream metadata, alone and where software centres read it, beside the entry it launches.
metainfo=$stage/usr/share/metainfo/org.example.hanoi.metainfo.xml
for check in "validate $metainfo" "validate-tree $stage"; do
    verdict=$(appstreamcli ${check%% *} --no-net --pedantic "${check#* }" 2>&1)
    status=$?
    if [ "$status" -ne 0 ] || ! grep -qx '.*Validation was successful\.' <<<"$verdict"; then
        fail "expected appstreamcli ${check%% *} to accept the metadata without a remark, it said (status $status): $verdict"
    fi
done
python3 - "$metainfo" "$VERSION" "$(basename "$entry")" <<'EOF' ||
import sys
import xml.dom.minidom

component = xml.dom.minidom.parse(sys.argv[1]).documentElement
text = lambda element: "".join(node.data for node in element.childNodes if node.nodeType == node.TEXT_NODE).strip()
newest = component.getElementsByTagName("release")[0].getAttribute("version")
assert newest == sys.argv[2], f"the newest release is {newest}, the project's version {sys.argv[2]}"
launchable = [text(e) for e in component.getElementsByTagName("launchable")]
assert launchable == [sys.argv[3]], f"the launchable is {launchable}, expected {sys.argv[3]}"
EOF
    fail "expected the metadata's newest release to be $VERSION and its launchable the desktop entry (above)"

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
    "$stage/usr/games/hanoi-replay" >trace.txt 2>replay.err || status=$?
[ "$status" -eq 0 ] || fail "expected the installed hanoi-replay to end with status 0, got $status: $(cat replay.err)"
[ -f test.out ] || fail "expected the installed hanoi-replay to write test.out in its working directory $elsewhere"
printf '3\n' | cmp -s - test.out || fail "expected test.out to hold the autorun's total, '3\\n'; it holds '$(od -An -c test.out)'"
echo "PASS"
