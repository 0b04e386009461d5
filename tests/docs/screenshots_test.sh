#!/usr/bin/env bash
# screenshots_test.sh: `make screenshots` still renders all six README pictures, each a 1300 x 700
# picture of the screen it names (checked by a colour that screen must show).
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
[ $status -eq 0 ] && echo "six pictures rendered"
exit $status
