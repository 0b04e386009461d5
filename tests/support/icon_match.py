#!/usr/bin/env python3
"""icon_match.py SVG ICONS [--in EXE] SIZE...: ICONS, a window's _NET_WM_ICON as xprop prints it
(xprop -f _NET_WM_ICON 32c) or an .ico file of 32-bit bitmaps, holds one image of each SIZE x SIZE
and no other, each the picture of SVG (rect, line and g, as in data/hanoi.svg) scaled to that
size: every pixel's opacity and, where it is mostly opaque, its colour within a tolerance of the
picture sampled 256 x 256 times (4 x 4 times a pixel at the least). The tolerance allows for smoothing coarser than that, not for
a picture flipped, shifted, of swapped channels or dark edges. With --in, the program EXE carries
every image of the .ico file (as its icon resources do, byte for byte)."""
import re
import struct
import sys
import xml.etree.ElementTree as ET

TOLERANCE = 64


def shapes_of(root):
    """The shapes in painting order: ('rect', x0, y0, x1, y1, radius, rgb) or ('line', ..., width, rgb)."""
    shapes = []

    def walk(element, stroke, stroke_width):
        stroke = element.get("stroke", stroke)
        stroke_width = float(element.get("stroke-width", stroke_width))
        tag = element.tag.split("}")[-1]
        if tag == "rect":
            x, y = float(element.get("x", 0)), float(element.get("y", 0))
            w, h = float(element.get("width")), float(element.get("height"))
            radius = min(float(element.get("rx", 0)), w / 2, h / 2)
            shapes.append(("rect", x, y, x + w, y + h, radius, int(element.get("fill", "#000000")[1:], 16)))
        elif tag == "line" and stroke not in (None, "none"):
            x1, y1, x2, y2 = (float(element.get(k)) for k in ("x1", "y1", "x2", "y2"))
            shapes.append(("line", x1, y1, x2, y2, stroke_width, int(stroke[1:], 16)))
        for child in element:
            walk(child, stroke, stroke_width)

    walk(root, None, 1)
    return shapes


def covers(shape, x, y):
    kind, x0, y0, x1, y1, size, _ = shape
    if kind == "rect":
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        dx = max(x0 + size - x, x - (x1 - size), 0)
        dy = max(y0 + size - y, y - (y1 - size), 0)
        return dx * dx + dy * dy <= size * size
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    t = ((x - x0) * dx + (y - y0) * dy) / length2
    return 0 <= t <= 1 and abs((x - x0) * dy - (y - y0) * dx) / length2**0.5 <= size / 2


def reference(shapes, picture_width, size):
    """The picture at size x size pixels as rows of (alpha, r, g, b), alpha 0 to 1."""
    scale = size / picture_width
    n = max(4, 256 // size)  # samples a pixel each way
    grid = size * n
    samples = [None] * (grid * grid)
    for shape in shapes:
        kind, x0, y0, x1, y1, width, rgb = shape
        reach = 0 if kind == "rect" else width / 2
        left, right = (int(max(0, (min(x0, x1) - reach) * scale * n)),
                       int(min(grid, (max(x0, x1) + reach) * scale * n + 1)))
        top, bottom = (int(max(0, (min(y0, y1) - reach) * scale * n)),
                       int(min(grid, (max(y0, y1) + reach) * scale * n + 1)))
        for sy in range(top, bottom):
            y = (sy + 0.5) / n / scale
            for sx in range(left, right):
                if covers(shape, (sx + 0.5) / n / scale, y):
                    samples[sy * grid + sx] = rgb
    pixels = []
    for py in range(size):
        for px in range(size):
            painted = [samples[(py * n + sy) * grid + px * n + sx]
                       for sy in range(n) for sx in range(n)]
            painted = [s for s in painted if s is not None]
            if not painted:
                pixels.append((0, 0, 0, 0))
                continue
            pixels.append((len(painted) / n**2,) +
                          tuple(sum(s >> shift & 255 for s in painted) / len(painted) for shift in (16, 8, 0)))
    return pixels


def ico_images(data):
    """The images of an .ico file as (its bytes, the values of _NET_WM_ICON: width, height, ARGB...)."""
    reserved, kind, count = struct.unpack_from("<HHH", data)
    if (reserved, kind) != (0, 1):
        sys.exit("not an icon file")
    images = []
    for i in range(count):
        size, offset = struct.unpack_from("<II", data, 6 + 16 * i + 8)
        bitmap = data[offset:offset + size]
        header, width, double_height, _, bits = struct.unpack_from("<IiiHH", bitmap)
        height = double_height // 2
        if (header, bits) != (40, 32):
            sys.exit(f"image {i}: expected a 32-bit bitmap, got {bits} bits a pixel")
        rows = [struct.unpack_from(f"<{width}I", bitmap, 40 + 4 * width * y) for y in range(height)]
        images.append((bitmap, [width, height] + [v for row in reversed(rows) for v in row]))
    return images


def main():
    root = ET.parse(sys.argv[1]).getroot()
    args = sys.argv[3:]
    if sys.argv[2].endswith(".ico"):
        images = ico_images(open(sys.argv[2], "rb").read())
        values = [v for _, image in images for v in image]
        text = sys.argv[2]
        if args[:1] == ["--in"]:
            program = open(args[1], "rb").read()
            if not all(bitmap in program for bitmap, _ in images):
                sys.exit(f"{args[1]} lacks the images of {sys.argv[2]}")
            print(f"{args[1].split('/')[-1]} carries the {len(images)} images of {sys.argv[2].split('/')[-1]}")
            args = args[2:]
    else:
        text = open(sys.argv[2]).read()
        values = [int(v) for v in re.findall(r"\d+", text.partition("=")[2])]
    expected_sizes = sorted(int(s) for s in args)
    images = {}
    while len(values) >= 2:
        width, height = values[0], values[1]
        if width * height == 0 or len(values) < 2 + width * height:
            sys.exit(f"a truncated or empty {width} x {height} image in _NET_WM_ICON")
        if width != height:
            sys.exit(f"expected square icons, got {width} x {height}")
        images[width] = values[2:2 + width * height]
        values = values[2 + width * height:]
    if sorted(images) != expected_sizes:
        sys.exit(f"expected icons of {expected_sizes} pixels, got {sorted(images) or 'none'}: {text[:200].strip()}")
    shapes = shapes_of(root)
    faults = []
    for size, pixels in sorted(images.items()):
        worst = 0
        for i, (alpha, r, g, b) in enumerate(reference(shapes, float(root.get("width")), size)):
            got = pixels[i]
            got_alpha = got >> 24
            misses = [abs(got_alpha - alpha * 255)]
            if alpha >= 0.5 and got_alpha >= 128:
                misses += [abs((got >> shift & 255) - c) for shift, c in ((16, r), (8, g), (0, b))]
            if max(misses) > worst:
                worst, where = max(misses), (i % size, i // size, got, (alpha, r, g, b))
        print(f"icon {size} x {size}: at most {worst:.0f} off the picture")
        if worst > TOLERANCE:
            x, y, got, (alpha, r, g, b) = where
            faults.append(f"{size} x {size} icon at ({x}, {y}): expected about {round(alpha * 255):02X}"
                          f"{round(r):02X}{round(g):02X}{round(b):02X}, got {got:08X}")
    if faults:
        sys.exit("\n".join(faults))


main()
