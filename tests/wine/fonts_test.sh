#!/usr/bin/env bash
# fonts_test.sh FONTS_DIR: where hanoi-replay.exe (and so hanoi.exe, which shares the lookup)
# takes its fonts from under wine. Without Arial and Times New Roman in the system's font folder
# it uses the fonts folder beside the program; with them there, it uses them, for the menu (Arial)
# and the credits (Times New Roman), while the title keeps the script face of the fonts folder
# even with another copy of that face in the system's folder. Stand-ins play the system's fonts:
# Liberation Serif as arial.ttf, Liberation Sans as times.ttf (swapped, so that the change shows)
# and as Z003-MediumItalic.otf.
set -u -o pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/wine_lib.sh"
fonts=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "${HANOI_REPLAY_EXE:-}" ] || fail "HANOI_REPLAY_EXE must name hanoi-replay.exe"
system_fonts="$WINEPREFIX/drive_c/windows/Fonts"
[ -d "$system_fonts" ] || fail "the prefix has no font folder at $system_fonts"
scratch=$(mktemp -d)
remove_stand_ins() { rm -f "$system_fonts/arial.ttf" "$system_fonts/times.ttf" "$system_fonts/Z003-MediumItalic.otf"; }
trap 'remove_stand_ins; stop_wineserver; rm -rf "$scratch"' EXIT
remove_stand_ins

# The program with its fonts folder, in a folder of its own.
mkdir -p "$scratch/program"
cp "$HANOI_REPLAY_EXE" "$scratch/program/hanoi-replay.exe"
cp -r "$fonts" "$scratch/program/fonts"

snap() {
    mkdir -p "$scratch/$1"
    (cd "$scratch/$1" && printf '1000 snap title.png\n6500 snap credits.png\n7300 snap menu.png\n7400 key q\n' |
        exec wine "$scratch/program/hanoi-replay.exe" >trace 2>err) || fail "hanoi-replay.exe failed: $(cat "$scratch/$1/err")"
}
same() { [ "$(convert "$scratch/bundled/$1" rgb:- | md5sum)" = "$(convert "$scratch/system/$1" rgb:- | md5sum)" ]; }

snap bundled
cp "$fonts/LiberationSerif-Regular.ttf" "$system_fonts/arial.ttf"
cp "$fonts/LiberationSans-Regular.ttf" "$system_fonts/times.ttf"
cp "$fonts/LiberationSans-Regular.ttf" "$system_fonts/Z003-MediumItalic.otf"
snap system

same title.png || fail "the title changed with the system's fonts; its script face must come from the fonts folder beside the program"
same menu.png && fail "the menu did not change with an arial.ttf in the system's font folder"
same credits.png && fail "the credits did not change with a times.ttf in the system's font folder"
echo "PASS"
