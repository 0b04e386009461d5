#!/usr/bin/env bash
# files_test.sh PART: the files of hanoi-replay.exe under wine, where Windows' own calls differ from
# the C runtime's and from POSIX. PART is one of:
#   shared-log  eight games in one folder, all started before their first move, each appending
#               2500 moves: every line whole, none lost (the emptying starts all come first);
#   full-disk   a small tmpfs (in a mount namespace of the test's own; skipped with a message where
#               it may not be mounted): the move log keeps whole lines only, with the system's
#               reason, and a failed snapshot leaves the earlier file as it was and no other;
#   names       UTF-8 snapshot names as the same bytes as on Linux, names that are not UTF-8 or
#               that name the move log by a Windows spelling or through a dangling link refused,
#               names escaped in messages, a disk file named through the device namespace
#               replaced whole, and the usage that cannot be written.
# The Linux tool (HANOI_REPLAY) gives the expected standard error where both must agree.
set -u -o pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/wine_lib.sh"
part=${1:?PART: shared-log, full-disk or names}

for tool in "${HANOI_REPLAY:-}" "${HANOI_REPLAY_EXE:-}"; do
    [ -f "$tool" ] || { echo "FAIL: HANOI_REPLAY and HANOI_REPLAY_EXE must name the tools, got '$tool'" >&2; exit 1; }
done

scratch=$(mktemp -d)
trap 'stop_wineserver; rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $1" >&2
    failures=$((failures + 1))
}

# A game of three disks whose top disk goes from tower 1 to tower 3 and back, MOVES moves, after
# IGNORED clicks that the menu reads and ignores (each a few lines of trace).
shuttle_script() {
    awk -v moves="$1" -v ignored="$2" 'BEGIN {
        t = 7200
        for (i = 0; i < ignored; i++) { print t, "click 50 650"; t += 2 }
        print t + 100, "click 500 400"; print t + 1000, "click 1050 200"; t += 2000
        for (i = 0; i < moves; i++) {
            if (i % 2 == 0) { print t, "click 250 425"; print t + 100, "click 1050 400" }
            else { print t, "click 1050 525"; print t + 100, "click 250 400" }
            t += 200
        }
        print t + 1000, "key q"
    }'
}

# The expected log of the first N moves of the shuttle, with CRLF line ends.
shuttle_log() { awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) printf "%s\r\n", (i % 2 == 0 ? "1 3" : "3 1") }'; }

