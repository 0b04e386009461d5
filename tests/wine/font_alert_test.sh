#!/usr/bin/env bash
# font_alert_test.sh: the Windows programs unpacked without their fonts folder, where the system
# has no face of the game's either. hanoi.exe hides its window, shows a message box titled
# "Turnurile din Hanoi" that names the missing folder, and once the box is answered ends with
# status 1, no window of it left. hanoi-replay.exe plays on, saying so in one line on standard error.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/wine_lib.sh"
# shellcheck source=tests/support/x11_lib.sh
source "$here/../support/x11_lib.sh"
[ -f "${HANOI_EXE:-}" ] && [ -f "${HANOI_REPLAY_EXE:-}" ] || fail "HANOI_EXE and HANOI_REPLAY_EXE must name the programs"
need_tools winepath
trap 'stop_wineserver; cleanup' EXIT

system_fonts="$WINEPREFIX/drive_c/windows/Fonts"
for face in arial.ttf times.ttf Z003-MediumItalic.otf; do
    [ ! -e "$system_fonts/$face" ] || fail "the prefix's font folder holds $face; this test needs a system without the game's faces"
done
program=$scratch/program
mkdir -p "$program"
cp "$HANOI_EXE" "$program/hanoi.exe"
cp "$HANOI_REPLAY_EXE" "$program/hanoi-replay.exe"
export HANOI_EXE=$program/hanoi.exe

# One display for every wine program of the test, which share the wine server (winepath too).
start_display
folder=$(winepath -w "$program/fonts" 2>/dev/null) || fail "winepath cannot name $program/fonts"

# The replay tool: the title drawn in empty boxes, the run ended by a key, one line on stderr.
mkdir "$scratch/replay"
(cd "$scratch/replay" && printf '1000 snap title.png\n7300 key q\n' | exec wine "$program/hanoi-replay.exe" >trace 2>err)
status=$?
((status == 0)) || fail "expected hanoi-replay.exe to end with status 0 without its fonts, got $status: $(cat "$scratch/replay/err")"
expected="hanoi-replay: no font file found for Arial, Script, Times New Roman; text in it is drawn as empty boxes"
[ "$(cat "$scratch/replay/err")" = "$expected" ] ||
    fail "expected hanoi-replay.exe's standard error to be the one line '$expected', it is: $(cat "$scratch/replay/err")"
echo "hanoi-replay.exe: $(cat "$scratch/replay/err")"

# The game, with wine tracing its message boxes' texts into game.err.
export WINEDEBUG=+msgbox
start_game
box=""
message_box() {
    box=$(xdotool search --onlyvisible --name '^Turnurile din Hanoi$' 2>/dev/null | head -1) && [ -n "$box" ] ||
        { kill -0 "$game_pid" 2>/dev/null || fail "hanoi.exe ended without a message box"; false; }
}
wait_until 60 message_box || fail "no message box titled 'Turnurile din Hanoi' within 60 s"
[ -z "$(xdotool search --onlyvisible --name '^Windows BGI$' 2>/dev/null)" ] ||
    fail "expected the game's window hidden behind the message box, it is visible"
# wine writes the text with its backslashes doubled.
grep -F 'MSGBOX_OnInit' "$scratch/game.err" | grep -qF "${folder//\\/\\\\}" ||
    fail "expected the message box to name the fonts folder $folder; wine traced: $(grep -F MSGBOX_OnInit "$scratch/game.err")"
echo "message box $box names $folder"

xdotool key --window "$box" Return || fail "xdotool could not answer the message box"
wait_game_end 30 "after its message box was answered"
((game_status == 1)) || fail "expected exit status 1 after the message box, got $game_status"
for title in 'Turnurile din Hanoi' 'Windows BGI'; do
    [ -z "$(xdotool search --name "^$title\$" 2>/dev/null)" ] || fail "expected no window titled '$title' once hanoi.exe has ended"
done
echo "PASS"
