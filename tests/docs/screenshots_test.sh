#!/usr/bin/env bash
# screenshots_test.sh: `make screenshots` still renders all six README pictures, each a 1300 x 700
# picture of the screen it names (checked by a colour that screen must show), and the README's
# animation, rendered and as committed in docs/: an animated PNG of at most 400 KB whose first
# frame is the title screen's picture, shown for the title's 3 s, whose frames last, in all, from
# the first snapshot to the script's last line, and which shows at each moment what the game does.
set -euo pipefail
[ -x "${PNG_PROBE:-}" ] || { echo "FAIL: PNG_PROBE must name the built png_probe"; exit 1; }
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

bash "$root/scripts/screenshots.sh" "$(dirname "$HANOI_REPLAY")" "$out" >/dev/null

# picture, a point on it, the colour expected there
checks=(
    "title 5 5 #000000"
    "credits 650 525 #E0FFFF"     # bottom disk of the decorative tower
    "menu 0 0 #000000"
    "autorun 1050 525 #FFFF00"    # after three moves tower 3 holds the 125 disk at the bottom
    "nu_trisa 1050 525 #FFFF00"   # the small disk parked on tower 3
    "victory 0 0 #000000"
)
status=0
for check in "${checks[@]}"; do
    read -r name x y colour <<<"$check"
    file="$out/$name.png"
    size=$("$PNG_PROBE" size "$file")
    if [ "$size" != "1300x700" ]; then
        echo "FAIL: $name.png is $size, expected 1300x700"
        status=1
    fi
    got=$("$PNG_PROBE" pixel "$file" "$x" "$y")
    if [ "#$got" != "$colour" ]; then
        echo "FAIL: $name.png at ($x, $y) is #$got, expected $colour"
        status=1
    fi
done
# Screens with text: enough pixels of the text colour where the text stands.
count() { "$PNG_PROBE" count "$out/$1.png" "$2" "${3#\#}"; }
for text in "title 1300x160+0+270 #FFFF00" "menu 700x80+335+270 #D3D3D3" "nu_trisa 300x50+10+100 #FFFF00" \
    "victory 1000x60+50+300 #FFFF00"; do
    read -r name area colour <<<"$text"
    pixels=$(count "$name" "$area" "$colour")
    if [ "$pixels" -lt 500 ]; then
        echo "FAIL: $name.png has $pixels pixels of $colour in $area, expected its text there"
        status=1
    fi
done

script_end=$(awk '!/^#/ && NF { t = $1 } END { print t }' "$root/docs/animation.script")
# The animation, as rendered and as committed: its frames (tests/docs/apng.py, on Pillow) show
# at 7.3 s and at 10 s what docs/screens.script, whose clicks are the same up to then, snaps at
# those times; the menu's picture and the autorun's after its third move.
for animation in "$out/animation.png" "$root/docs/animation.png"; do
    size=$(stat -c %s "$animation" 2>/dev/null) || { echo "FAIL: there is no $animation"; status=1; continue; }
    ((size <= 400 * 1024)) || { echo "FAIL: $animation is $size bytes, more than 400 KB"; status=1; }
    frames=$(mktemp -d -p "$out")
    info=$("$root/tests/docs/apng.py" "$animation" 7300 "$frames/menu.png" 10000 "$frames/autorun.png") ||
        { echo "FAIL: $animation is no animated PNG of the game (above)"; status=1; continue; }
    read -r count first rest <<<"$info"
    ((count > 1)) || { echo "FAIL: $animation has $count frame"; status=1; }
    ((first == 3000)) || { echo "FAIL: $animation shows its first frame for $first ms, the title stays 3000 ms"; status=1; }
    total=$((first + $(tr ' ' '+' <<<"${rest:-0}")))
    # The first snapshot follows the title's drawing at 0 ms.
    ((total == script_end - 1)) || { echo "FAIL: $animation lasts $total ms, the session from 1 ms to $script_end ms"; status=1; }
    for picture in "$out/title.png $animation" "$out/menu.png $frames/menu.png" "$out/autorun.png $frames/autorun.png"; do
        read -r expected shown <<<"$picture"
        differing=$(compare -metric AE "$shown" "$expected" null: 2>&1) || true
        [ "$differing" = 0 ] || { echo "FAIL: $animation shows ${expected##*/} with $differing pixels different"; status=1; }
    done
done
[ $status -eq 0 ] && echo "six pictures and the animation rendered ($count frames)"
exit $status
