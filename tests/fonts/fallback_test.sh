#!/usr/bin/env bash
# fallback_test.sh: with the game's typefaces missing, text falls back to whatever typeface there is;
# with a fontconfig that knows no font, to the font files the game knows in the Debian font
# directories; with no font file at all one line on stderr says so and the text boxes are still
# painted: never a crash, never a changed trace. Runs hanoi-replay with a fontconfig configuration
# of its own, and data directories (XDG_DATA_DIRS, where the Debian font directories lie) of its own.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The menu on screen at 7300, then ">> AJUTOR" chosen and the help page.
script='7300 snap menu.png
7400 click 400 560
8200 snap help.png
9000 key q
'
fail() { echo "FAIL: $*"; exit 1; }
[ -x "${PNG_PROBE:-}" ] || fail "PNG_PROBE must name the built png_probe"

# Runs the script in directory $2 with the fontconfig setup in $1 (empty: the system's) and any
# further environment settings after it; trace and standard error in $2/trace and $2/err.
run() {
    local config=$1 name=$2
    shift 2
    mkdir -p "$name"
    local env=("$@")
    [ -n "$config" ] && env+=("FONTCONFIG_FILE=$config")
    (cd "$name" && printf '%s' "$script" | env "${env[@]}" "$HANOI_REPLAY" >trace 2>err) ||
        fail "$name: hanoi-replay exited with status $?: $(cat "$name/err")"
}
quiet() { [ -s "$1/err" ] && fail "$1: unexpected standard error: $(cat "$1/err")"; return 0; }

# Pixels of colour RRGGBB in the picture's rectangle WxH+X+Y.
count() { "$PNG_PROBE" count "$1" "$2" "$3"; }

# A configuration whose only font directory holds one file: the script face, which is neither
# "Arial" nor "Times New Roman".
one_face=$(fc-match -f '%{file}' cursive)
[ -f "$one_face" ] || fail "no cursive typeface installed to build the test's font directory"
mkdir -p fonts-one fonts-none cache data-none
cp "$one_face" fonts-one/
for dir in one none; do
    cat >"fonts-$dir.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>$work/fonts-$dir</dir>
  <cachedir>$work/cache</cachedir>
</fontconfig>
CONF
done

run "" system
run "$work/fonts-one.conf" one
run "$work/fonts-none.conf" known
run "$work/fonts-none.conf" none "XDG_DATA_DIRS=$work/data-none"
for name in system one known; do quiet "$name"; done

for name in one known none; do
    cmp -s system/trace "$name/trace" || fail "$name: the trace differs from the one with the system's fonts"
done

# fontconfig knows no font: the known files in the Debian directories are the faces fontconfig
# picks on a standard system, so the pictures are the system's.
for picture in menu help; do
    cmp -s "system/$picture.png" "known/$picture.png" ||
        fail "known: $picture.png differs from the one drawn with the system's fonts"
done

# No font file at all: one line says so, however many texts are drawn.
[ "$(wc -l <none/err)" -eq 1 ] && grep -q '^hanoi-replay: no font file found' none/err ||
    fail "none: expected one line on stderr about the missing fonts, got: $(cat none/err)"

# ">> AUTORUN" in light grey at (335, 270): glyphs with the system's and with the one fallback face.
for name in system one; do
    grey=$(count "$name/menu.png" 700x80+335+270 D3D3D3)
    [ "$grey" -gt 1000 ] || fail "$name: expected the menu's grey text at (335, 270), found $grey grey pixels"
done
# With no typeface there are no glyphs (the black boxes themselves are checked by the unit tests).
grey=$(count none/menu.png 1300x700+0+0 D3D3D3)
[ "$grey" -eq 0 ] || fail "none: expected no glyphs without a typeface, found $grey grey pixels"
echo "text falls back: system, one face, known files and no face give the same trace; glyphs where a face exists"