shared_log() {
    local runs=8 moves=2500 dir="$scratch/shared" i fd
    mkdir -p "$dir"
    # 6000 ignored clicks make over 300 KB of trace before the first move: more than the tool's
    # 64 KiB buffer and a pipe's 64 KiB hold, so a run whose trace is not read cannot reach its
    # first move. Its first byte of trace comes after its start has emptied the log.
    shuttle_script "$moves" 6000 >"$dir/script"
    wineserver -p
    local fds=() games=() readers=()
    for i in $(seq "$runs"); do
        mkfifo "$dir/trace$i"
        (cd "$dir" && timeout -k 5 300 wine "$HANOI_REPLAY_EXE" <script >"trace$i" 2>"err$i"; echo $? >"$dir/status$i") &
        games+=($!)
        exec {fd}<"$dir/trace$i"
        fds+=("$fd")
    done
    for fd in "${fds[@]}"; do
        dd bs=1 count=1 status=none <&"$fd" >/dev/null
    done
    for fd in "${fds[@]}"; do
        cat <&"$fd" >/dev/null &
        readers+=($!)
        exec {fd}<&-
    done
    wait "${games[@]}"
    # A wine process of the prefix that inherited a trace would keep its reader waiting.
    stop_wineserver
    wait "${readers[@]}"
    for i in $(seq "$runs"); do
        [ "$(cat "$dir/status$i")" = 0 ] || fail "shared log: run $i ended with status $(cat "$dir/status$i"): $(cat "$dir/err$i")"
        [ -s "$dir/err$i" ] && fail "shared log: run $i said '$(cat "$dir/err$i")'"
    done
    local lines there=$((runs * moves / 2))
    lines=$(awk 'END { print NR }' "$dir/test.out")
    [ "$lines" = $((runs * moves)) ] || fail "shared log: $lines lines of $((runs * moves))"
    local foreign
    foreign=$(grep -c -v -x -e $'1 3\r' -e $'3 1\r' "$dir/test.out")
    [ "$foreign" = 0 ] || fail "shared log: $foreign torn or garbled lines, such as '$(grep -v -x -e $'1 3\r' -e $'3 1\r' "$dir/test.out" | head -3 | tr '\r\n' '| ')'"
    [ "$(grep -c -x $'1 3\r' "$dir/test.out")" = "$there" ] || fail "shared log: not $there lines '1 3'"
    [ "$(tail -c 2 "$dir/test.out" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "shared log: the last line is not whole"
    ((failures == 0)) && echo "PASS: $runs games in one folder logged all $((runs * moves)) lines whole"
}

# The part of full_disk that runs in the mount namespace: the small tmpfs on $1, results in $2.
on_small_disk() {
    local disk=$1 out=$2
    mount -t tmpfs -o size=4k tmpfs "$disk" || exit 97
    stop_wineserver # a server started outside would not see the mount
    wineserver -p
    # The log: 819 lines of 5 bytes fit the 4096, the 820th is cut after its first byte.
    (cd "$disk" && wine "$HANOI_REPLAY_EXE" <"$out/log.script" >/dev/null 2>"$out/log.err"; echo $? >"$out/log.status")
    cp "$disk/test.out" "$out/test.out"
    rm -f "$disk/test.out"
    # The snapshot: the earlier picture stays, on a disk filled to its last byte.
    printf old >"$disk/menu.png"
    dd if=/dev/zero of="$disk/filler" bs=4096 2>/dev/null
    (cd "$disk" && wine "$HANOI_REPLAY_EXE" <"$out/snap.script" >/dev/null 2>"$out/snap.err"; echo $? >"$out/snap.status")
    cat "$disk/menu.png" >"$out/picture"
    (cd "$disk" && ls -A) >"$out/names"
    stop_wineserver
}

full_disk() {
    local out="$scratch/out"
    mkdir -p "$scratch/disk" "$out"
    shuttle_script 1000 0 >"$out/log.script"
    printf '7500 snap menu.png\n9000 key q\n' >"$out/snap.script"
    stop_wineserver
    export -f on_small_disk stop_wineserver
    export HANOI_REPLAY_EXE
    unshare --mount --propagation private bash -c 'on_small_disk "$1" "$2"' bash "$scratch/disk" "$out" 2>"$scratch/unshare.err"
    local status=$?
    if [ "$status" = 97 ] || [ ! -f "$out/log.status" ]; then
        echo "SKIP: this test may not mount a tmpfs in a mount namespace of its own (it needs root): $(head -c 200 "$scratch/unshare.err")"
        return 0
    fi
    [ "$(cat "$out/log.status")" = 0 ] || fail "full disk: the game ended with status $(cat "$out/log.status")"
    [ "$(cat "$out/log.err")" = "hanoi-replay: cannot write the move log test.out: No space left on device" ] ||
        fail "full disk: the log's message is '$(cat "$out/log.err")'"
    cmp -s "$out/test.out" <(shuttle_log 819) ||
        fail "full disk: the log is not the first 819 lines whole: $(tail -c 12 "$out/test.out" | od -An -c | tr -s ' ')"
    [ "$(cat "$out/snap.status")" = 5 ] || fail "full disk: the snapshot run ended with status $(cat "$out/snap.status")"
    [ "$(cat "$out/snap.err")" = "hanoi-replay: cannot write snapshot menu.png: No space left on device" ] ||
        fail "full disk: the snapshot's message is '$(cat "$out/snap.err")'"
    [ "$(cat "$out/picture")" = old ] || fail "full disk: the earlier picture was changed"
    [ "$(tr '\n' ' ' <"$out/names")" = "filler menu.png test.out " ] ||
        fail "full disk: the folder holds $(tr '\n' ' ' <"$out/names")"
    ((failures == 0)) && echo "PASS: on a full disk the log kept whole lines and the earlier picture stayed"
}

# Runs the tool (linux or wine) on script text $3 in folder $2; leaves status, err and the files there.
run_in() {
    local how=$1 dir=$2 script=$3
    mkdir -p "$dir"
    printf '%s' "$script" >"$dir.script"
    if [ "$how" = wine ]; then
        (cd "$dir" && wine "$HANOI_REPLAY_EXE" <"$dir.script" >/dev/null 2>"$dir.err"; echo $? >"$dir.status")
    else
        (cd "$dir" && "$HANOI_REPLAY" <"$dir.script" >/dev/null 2>"$dir.err"; echo $? >"$dir.status")
    fi
}

names() {
    wineserver -p
    local n=0 script name
    # The same names and the same messages as on Linux.
    for script in $'7500 snap d\xc3\xa9j\xc3\xa0-\xf0\x9f\x98\x80-\xe2\x80\xae.png\n9000 key q\n' \
        $'7500 snap a\xff.png\n9000 key q\n' $'7500 snap a\xed\xa0\x80.png\n9000 key q\n' \
        $'7500 snap no-such-dir/\xe2\x80\xae'"$(printf 'x%.0s' $(seq 60))"$'.png\n9000 key q\n' \
        $'1000 key q\n9000 snap late\xe2\x80\xae.png\n' $'7500 snap ./test.out\n9000 key q\n'; do
        n=$((n + 1))
        run_in linux "$scratch/linux$n" "$script"
        run_in wine "$scratch/wine$n" "$script"
        cmp -s "$scratch/linux$n.status" "$scratch/wine$n.status" ||
            fail "names $n: status $(cat "$scratch/wine$n.status") under wine, $(cat "$scratch/linux$n.status") on Linux"
        cmp -s "$scratch/linux$n.err" "$scratch/wine$n.err" ||
            fail "names $n: '$(cat "$scratch/wine$n.err")' under wine, '$(cat "$scratch/linux$n.err")' on Linux"
        [ "$(cd "$scratch/linux$n" && ls -A | od -c)" = "$(cd "$scratch/wine$n" && ls -A | od -c)" ] ||
            fail "names $n: the files under wine are $(cd "$scratch/wine$n" && ls -A | od -c | head -3 | tr '\n' ' ')"
    done
    [ "$(cat "$scratch/linux1.status")" = 0 ] && [ -s "$scratch/wine1/"$'d\xc3\xa9j\xc3\xa0-\xf0\x9f\x98\x80-\xe2\x80\xae.png' ] ||
        fail "names: the UTF-8 name was not written under wine"
    # The move log by spellings that only Windows takes for it; it stays as it was.
    for name in TEST.OUT test.out. 'Test.Out::$DATA' '.\test.out' 'sub\..\test.out' "$(winepath -w "$scratch/spell")\\test.out"; do
        mkdir -p "$scratch/spell/sub"
        printf '1 3\r\n' >"$scratch/spell/test.out"
        (cd "$scratch/spell" && printf '7500 snap %s\n9000 key q\n' "$name" | wine "$HANOI_REPLAY_EXE" >/dev/null 2>"$scratch/spell.err"
            echo $? >"$scratch/spell.status")
        [ "$(cat "$scratch/spell.status")" = 2 ] && grep -q "names the move log test.out$" "$scratch/spell.err" ||
            fail "names: '$name' was not refused as the move log: status $(cat "$scratch/spell.status"), '$(cat "$scratch/spell.err")'"
        [ "$(cat "$scratch/spell/test.out")" = $'1 3\r' ] || fail "names: '$name' changed the log"
    done
    # A disk file named through the device namespace (\\.\Z:\...) is replaced whole, as by any
    # other name: none of the earlier, longer file's bytes stay; a real device (NUL) is written to.
    local dev="$scratch/device"
    mkdir -p "$dev"
    head -c 60000 /dev/zero | tr '\0' x >"$dev/old.png"
    printf '7500 snap \\\\.\\%s\\old.png\n7500 snap plain.png\n7500 snap \\\\.\\NUL\n9000 key q\n' \
        "$(winepath -w "$dev")" >"$dev.script"
    (cd "$dev" && wine "$HANOI_REPLAY_EXE" <"$dev.script" >/dev/null 2>"$dev.err"; echo $? >"$dev.status")
    [ "$(cat "$dev.status")" = 0 ] || fail "names: the device-namespace run ended with status $(cat "$dev.status"): $(cat "$dev.err")"
    cmp -s "$dev/old.png" "$dev/plain.png" ||
        fail "names: \\\\.\\...\\old.png holds $(stat -c %s "$dev/old.png") bytes, not the $(stat -c %s "$dev/plain.png") of the picture"
    [ "$(cd "$dev" && ls -A | tr '\n' ' ')" = "old.png plain.png test.out " ] ||
        fail "names: the device-namespace run left $(cd "$dev" && ls -A | tr '\n' ' ')"
    # A dangling symbolic link as the move log: a snapshot named as its target is refused with the
    # Linux tool's status and message, and the link stays.
    for how in linux wine; do
        mkdir -p "$scratch/dangling-$how"
        ln -s out.png "$scratch/dangling-$how/test.out"
        run_in "$how" "$scratch/dangling-$how" $'# the link leads to out.png\n7500 snap out.png\n9000 key q\n'
    done
    [ "$(cat "$scratch/dangling-linux.status")" = 2 ] && cmp -s "$scratch/dangling-linux.err" "$scratch/dangling-wine.err" &&
        cmp -s "$scratch/dangling-linux.status" "$scratch/dangling-wine.status" ||
        fail "names: a dangling link as the log: status $(cat "$scratch/dangling-wine.status") under wine, '$(cat "$scratch/dangling-wine.err")'; on Linux $(cat "$scratch/dangling-linux.status"), '$(cat "$scratch/dangling-linux.err")'"
    [ "$(readlink "$scratch/dangling-wine/test.out")" = out.png ] || fail "names: the dangling link was replaced under wine"
    # The usage on a full device.
    wine "$HANOI_REPLAY_EXE" --help >/dev/full 2>"$scratch/help.err"
    local status=$?
    [ "$status" = 6 ] && [ "$(cat "$scratch/help.err")" = "hanoi-replay: cannot write the usage: No space left on device" ] ||
        fail "names: --help to /dev/full ended with status $status, '$(cat "$scratch/help.err")'"
    ((failures == 0)) && echo "PASS: names and messages as on Linux, the log's Windows spellings refused"
}

case "$part" in
shared-log) shared_log ;;
full-disk) full_disk ;;
names) names ;;
*) echo "FAIL: no part '$part'" >&2; exit 1 ;;
esac
((failures == 0)) || exit 1
