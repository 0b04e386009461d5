#!/usr/bin/env bash
# test-fresh.sh BUILD [RELEASE [ROUTE...]]: the README's set-up tried as a newcomer would, on
# pristine Debian machines of RELEASE (12, the default, or 13): for each route a root built with
# mmdebstrap from this machine's own apt sources (its mirrors, with RELEASE's suites), the checkout
# cloned into it, the README's commands run inside, and the root removed.
# Routes (side by side; by default make, gtest and cmake on Debian 12, make and full on 13):
#   make   only build-essential cmake git sudo ca-certificates: make, then make run
#   gtest  the same and GoogleTest (googletest libgtest-dev libgmock-dev): the same
#   cmake  only the packages the README lists: its plain CMake commands
#   full   as make, then make test and make again
# Each build's pictures of every screen (docs/screens.script), drawn by its replay tool, must be
# pixel for pixel BUILD's (the host's build).
# What make installed is counted (packages, and the bytes apt downloaded). As root. Interrupted,
# it stops its routes and removes everything it made; a step that fails says which.
set -euo pipefail

usage="usage: test-fresh.sh BUILD [12|13 [make|gtest|cmake|full]...]"
[ $# -ge 1 ] || { echo "$usage" >&2; exit 64; }
[ "$(id -u)" -eq 0 ] || { echo "test-fresh.sh builds Debian roots: run it as root" >&2; exit 1; }
command -v mmdebstrap >/dev/null && command -v compare >/dev/null ||
    { echo "test-fresh.sh needs mmdebstrap and ImageMagick (scripts/install-deps.sh installs them)" >&2; exit 1; }
checkout=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
host_replay=$(realpath "$1")/hanoi-replay
[ -x "$host_replay" ] || { echo "test-fresh.sh: no replay tool in $1 (make builds it)" >&2; exit 1; }
shift
release=${1:-12}
[ $# -gt 0 ] && shift
case $release in
12) suite=bookworm default_routes=(make gtest cmake) ;;
13) suite=trixie default_routes=(make full) ;;
*) echo "$usage" >&2; exit 64 ;;
esac
[ $# -gt 0 ] || set -- "${default_routes[@]}"
routes=("$@")

work=$(mktemp -d "${TMPDIR:-/tmp}/hanoi-fresh.XXXXXX")
# Every root's processes run in a PID and mount namespace of their own (in_root), which ends with
# them. Each route runs in a process group of its own (job control): an interrupted run ends the
# routes' groups, waits for them, and only then removes the folder, roots and all.
set -m
pids=()
stop_routes() {
    local pid
    for pid in "${pids[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap 'rm -rf --one-file-system "$work"' EXIT
trap 'trap "" INT TERM; echo "test-fresh: interrupted; stopping the routes" >&2; stop_routes; exit 130' INT TERM
chmod 755 "$work"

base_packages=build-essential,cmake,git,sudo,ca-certificates
# The packages of the README's table of what building and playing need: its second column, or on
# Debian 13 its third where that names any.
readme_packages() {
    sed -n '/^## What building and playing need/,/^## /p' "$checkout/README.md" |
        grep '^| ' | tail -n +2 | awk -F'|' -v r="$release" '{ print (r == 13 && $4 ~ /`/) ? $4 : $3 }' |
        grep -o '`[^`]*`' | tr -d '`' | paste -sd,
}

# The host's apt sources, its own release's suites (codename, -updates, -security) named for
# RELEASE's: the roots' packages come from where this machine's come from.
host_suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
sources=()
mkdir "$work/sources"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -s "$f" ] || continue
    sed "s/\\b$host_suite\\b/$suite/g" "$f" >"$work/sources/${#sources[@]}-${f##*/}"
    sources+=("$work/sources/${#sources[@]}-${f##*/}")
done

# new_root DIR PACKAGES: a root of RELEASE with PACKAGES (comma-separated) and what they need, the
# certificates this machine trusts (npm in the full route reaches its registry through them), a
# user "newcomer" who may use sudo, and the checkout cloned into that user's home.
new_root() {
    local root=$1 packages=$2
    mmdebstrap --quiet --variant=apt --include="$packages" "$suite" "$root" "${sources[@]}" >"$work/$route.mmdebstrap" 2>&1 ||
        { cat "$work/$route.mmdebstrap"; echo "FAIL: mmdebstrap could not make the $suite root"; return 1; }
    if [ -d "$root/usr/local/share/ca-certificates" ] && [ -x "$root/usr/sbin/update-ca-certificates" ]; then
        cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/" 2>/dev/null || true
        in_root "$root" update-ca-certificates >"$work/$route.certificates" 2>&1 ||
            { cat "$work/$route.certificates"; echo "FAIL: update-ca-certificates failed in the root"; return 1; }
    fi
    # The user as a machine's installer makes one (useradd's package is not in every root).
    echo "newcomer:x:1000:1000::/home/newcomer:/bin/bash" >>"$root/etc/passwd"
    echo "newcomer:x:1000:" >>"$root/etc/group"
    echo "newcomer:*:20000:0:99999:7:::" >>"$root/etc/shadow"
    mkdir -p "$root/home/newcomer"
    echo "127.0.0.1 localhost $(cat "$root/etc/hostname" 2>/dev/null)" >"$root/etc/hosts"
    [ -d "$root/etc/sudoers.d" ] && echo 'newcomer ALL=(ALL) NOPASSWD:ALL' >"$root/etc/sudoers.d/newcomer"
    git clone --quiet --no-hardlinks "$checkout" "$root/home/newcomer/hanoi"
    chown -R 1000:1000 "$root/home/newcomer"
}

# in_root DIR COMMAND...: COMMAND as root inside the root, with /proc, /sys and /dev, in an
# environment of its own (the host's TMPDIR, say, names nothing there); ended with unshare.
in_root() {
    local root=$1
    shift
    unshare --mount --pid --fork --kill-child --propagation private sh -c '
        root=$1; shift
        mount -t proc proc "$root/proc" && mount -t sysfs sys "$root/sys" && mount --rbind /dev "$root/dev" &&
            exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"' sh "$root" "$@"
}

# as_newcomer DIR SCRIPT: the shell SCRIPT in the checkout, as the newcomer in a login's bare
# environment (no display).
as_newcomer() {
    in_root "$1" runuser -u newcomer -- env -i HOME=/home/newcomer USER=newcomer LANG=C.UTF-8 \
        PATH=/usr/local/bin:/usr/bin:/bin:/usr/games bash -c "cd ~/hanoi && $2"
}

# The installed packages, one name a line.
installed() { in_root "$1" dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' | awk '/^ii/ { print $2 }' | sort; }

# timed LABEL DIR SCRIPT: as_newcomer, printing LABEL and the wall time it took, and of SCRIPT's
# output what apt installed and what CTest counted (all of its end where it fails).
timed() {
    local start=$EPOCHREALTIME out
    out=$work/$route.$(tr -c 'a-z\n' - <<<"$1").out
    as_newcomer "$2" "$3" >"$out" 2>&1 ||
        { tail -n 80 "$out"; echo "FAIL: '$3' failed in the $route root (the end of its output above)"; return 1; }
    grep -E '^Installing |tests passed|tests failed out of' "$out" || true
    echo "$1: $(awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.0f", e - s }') s"
}

# counted LABEL DIR SCRIPT: timed, printing how many packages SCRIPT installed and how much apt
# downloaded for them (the archives it left in its cache).
counted() {
    local root=$2 before after
    before=$(installed "$root")
    rm -f "$root"/var/cache/apt/archives/*.deb
    timed "$@" || return 1
    after=$(installed "$root")
    local count bytes
    count=$(comm -13 <(echo "$before") <(echo "$after") | wc -l)
    bytes=$(find "$root/var/cache/apt/archives" -name '*.deb' -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
    echo "$1 installed $count packages, $(awk -v b="$bytes" 'BEGIN { printf "%.1f MB", b / 1e6 }') downloaded"
}

# check_programs DIR: the game and the replay tool built; without a display the game says what is
# missing in one line and ends with status 1 (through make run where a Makefile route built it);
# the replay tool's pictures of every screen are the host's, pixel for pixel.
check_programs() {
    local root=$1 home=$1/home/newcomer/hanoi
    [ -x "$home/build/hanoi" ] && [ -x "$home/build/hanoi-replay" ] ||
        { echo "FAIL: build/hanoi and build/hanoi-replay were not both built"; return 1; }
    local run=(./build/hanoi) status=0
    [ "$route" = cmake ] || run=(make run)
    as_newcomer "$root" "${run[*]}" >"$work/$route.run.out" 2>"$work/$route.run.err" || status=$?
    local message
    message=$(grep '^hanoi: ' "$work/$route.run.err" || true)
    if [ "$(echo "$message" | wc -l)" -ne 1 ] || ! grep -q 'DISPLAY' <<<"$message"; then
        echo "FAIL: '${run[*]}' without a display printed no one-line message naming DISPLAY:"
        cat "$work/$route.run.err"
        return 1
    fi
    # make's own status is 2 when the game fails: the game's is in its "Error" line.
    if { [ "$route" = cmake ] && [ $status -ne 1 ]; } ||
        { [ "$route" != cmake ] && ! grep -q '\] Error 1$' "$work/$route.run.err"; }; then
        echo "FAIL: '${run[*]}' without a display: expected the game's status 1, got:"
        cat "$work/$route.run.err"
        return 1
    fi
    echo "${run[*]} without a display: status 1, '$message'"
    as_newcomer "$root" "mkdir /tmp/screens && cd /tmp/screens && ~/hanoi/build/hanoi-replay <~/hanoi/docs/screens.script" >/dev/null ||
        { echo "FAIL: the replay tool could not play docs/screens.script"; return 1; }
    local picture differ
    for picture in "$work"/host-screens/*.png; do
        differ=$(compare -metric AE "$root/tmp/screens/${picture##*/}" "$picture" null: 2>&1) || true
        [ "$differ" = 0 ] ||
            { echo "FAIL: the replay tool's ${picture##*/} differs from the host build's in $differ pixels"; return 1; }
    done
    echo "the replay tool's $(ls "$work"/host-screens/*.png | wc -l) pictures of docs/screens.script are the host build's, pixel for pixel"
}

