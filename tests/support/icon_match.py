#!/usr/bin/python3
"""icon_match.py SVG ICONS [--in EXE] SIZE...: ICONS, a window's _NET_WM_ICON as xprop prints it
(xprop -f _NET_WM_ICON 32c) or an .ico file of 32-bit bitmaps, holds one image of each SIZE x SIZE
and no other, each the picture of SVG at that size as librsvg draws it (rsvg-convert, read back
and scaled down with Pillow): every pixel's opacity and, where both are mostly opaque, its colour within a
tolerance that allows for smoothing of another kind, not for a picture flipped, shifted, of
swapped channels or dark edges. With --in, the program EXE carries every image of the .ico file
(as its icon resources do, byte for byte). Debian's python3, for which python3-pil is built."""
import io
import re
import shutil
import struct
import subprocess
import sys

from PIL import Image

TOLERANCE = 64


def reference(svg, size):
    """SVG at size x size pixels: librsvg draws it at 256 x 256 pixels (or 4 x 4 a pixel at the
    least), each pixel the mean of its square of those, premultiplied. (alpha, r, g, b) a pixel,
    row by row."""
    factor = max(4, -(-256 // size))
    drawn = subprocess.run(["rsvg-convert", "-w", str(size * factor), "-h", str(size * factor), svg],
                           check=True, capture_output=True).stdout
    image = Image.open(io.BytesIO(drawn)).convert("RGBa").reduce(factor).convert("RGBA")
    if image.size != (size, size):
        sys.exit(f"rsvg-convert drew {svg} at {image.size}, not at {size} x {size} pixels")
    return [(a, r, g, b) for r, g, b, a in image.getdata()]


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
    svg, args = sys.argv[1], sys.argv[3:]
    if shutil.which("rsvg-convert") is None:
        sys.exit("rsvg-convert is not installed (scripts/install-deps.sh installs librsvg2-bin)")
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
    faults = []
    for size, pixels in sorted(images.items()):
        worst, where = 0, None
        for i, (alpha, r, g, b) in enumerate(reference(svg, size)):
            got = pixels[i]
            got_alpha = got >> 24
            misses = [abs(got_alpha - alpha)]
            if alpha >= 128 and got_alpha >= 128:
                misses += [abs((got >> shift & 255) - c) for shift, c in ((16, r), (8, g), (0, b))]
            if max(misses) > worst:
                worst, where = max(misses), (i % size, i // size, got, (alpha, r, g, b))
        print(f"icon {size} x {size}: at most {worst} off the picture")
        if worst > TOLERANCE:
            x, y, got, (alpha, r, g, b) = where
            faults.append(f"{size} x {size} icon at ({x}, {y}): expected about {alpha:02X}{r:02X}{g:02X}{b:02X},"
                          f" got {got:08X}")
    if faults:
        sys.exit("\n".join(faults))


main()
