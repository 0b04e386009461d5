#!/usr/bin/env bash
# package_test.sh [--install]: the Debian package `make package` builds, under a strict umask. Its
# name and control fields; exactly the expected files, owned by root with the modes a system install
# needs; lintian finding no error and no warning in it, and no hardening tag even when pedantic;
# hardening-check passing on both programs; the changelog's version the package's;
# stripped binaries without a run path, every library they link found; Depends naming SDL2,
# fontconfig, zlib, the fonts and the package of every library the binaries link, but not FreeType
# (text is rasterized by the game itself), and apt able to satisfy it. With --install (`make test-install`, as root): apt-get installs it, the
# installed game starts in a real window from an empty directory and ends on a key with an empty
# move log there, the installed hanoi-replay plays a script, and purging it leaves the system's
# package set as it was.
set -u -o pipefail

here=$(cd "$(dirname "$0")" && pwd)
install=false
[ "${1:-}" = --install ] && install=true

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

skip() {
    echo "SKIP: $*"
    exit 77
}

for var in SOURCE_DIR BUILD_DIR VERSION; do
    [ -n "${!var:-}" ] || fail "$var must be set (tests/package/CMakeLists.txt sets it)"
done
for tool in make dpkg dpkg-deb dpkg-query dpkg-parsechangelog apt-get objdump readelf ldd file lintian hardening-check; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done