# warnings_shown DIR: the root's build shows compiler warnings and does not stop on them.
warnings_shown() {
    local flags=$1/home/newcomer/hanoi/build/CMakeFiles/hanoi.dir/flags.make
    [ -f "$flags" ] || { echo "FAIL: no $flags"; return 1; }
    ! grep -q -- '-Werror' "$flags" || { echo "FAIL: the build of the game turns warnings into errors"; return 1; }
    grep -q -- '-Wall' "$flags" || { echo "FAIL: the build of the game shows no warnings (no -Wall)"; return 1; }
    echo "the build shows warnings, not fatal"
}

# The README's plain CMake commands (its block after "On a system without apt"), as the newcomer;
# the install line, without sudo (not among the packages listed), as root.
readme_cmake() {
    local root=$1 line lines
    mapfile -t lines < <(awk '/^On a system without apt/ { f = 1 } f && /^```/ { if (b) exit; b = 1; next } b' \
        "$checkout/README.md" | sed 's/ *#.*//')
    [ ${#lines[@]} -gt 0 ] || { echo "FAIL: no commands after 'On a system without apt' in the README"; return 1; }
    for line in "${lines[@]}"; do
        case $line in
        ./build/hanoi) ;; # check_programs runs it
        sudo\ *)
            in_root "$root" sh -c "cd /home/newcomer/hanoi && ${line#sudo }" >/dev/null ||
                { echo "FAIL: '$line' failed"; return 1; }
            echo "${line#sudo } (as root): done" ;;
        *) timed "$line" "$root" "$line >/dev/null" || return 1 ;;
        esac
    done
    [ -x "$root/usr/local/bin/hanoi" ] || { echo "FAIL: cmake --install put no hanoi in /usr/local/bin"; return 1; }
}

