"""apng.py ANIMATION [MS PICTURE]...: reads an animated PNG of 8-bit RGB frames (with or without a
tRNS colour key, any dispose and blend operation) and prints its frame count, then each frame's
delay in ms. For each MS, writes PICTURE: the picture the animation shows MS ms after its start,
as an 8-bit RGB PNG. Fails when the file is not an animated PNG whose first frame is its default
image (the one that readers without animation show)."""
import struct
import sys
import zlib


def chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("not a PNG file")
    pos = 8
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def unfilter(raw, width, height):
    stride, rows, prev, pos = width * 3, [], bytearray(width * 3), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        if kind == 1:
            for k in range(3, stride):
                line[k] = (line[k] + line[k - 3]) & 255
        elif kind == 2:
            line = bytearray((v + u) & 255 for v, u in zip(line, prev))
        elif kind == 3:
            for k in range(stride):
                line[k] = (line[k] + (((line[k - 3] if k >= 3 else 0) + prev[k]) >> 1)) & 255
        elif kind == 4:
            for k in range(stride):
                a, b, c = (line[k - 3], prev[k], prev[k - 3]) if k >= 3 else (0, prev[k], 0)
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[k] = (line[k] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return rows


def read(path):
    width = height = key = None
    frames, count, first_is_default = [], None, None
    for kind, body in chunks(open(path, "rb").read()):
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if (depth, colour) != (8, 2):
                sys.exit(f"expected 8-bit RGB frames, the file has depth {depth}, colour type {colour}")
        elif kind == b"tRNS":
            key = bytes(body[1::2])
        elif kind == b"acTL":
            count = struct.unpack(">I", body[:4])[0]
        elif kind == b"fcTL":
            _, w, h, x, y, num, den, dispose, blend = struct.unpack(">IIIIIHHBB", body)
            frames.append(dict(w=w, h=h, x=x, y=y, ms=round(num * 1000 / (den or 100)), dispose=dispose,
                               blend=blend, data=b""))
        elif kind == b"IDAT":
            if first_is_default is None:
                first_is_default = len(frames) == 1
            if first_is_default:
                frames[0]["data"] += body
        elif kind == b"fdAT":
            frames[-1]["data"] += body[4:]
    if count is None:
        sys.exit("no acTL chunk: not an animated PNG")
    if count != len(frames):
        sys.exit(f"acTL says {count} frames, there are {len(frames)}")
    if not first_is_default:
        sys.exit("the first frame is not the default image")
    return width, height, key, frames


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def main():
    width, height, key, frames = read(sys.argv[1])
    print(len(frames), *(frame["ms"] for frame in frames))
    wanted = [(int(ms), picture) for ms, picture in zip(sys.argv[2::2], sys.argv[3::2])]
    canvas = [bytearray(width * 3) for _ in range(height)]
    start = 0
    for frame in frames:
        saved = [bytearray(row) for row in canvas] if frame["dispose"] == 2 else None
        x, w = frame["x"] * 3, frame["w"] * 3
        for r, row in enumerate(unfilter(zlib.decompress(frame["data"]), frame["w"], frame["h"])):
            line = canvas[frame["y"] + r]
            if frame["blend"] == 0 or key is None:
                line[x:x + w] = row
                continue
            for k in range(0, w, 3):
                if row[k:k + 3] != key:
                    line[x + k:x + k + 3] = row[k:k + 3]
        for ms, picture in wanted:
            if start <= ms < start + frame["ms"]:
                write_png(picture, width, height, canvas)
        start += frame["ms"]
        if saved is not None:
            canvas = saved
        elif frame["dispose"] == 1:
            for r in range(frame["h"]):
                canvas[frame["y"] + r][x:x + w] = bytes(w)


main()
