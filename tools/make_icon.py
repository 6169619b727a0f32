#!/usr/bin/python3
"""Draw Skirmlet's application icon and write res/skirmlet.ico.

The picture is a crimson rounded-square badge carrying a white lightning
bolt, drawn with Pillow at 32x and shrunk for smooth edges.  Nothing in it
depends on the time or on chance, and the .ico is put together here field by
field, so every run with the same Pillow gives the same bytes.

Usage: python3 tools/make_icon.py [--ico PATH] [--preview PATH]
"""

import argparse
import io
import os
import struct

from PIL import Image, ImageDraw

from icon_format import BITS_PER_PIXEL, SIZES

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Pillow's filled shapes take in every pixel their edge touches; at 32x that
# extra sliver is too thin to shift a shrunk pixel's colour.
SUPERSAMPLE = 32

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


def bolt_polygon(size):
    return BOLT_16 if size == 16 else tuple((x * size, y * size) for x, y in BOLT)


def render(size):
    """Draw one size as RGBA whose alpha is either 0 or 255."""
    n = SUPERSAMPLE
    big = size * n
    radius, rim, shadow = LAYOUT[size]

    def scaled(points, offset=0.0):
        return [((x + offset) * n, (y + offset) * n) for x, y in points]

    def rounded_square(inset):
        mask = Image.new("L", (big, big), 0)
        ImageDraw.Draw(mask).rounded_rectangle(
            (inset * n, inset * n, big - 1 - inset * n, big - 1 - inset * n),
            (radius - inset) * n, fill=255)
        return mask

    gradient = Image.linear_gradient("L").resize((big, big))
    image = Image.composite(Image.new("RGB", (big, big), BADGE_BOTTOM),
                            Image.new("RGB", (big, big), BADGE_TOP), gradient)
    if rim:
        image.paste(RIM, mask=Image.eval(rounded_square(rim), lambda v: 255 - v))
    draw = ImageDraw.Draw(image)
    bolt = bolt_polygon(size)
    if shadow:
        draw.polygon(scaled(bolt, shadow), fill=SHADOW)
    draw.polygon(scaled(bolt), fill=WHITE)
    image.putalpha(rounded_square(0))

    # Pillow shrinks RGBA premultiplied, so edge pixels average only the
    # samples inside the badge: blending with the outside would leave a dark
    # fringe on light desktops.  An .ico AND mask has no partial
    # transparency, so a pixel is kept when most of its samples are inside.
    small = image.resize((size, size), Image.Resampling.BOX)
    small.putalpha(small.getchannel("A").point(lambda a: 255 if a >= 128 else 0))
    return small


def dib(image):
    """BITMAPINFOHEADER, 24-bit colour rows and the 1-bit AND mask, bottom-up."""
    size = image.width

    def rows(img, rawmode, bits):
        stride = (size * bits + 31) // 32 * 4
        return img.tobytes("raw", rawmode, stride, -1)

    # Windows XORs the colour of masked-out pixels onto the desktop, so
    # they must be black.
    on_black = Image.new("RGB", image.size)
    on_black.paste(image, mask=image)
    transparent = image.getchannel("A").point(lambda a: 0 if a else 255, "1")
    colour, mask = rows(on_black, "BGR", BITS_PER_PIXEL), rows(transparent, "1", 1)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, BITS_PER_PIXEL, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    return header + colour + mask


def build_ico(images):
    """The .ico directory in front of each image's DIB.

    Pillow's own .ico writer is not used: it writes 32-bit entries, or with
    bitmap_format="bmp" 24-bit ones whose AND mask is all opaque, which would
    turn the badge's cut corners black.
    """
    blobs = [dib(image) for image in images]
    offset = 6 + 16 * len(blobs)
    out = struct.pack("<HHH", 0, 1, len(blobs))
    for image, blob in zip(images, blobs):
        out += struct.pack("<BBBBHHII", image.width % 256, image.height % 256,
                           0, 0, 1, BITS_PER_PIXEL, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blobs)


def preview(ico_bytes, path):
    """Each size at 1x and at 4x (nearest neighbour), on light and dark.

    Drawn from the .ico as Pillow reads it back, so it shows exactly what
    Windows will be given.
    """
    gap, scale = 12, 4
    backgrounds = ((0xF3, 0xF3, 0xF3), (0x20, 0x22, 0x26))
    band = gap + max(SIZES) * scale + gap
    width = gap + sum(s + gap + s * scale + gap * 2 for s in SIZES)
    canvas = Image.new("RGB", (width, band * len(backgrounds)))
    ico = Image.open(io.BytesIO(ico_bytes)).ico
    for b, background in enumerate(backgrounds):
        canvas.paste(background, (0, b * band, width, (b + 1) * band))
        x = gap
        for s in SIZES:
            icon = ico.getimage((s, s)).convert("RGBA")
            for k, x_at in ((1, x), (scale, x + s + gap)):
                shown = icon.resize((s * k, s * k), Image.Resampling.NEAREST)
                y_at = b * band + gap + (max(SIZES) * scale - s * k) // 2
                canvas.paste(shown, (x_at, y_at), shown)
            x += s + gap + s * scale + gap * 2
    canvas.save(path, optimize=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ico", default=os.path.join(ROOT, "res", "skirmlet.ico"))
    parser.add_argument("--preview",
                        default=os.path.join(ROOT, "docs", "icon-preview.png"))
    args = parser.parse_args()

    data = build_ico([render(s) for s in SIZES])
    os.makedirs(os.path.dirname(args.ico), exist_ok=True)
    with open(args.ico, "wb") as f:
        f.write(data)
    print("wrote %s (%d bytes)" % (args.ico, len(data)))
    if args.preview:
        os.makedirs(os.path.dirname(args.preview), exist_ok=True)
        preview(data, args.preview)
        print("wrote %s" % args.preview)


if __name__ == "__main__":
    main()