# run_route ROUTE: one route from its root's making to its removal; its report in $work/ROUTE.log.
run_route() {
    route=$1
    local root=$work/$route start=$EPOCHREALTIME
    case $route in
    make | full) new_root "$root" "$base_packages" ;;
    gtest) new_root "$root" "$base_packages,googletest,libgtest-dev,libgmock-dev" ;;
    cmake) new_root "$root" "$(readme_packages)" ;;
    *) echo "unknown route $route"; return 64 ;;
    esac
    echo "root made with $(installed "$root" | wc -l) packages in $(awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.0f", e - s }') s"
    case $route in
    make | gtest)
        counted make "$root" make
        check_programs "$root"
        grep -q '^BUILD_TESTING:BOOL=OFF' "$root/home/newcomer/hanoi/build/CMakeCache.txt" ||
            { echo "FAIL: make configured the tests"; return 1; }
        warnings_shown "$root"
        ;;
    cmake)
        readme_cmake "$root"
        check_programs "$root"
        warnings_shown "$root"
        ;;
    full)
        counted make "$root" make
        counted "make test" "$root" "make test"
        timed "make after make test" "$root" "make"
        grep -q '^BUILD_TESTING:BOOL=ON' "$root/home/newcomer/hanoi/build/CMakeCache.txt" ||
            { echo "FAIL: make after make test left the tests out of the build"; return 1; }
        warnings_shown "$root"
        check_programs "$root"
        ;;
    esac
}

mkdir "$work/host-screens"
(cd "$work/host-screens" && "$host_replay" <"$checkout/docs/screens.script" >/dev/null)
start=$EPOCHREALTIME
for route in "${routes[@]}"; do
    # A step that fails without saying why is named by the trap.
    (
        set -eE
        trap 'echo "FAIL: \"$BASH_COMMAND\" ended with status $?"' ERR
        run_route "$route"
    ) >"$work/$route.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!routes[@]}"; do
    status=0
    wait "${pids[$i]}" || status=$?
    echo "== ${routes[$i]} route: $([ $status -eq 0 ] && echo passed || echo FAILED)"
    sed 's/^/   /' "$work/${routes[$i]}.log"
    [ $status -eq 0 ] || failed=1
done
echo "test-fresh: $(awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.0f", e - s }') s for ${routes[*]} on Debian $release"
exit $failed
