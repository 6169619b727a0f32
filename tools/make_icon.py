#!/usr/bin/env python3
"""Draw Skirmlet's application icon and write res/skirmlet.ico.

The picture is a crimson rounded-square badge carrying a white lightning
bolt.  Everything is computed from geometry, so the output is byte-for-byte
the same on every run and needs nothing beyond the standard library.

Usage: python3 tools/make_icon.py [--ico PATH] [--preview PATH]
"""

import argparse
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = (48, 32, 16)
SUPERSAMPLE = 8

# Badge colours (sRGB): a lighter crimson at the top fading to a deep one at
# the bottom, and a darker rim so the badge keeps its edge on red-ish or very
# dark backgrounds.
BADGE_TOP = (0xE8, 0x3A, 0x2E)
BADGE_BOTTOM = (0xA8, 0x12, 0x2A)
RIM = (0x6E, 0x0A, 0x1C)
SHADOW = (0x5A, 0x06, 0x16)
WHITE = (0xFF, 0xFF, 0xFF)

# The bolt in badge units (0..1, y downwards).  The upper stroke's two long
# edges are parallel so the shape reads as one solid strike.
BOLT = ((0.50, 0.10), (0.74, 0.10), (0.58, 0.41), (0.75, 0.41),
        (0.36, 0.93), (0.46, 0.55), (0.27, 0.55))

# At 16 px the bolt is laid out in pixels instead, bolder and taller than a
# shrunk copy would be, with its flat edges on pixel boundaries so only the
# slanted edges get soft pixels and the glyph stays crisp.
BOLT_16 = ((6.5, 1.0), (12.0, 1.0), (9.0, 6.0), (13.5, 6.0),
           (5.5, 15.0), (7.0, 9.0), (2.5, 9.0))

# Per-size layout: (rounded-corner radius, rim width, shadow offset), in px.
LAYOUT = {48: (10.0, 1.5, 1.5), 32: (7.0, 1.0, 1.0), 16: (4.0, 0.0, 0.0)}


# Subsamples are averaged on the sRGB values as they are.  Averaging in linear
# light was tried: it made the white bleed into the dark shadow as a pink halo.
def unit(rgb):
    return tuple(v / 255.0 for v in rgb)


def to_byte(c):
    return int(round(min(max(c, 0.0), 1.0) * 255.0))


def in_polygon(x, y, poly):
    """Even-odd rule; the bolt is concave so a convex test would not do."""
    inside = False
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > y) != (y2 > y):
            if x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                inside = not inside
    return inside


