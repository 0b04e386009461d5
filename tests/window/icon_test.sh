#!/usr/bin/env bash
# icon_test.sh: the window carries the desktop entry's picture, data/hanoi.svg, as its icon
# (_NET_WM_ICON): at the picture's size, transparent beyond its rounded corners, and at the centre
# of every rectangle and line of the picture the colour of the topmost shape there, opaque.
# shellcheck source=tests/window/lib.sh
source "$(dirname "$0")/lib.sh"

svg="$(cd "$(dirname "$0")/../.." && pwd)/data/hanoi.svg"
start_display
start_game
find_window

xprop -id "$wid" -f _NET_WM_ICON 32c _NET_WM_ICON >"$scratch/icon.txt" || fail "xprop could not read the icon"
python3 - "$svg" "$scratch/icon.txt" <<'EOF_PY' || fail "the window's icon is not the desktop entry's picture"
import re, sys
import xml.etree.ElementTree as ET

text = open(sys.argv[2]).read()
values = [int(v) for v in re.findall(r"\d+", text.partition("=")[2])]
if len(values) < 2:
    sys.exit(f"no icon set: {text.strip()}")
width, height, pixels = values[0], values[1], values[2:]
root = ET.parse(sys.argv[1]).getroot()
if (width, height) != (int(root.get("width")), int(root.get("height"))) or len(pixels) < width * height:
    sys.exit(f"expected a {root.get('width')} x {root.get('height')} icon, got {width} x {height}")

# The shapes in painting order: (left, top, right, bottom, colour); lines are axis-aligned.
shapes = []
def walk(element, stroke, stroke_width):
    stroke = element.get("stroke", stroke)
    stroke_width = float(element.get("stroke-width", stroke_width))
    tag = element.tag.split("}")[-1]
    if tag == "rect":
        x, y = float(element.get("x")), float(element.get("y"))
        shapes.append((x, y, x + float(element.get("width")), y + float(element.get("height")), element.get("fill")))
    elif tag == "line":
        x1, y1, x2, y2 = (float(element.get(k)) for k in ("x1", "y1", "x2", "y2"))
        half = stroke_width / 2
        if x1 == x2:
            shapes.append((x1 - half, min(y1, y2), x1 + half, max(y1, y2), stroke))
        else:
            shapes.append((min(x1, x2), y1 - half, max(x1, x2), y1 + half, stroke))
    for child in element:
        walk(child, stroke, stroke_width)
walk(root, None, 1)

def pixel(x, y):
    return pixels[int(y) * width + int(x)]

faults = []
for (left, top, right, bottom, _) in shapes:
    x, y = (left + right) / 2, (top + bottom) / 2
    colour = [c for (l, t, r, b, c) in shapes if l <= x < r and t <= y < b][-1]
    expected = 0xFF000000 | int(colour[1:], 16)
    if pixel(x, y) != expected:
        faults.append(f"at ({int(x)}, {int(y)}) expected {expected:08X}, got {pixel(x, y):08X}")
for (x, y) in ((0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1)):
    if pixel(x, y) >> 24 != 0:
        faults.append(f"expected the corner ({x}, {y}) transparent, got {pixel(x, y):08X}")
if faults:
    sys.exit("\n".join(faults))
print(f"icon {width} x {height}: {len(shapes)} shapes of {sys.argv[1].split('/')[-1]} in place")
EOF_PY

type_key q
wait_game_end 20 "after a key on the title screen"
((game_status == 0)) || fail "expected exit status 0 after a key, got $game_status"
echo "PASS"