scratch=$(mktemp -d)
added_packages=""
cleanup() {
    # Only after a failure between the install and the purge below.
    if [ -n "$added_packages" ]; then
        # shellcheck disable=SC2086
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -q $added_packages >/dev/null 2>&1
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

arch=$(dpkg --print-architecture)
deb=$BUILD_DIR/hanoi_${VERSION}_${arch}.deb
rm -f "$deb"
# This test may itself run under make; its job server is not this make's.
unset MAKEFLAGS MFLAGS MAKELEVEL
if ! (umask 077 && make -C "$SOURCE_DIR" package BUILD="$BUILD_DIR") >"$scratch/package.log" 2>&1; then
    cat "$scratch/package.log" >&2
    fail "make package failed"
fi
[ -f "$deb" ] || fail "expected make package to write $deb; it wrote: $(ls "$BUILD_DIR"/*.deb 2>/dev/null)"

field() { dpkg-deb -f "$deb" "$1"; }
for pair in "Package hanoi" "Version $VERSION" "Architecture $arch" "Section games"; do
    name=${pair%% *} value=${pair#* }
    [ "$(field "$name")" = "$value" ] || fail "expected the control field $name: $value, got '$(field "$name")'"
done

listing=$(dpkg-deb -c "$deb" | awk '{print $1, $2, $6}' | sort -k 3)
expected="drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/games/
-rwxr-xr-x root/root ./usr/games/hanoi
-rwxr-xr-x root/root ./usr/games/hanoi-replay
drwxr-xr-x root/root ./usr/libexec/
drwxr-xr-x root/root ./usr/libexec/hanoi/
-rwxr-xr-x root/root ./usr/libexec/hanoi/hanoi-start
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/applications/
-rw-r--r-- root/root ./usr/share/applications/hanoi.desktop
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/hanoi/
-rw-r--r-- root/root ./usr/share/doc/hanoi/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/hanoi/copyright
drwxr-xr-x root/root ./usr/share/icons/
drwxr-xr-x root/root ./usr/share/icons/hicolor/
drwxr-xr-x root/root ./usr/share/icons/hicolor/scalable/
drwxr-xr-x root/root ./usr/share/icons/hicolor/scalable/apps/
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/hanoi.svg
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man6/
-rw-r--r-- root/root ./usr/share/man/man6/hanoi-replay.6.gz
-rw-r--r-- root/root ./usr/share/man/man6/hanoi.6.gz
drwxr-xr-x root/root ./usr/share/metainfo/
-rw-r--r-- root/root ./usr/share/metainfo/org.example.hanoi.metainfo.xml"
[ "$listing" = "$expected" ] ||
    fail "expected the package to hold exactly (mode, owner, path):
$expected
it holds:
$listing"

# The package names in Depends, one a line, alternatives included, versions dropped.
depends=$(field Depends)
declared=$(tr ',|' '\n' <<<"$depends" | sed 's/(.*)//; s/[[:space:]]//g' | grep -v '^$')
duplicates=$(sort <<<"$declared" | uniq -d)
[ -z "$duplicates" ] || fail "expected each package once in Depends, these appear more than once: $duplicates; Depends: $depends"
declares() { grep -qx -- "$1" <<<"$declared"; }
for package in libsdl2-2.0-0 libfontconfig1 zlib1g fontconfig fonts-liberation2 fonts-urw-base35; do
    declares "$package" || fail "expected Depends to name $package; Depends: $depends"
done
declares libfreetype6 && fail "expected Depends not to name libfreetype6, which no binary links; Depends: $depends"

# The installed package owning library file PATH; merged /usr means dpkg may know it with or
# without the /usr prefix.
owner_of() {
    local path=$1 candidate found
    for candidate in "$path" "${path#/usr}" "/usr$path" "$(readlink -f "$path")"; do
        found=$(dpkg-query -S "$candidate" 2>/dev/null | head -1) && [ -n "$found" ] && {
            echo "${found%%:*}"
            return 0
        }
    done
    return 1
}

# lintian's informational and pedantic tags are printed, its errors and warnings fail the test, and
# so does any hardening tag.
lintian_report=$(lintian -I --pedantic "$deb" 2>&1)
lintian_status=$?
echo "lintian:"
grep -v '^running with root privileges' <<<"$lintian_report"
! grep -q '^[EW]: ' <<<"$lintian_report" || fail "expected lintian to find no error and no warning in the package"
! grep -q '^.: hanoi: hardening-' <<<"$lintian_report" || fail "expected lintian to find no hardening tag in the package"
((lintian_status == 0)) || fail "lintian failed (status $lintian_status)"

dpkg-deb -x "$deb" "$scratch/root"
changelog_version=$(gzip -dc "$scratch/root/usr/share/doc/hanoi/changelog.gz" | dpkg-parsechangelog -l - -S Version 2>&1)
[ "$changelog_version" = "$VERSION" ] ||
    fail "expected the newest changelog entry to be version $VERSION, it is '$changelog_version'"
# Control flow protection marks a program only when every object it links is marked; where the C
# library's own start files are not (Debian 12 and 13), no program has it, and hardening-check
# leaves it out.
hardening_options=()
start_files=$(${CXX:-c++} -print-file-name=Scrt1.o)
if [ "$(dpkg --print-architecture)" = amd64 ] && ! readelf -n "$start_files" | grep -q 'IBT, SHSTK'; then
    hardening_options+=(--nocfprotection)
fi
for program in hanoi hanoi-replay; do
    binary=$scratch/root/usr/games/$program
    hardened=$(hardening-check "${hardening_options[@]}" "$binary" 2>&1) ||
        fail "expected $program hardened, hardening-check ${hardening_options[*]} says: $hardened"
    kind=$(file -b "$binary")
    [[ $kind == ELF* ]] || fail "expected $program to be an ELF executable, file says: $kind"
    [[ $kind != *"not stripped"* ]] || fail "expected $program to be stripped in the package, file says: $kind"
    paths=$(objdump -p "$binary" | awk '$1 == "RPATH" || $1 == "RUNPATH"')
    [ -z "$paths" ] || fail "expected $program without a run path, it has: $paths"
    resolved=$(ldd "$binary") || fail "ldd cannot read $program"
    ! grep -q 'not found' <<<"$resolved" || fail "expected every library $program links to be found: $resolved"
    for soname in $(objdump -p "$binary" | awk '$1 == "NEEDED" {print $2}'); do
        path=$(awk -v soname="$soname" '$1 == soname && $2 == "=>" {print $3}' <<<"$resolved")
        [ -n "$path" ] || fail "ldd does not say where $program's library $soname is: $resolved"
        package=$(owner_of "$path") || fail "no installed package owns $path, which $program links as $soname"
        declares "$package" ||
            fail "$program links $soname from $package, which Depends does not name; Depends: $depends"
        echo "$program links $soname from $package"
    done
done

# apt resolves Depends from the packages installed and those it knows of.
simulation=$(apt-get -s install "$deb" 2>&1) ||
    fail "expected apt-get to be able to install the package, its simulation says: $simulation"
echo "Depends: $depends"
echo "$listing"

if ! $install; then
    echo "PASS"
    exit 0
fi
[ "$(id -u)" -eq 0 ] || fail "installing the package system-wide with apt-get needs root"
# One system install at a time, should this test run from several build trees at once.
exec 9>/run/lock/hanoi-package-test.lock
flock -w 300 9 || fail "another run of this test held /run/lock/hanoi-package-test.lock for 5 minutes"
status=$(dpkg-query -W -f='${db:Status-Status}' hanoi 2>/dev/null)
[ -z "$status" ] || [ "$status" = not-installed ] ||
    skip "the package checks passed; a hanoi package is already on this system ($status), which this test leaves alone"
changes=$(grep -E '^(Inst [^ ]+ \[|Remv )' <<<"$simulation")
[ -z "$changes" ] ||
    skip "the package checks passed; installing it would upgrade or remove packages, which this test does not do: $changes"

# Packages, versions and states, to compare after the purge.
package_set() { dpkg-query -W -f='${binary:Package} ${Version} ${db:Status-Abbrev}\n' | sort; }
before=$(package_set)
export DEBIAN_FRONTEND=noninteractive
chmod 755 "$scratch"
cp "$deb" "$scratch/"
chmod 644 "$scratch/${deb##*/}"
installing=$(apt-get install -y -q "$scratch/${deb##*/}" 2>&1)
installed_status=$?
added_packages=$(comm -13 <(awk '{print $1}' <<<"$before") <(package_set | awk '{print $1}') | tr '\n' ' ')
((installed_status == 0)) || fail "apt-get install of the package failed: $installing"
echo "apt-get installed: $added_packages"
[ "$(dpkg-query -W -f='${Version}' hanoi)" = "$VERSION" ] || fail "expected hanoi $VERSION installed, dpkg says: $(dpkg-query -W hanoi)"
for file in /usr/games/hanoi /usr/games/hanoi-replay /usr/libexec/hanoi/hanoi-start /usr/share/applications/hanoi.desktop \
    /usr/share/icons/hicolor/scalable/apps/hanoi.svg /usr/share/metainfo/org.example.hanoi.metainfo.xml; do
    [ -f "$file" ] || fail "expected the installed package to provide $file"
done

HANOI=/usr/games/hanoi bash "$here/run_installed.sh" || fail "the installed game did not run as expected (above)"

replay_dir=$scratch/replay
mkdir "$replay_dir"
cd "$replay_dir" || fail "cannot enter $replay_dir"
replay_status=0
printf '1000 snap title.png\n7200 click 400 300\n8000 click 650 200\n12000 key q\n' |
    /usr/games/hanoi-replay >trace.txt 2>replay.err || replay_status=$?
((replay_status == 0)) || fail "expected the installed hanoi-replay to end with status 0, got $replay_status: $(cat replay.err)"
[ "$(head -1 trace.txt)" = "0 initgraph 1300 700" ] ||
    fail "expected the trace to start with '0 initgraph 1300 700', it starts with '$(head -1 trace.txt)'"
printf '3\n' | cmp -s - test.out ||
    fail "expected the installed hanoi-replay to write test.out holding '3\\n' in $replay_dir; it holds '$(od -An -c test.out 2>&1)'"
snapshot=$(file -b title.png)
[[ $snapshot == "PNG image data, 1300 x 700, 8-bit/color RGB"* ]] ||
    fail "expected the snapshot to be a 1300 x 700 RGB PNG, file says: $snapshot"
echo "the installed hanoi-replay ran: $(wc -l <trace.txt) trace lines, test.out holds 3"
cd /

# shellcheck disable=SC2086
purging=$(apt-get purge -y -q $added_packages 2>&1) || fail "apt-get purge $added_packages failed: $purging"
added_packages=""
after=$(package_set)
[ "$after" = "$before" ] ||
    fail "expected the package set as before the install after the purge; it differs: $(diff <(echo "$before") <(echo "$after"))"
[ ! -e /usr/games/hanoi ] || fail "expected /usr/games/hanoi gone after the purge"
echo "purged; the system's package set is as before"
echo "PASS"