def rounded_rect_distance(x, y, size, radius):
    """Signed distance to the badge outline (negative inside)."""
    half = size / 2.0
    qx = abs(x - half) - (half - radius)
    qy = abs(y - half) - (half - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def bolt_polygon(size):
    if size == 16:
        return BOLT_16
    return tuple((x * size, y * size) for x, y in BOLT)


def badge_colour(y, size):
    t = min(max(y / size, 0.0), 1.0)
    top, bottom = unit(BADGE_TOP), unit(BADGE_BOTTOM)
    return tuple(a + (b - a) * t for a, b in zip(top, bottom))


def sample(x, y, size, bolt):
    """Colour of one subsample, or None outside the badge."""
    radius, rim, shadow = LAYOUT[size]
    d = rounded_rect_distance(x, y, size, radius)
    if d > 0.0:
        return None
    if in_polygon(x, y, bolt):
        return unit(WHITE)
    if shadow and in_polygon(x - shadow, y - shadow, bolt):
        return unit(SHADOW)
    if rim and d > -rim:
        return unit(RIM)
    return badge_colour(y, size)


def render(size):
    """Return (rows of sRGB triples, rows of opacity booleans), top-down.

    Pixels count as opaque when most of their subsamples fall inside the
    badge.  An .ico AND mask has no partial transparency, so edge pixels
    are averaged over their inside samples only: blending with the outside
    would leave a dark fringe on light desktops.
    """
    bolt = bolt_polygon(size)
    n = SUPERSAMPLE
    pixels, opaque = [], []
    for py in range(size):
        row, mask_row = [], []
        for px in range(size):
            acc = [0.0, 0.0, 0.0]
            hits = 0
            for sy in range(n):
                for sx in range(n):
                    c = sample(px + (sx + 0.5) / n, py + (sy + 0.5) / n,
                               size, bolt)
                    if c is not None:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            keep = hits * 2 >= n * n
            mask_row.append(keep)
            if keep:
                row.append(tuple(to_byte(a / hits) for a in acc))
            else:
                row.append((0, 0, 0))
        pixels.append(row)
        opaque.append(mask_row)
    return pixels, opaque


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def dib(size, pixels, opaque):
    """BITMAPINFOHEADER + 24-bit colour rows + 1-bit AND mask, bottom-up."""
    colour = b"".join(
        padded(b"".join(struct.pack("BBB", b, g, r) for r, g, b in row))
        for row in reversed(pixels))
    mask = bytearray()
    for mask_row in reversed(opaque):
        bits = bytearray((size + 7) // 8)
        for x, keep in enumerate(mask_row):
            if not keep:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += padded(bytes(bits))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 24, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    return header + colour + bytes(mask)


def build_ico(images):
    """images: list of (size, dib bytes) in the order they should appear."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0,
                               1, 24, len(data), offset)
        blobs += data
        offset += len(data)
    return out + entries + blobs


def read_ico(data):
    """Decode our own .ico back into {size: (pixels, opaque)}.

    The preview is drawn from the file's bytes rather than from render()'s
    output so it shows exactly what Windows will be given.
    """
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    assert kind == 1
    images = {}
    for i in range(count):
        w, _, _, _, _, bpp, length, offset = struct.unpack_from(
            "<BBBBHHII", data, 6 + 16 * i)
        w = w or 256
        hdr = struct.unpack_from("<IiiHHIIiiII", data, offset)
        assert hdr[1] == w and hdr[2] == 2 * w and hdr[4] == 24 == bpp
        stride = (w * 3 + 3) & ~3
        mask_stride = ((w + 7) // 8 + 3) & ~3
        base = offset + 40
        mask_base = base + stride * w
        pixels, opaque = [], []
        for y in range(w):
            src = w - 1 - y
            row = data[base + src * stride:base + src * stride + w * 3]
            pixels.append([(row[x * 3 + 2], row[x * 3 + 1], row[x * 3])
                           for x in range(w)])
            bits = data[mask_base + src * mask_stride:]
            opaque.append([not (bits[x // 8] & (0x80 >> (x % 8)))
                           for x in range(w)])
        images[w] = (pixels, opaque)
    return images


def write_png(path, width, height, rows):
    def chunk(tag, body):
        return (struct.pack(">I", len(body)) + tag + body +
                struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF))

    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)
    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) +
           chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def preview(images, path):
    """Each size at 1x and at 4x (nearest neighbour), on light and dark."""
    gap, scale = 12, 4
    backgrounds = ((0xF3, 0xF3, 0xF3), (0x20, 0x22, 0x26))
    band = gap + max(SIZES) * scale + gap
    width = gap + sum(s + gap + s * scale + gap * 2 for s in SIZES)
    height = band * len(backgrounds)
    canvas = [[None] * width for _ in range(height)]
    for b, bg in enumerate(backgrounds):
        for y in range(b * band, (b + 1) * band):
            canvas[y] = [bg] * width
        x0 = gap
        for s in SIZES:
            pixels, opaque = images[s]
            for k, x_at in ((1, x0), (scale, x0 + s + gap)):
                y_at = b * band + gap + (max(SIZES) * scale - s * k) // 2
                for y in range(s * k):
                    for x in range(s * k):
                        if opaque[y // k][x // k]:
                            canvas[y_at + y][x_at + x] = pixels[y // k][x // k]
            x0 += s + gap + s * scale + gap * 2
    write_png(path, width, height, canvas)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ico", default=os.path.join(ROOT, "res", "skirmlet.ico"))
    parser.add_argument("--preview",
                        default=os.path.join(ROOT, "docs", "icon-preview.png"))
    args = parser.parse_args()

    images = [(s, dib(s, *render(s))) for s in SIZES]
    data = build_ico(images)
    os.makedirs(os.path.dirname(args.ico), exist_ok=True)
    with open(args.ico, "wb") as f:
        f.write(data)
    print("wrote %s (%d bytes)" % (args.ico, len(data)))
    if args.preview:
        os.makedirs(os.path.dirname(args.preview), exist_ok=True)
        preview(read_ico(data), args.preview)
        print("wrote %s" % args.preview)


if __name__ == "__main__":
    main()
