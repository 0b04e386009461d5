#!/usr/bin/python3
"""apng.py ANIMATION [MS PICTURE]...: reads an animated PNG with Pillow and prints its frame count,
then each frame's delay in ms. For each MS, writes PICTURE: the picture the animation shows MS ms
after its start, as an 8-bit RGB PNG. Fails when the file is not an animated PNG whose first frame
is its default image (the one that readers without animation show). Debian's python3, for which
python3-pil is built."""
import sys

from PIL import Image

# Pillow 9.4 (Debian 12's) blends a frame over the canvas without its colour key (tRNS), so the
# frames, as Pillow decodes them, are put on a canvas of our own: each frame's area replaces the
# canvas's or, blended, all but its key-coloured pixels do; then the area is disposed of.
BLEND_OVER, DISPOSE_BACKGROUND, DISPOSE_PREVIOUS = 1, 1, 2


def main():
    try:
        animation = Image.open(sys.argv[1])
    except OSError as error:
        sys.exit(f"not a PNG picture: {error}")
    if animation.format != "PNG" or not getattr(animation, "is_animated", False):
        sys.exit("not an animated PNG")
    # Pillow marks a default image that the animation does not show.
    if animation.info.get("default_image"):
        sys.exit("the first frame is not the default image")
    key = animation.info.get("transparency")
    wanted = [(int(ms), picture) for ms, picture in zip(sys.argv[2::2], sys.argv[3::2])]
    canvas = Image.new("RGB", animation.size)
    delays, start = [], 0
    for frame in range(animation.n_frames):
        animation.seek(frame)
        info = animation.info
        area = info["bbox"]
        before = canvas.crop(area)
        pixels = animation.convert("RGB").crop(area)
        mask = None
        if info.get("blend") == BLEND_OVER and key is not None:
            mask = Image.new("L", pixels.size)
            mask.putdata([0 if pixel == key else 255 for pixel in pixels.getdata()])
        canvas.paste(pixels, area[:2], mask)
        delays.append(round(info["duration"]))
        for ms, picture in wanted:
            if start <= ms < start + delays[-1]:
                canvas.save(picture)
        start += delays[-1]
        if info.get("disposal") == DISPOSE_PREVIOUS:
            canvas.paste(before, area[:2])
        elif info.get("disposal") == DISPOSE_BACKGROUND:
            canvas.paste((0, 0, 0), area)
    print(len(delays), *delays)


main()
