#!/usr/bin/env python3
"""make_icon.py -- draws the editor's icon (resource 101) and writes its files.

The artwork is drawn here, pixel by pixel, from a few shapes: a tile with a sky,
a green hill over blue water with a yellow shore, and the editor's red brush
square lying on the hill top, as 32 x 32 pixels. Every other size comes from
those pixels. Outputs (committed, so the build needs no Python):
  quenmoor.ico       three 32 x 32 images: 16 colours, 256 colours, 24-bit
  quenmoor_icon.cpp  the 32 x 32 pixels as 0xAARRGGBB for the Linux build
  icons/hicolor/NxN/apps/quenmoor.png
                     the desktop's icons, N = 16, 22, 24, 32, 48, 64, 128, 256:
                     the 24-bit image with its mask as alpha, scaled by area
                     (whole multiples keep the pixels sharp)
  icons/hicolor/scalable/apps/quenmoor.svg
                     the same pixels as squares, for any size
Run from anywhere: python3 res/make_icon.py
"""
import math
import os
import struct
import zlib

SIZE = 32
HERE = os.path.dirname(os.path.abspath(__file__))

# The 16 colours of the classic VGA palette, in index order.
VGA16 = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]


def ground_top(x):
    """Row of the ground's surface in column x: a big hill and a smaller one."""
    big = 16.0 * math.exp(-((x - 12.0) / 5.5) ** 2)
    small = 9.0 * math.exp(-((x - 24.5) / 3.5) ** 2)
    return 27.0 - big - small


def inside_tile(x, y):
    """The rounded square that holds the picture (corner radius 4)."""
    r = 4
    cx = min(max(x, r), SIZE - 1 - r)
    cy = min(max(y, r), SIZE - 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r + 1


def on_tile_edge(x, y):
    if not inside_tile(x, y):
        return False
    return any(not inside_tile(x + dx, y + dy) or not (0 <= x + dx < SIZE and 0 <= y + dy < SIZE)
               for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))


WATER_ROW = 22  # the water's surface: lower ground lies under water


def land_colour(height):
    """Green by height, lighter toward the top, as the editor colours land."""
    t = max(0.0, min(1.0, height / 16.0))
    return (int(40 + 60 * t), int(110 + 110 * t), int(30 + 40 * t))


def line(x0, y0, x1, y1):
    """The pixels of a line, both ends included."""
    steps = max(abs(x1 - x0), abs(y1 - y0))
    return {(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps))
            for i in range(steps + 1)}


def brush_pixels():
    """The brush square seen in perspective: a flat diamond outline around the summit."""
    cx, cy, hw, hh = 12, 12, 6, 3
    corners = [(cx - hw, cy), (cx, cy - hh), (cx + hw, cy), (cx, cy + hh)]
    pixels = set()
    for i in range(4):
        pixels |= line(*corners[i], *corners[(i + 1) % 4])
    return pixels


def near_water(x):
    """Within two columns of a column whose ground lies under water."""
    return any(ground_top(x + dx) >= WATER_ROW for dx in (-2, -1, 1, 2))


def draw():
    """The 24-bit picture: rows of (r, g, b, opaque)."""
    brush = brush_pixels()
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            top = ground_top(x)
            if not inside_tile(x, y):
                c = None
            elif on_tile_edge(x, y):
                c = (0x20, 0x30, 0x40)
            elif (x, y) in brush:
                c = (0xE0, 0x10, 0x10)
            elif top >= WATER_ROW and y >= WATER_ROW:
                c = (0x50, 0x80, 0xE0) if (x + 2 * y) % 7 == 0 else (0x20, 0x50, 0xC0)
            elif y >= top and WATER_ROW - 1 <= y <= WATER_ROW and near_water(x):
                c = (0xE8, 0xD0, 0x50)  # shore: land that meets the water
            elif y >= top:
                height = 27.0 - y
                lit = y < top + 1.0  # the sunlit rim of the surface
                c = land_colour(height + 3 if lit else height - 2)
            else:
                t = y / WATER_ROW
                c = (int(110 + 90 * t), int(170 + 50 * t), 0xF0)  # sky, paler at the horizon
            row.append((c[0], c[1], c[2], True) if c else (0, 0, 0, False))
        rows.append(row)
    return rows


def nearest(palette, c):
    return min(range(len(palette)),
               key=lambda i: sum((palette[i][k] - c[k]) ** 2 for k in range(3)))


def dib(rows, bits):
    """One icon image: BITMAPINFOHEADER, palette, colour bits, mask; rows bottom-up."""
    if bits == 4:
        palette = VGA16
    elif bits == 8:
        seen = []
        for row in rows:
            for r, g, b, opaque in row:
                if opaque and (r, g, b) not in seen:
                    seen.append((r, g, b))
        assert len(seen) < 256, "the picture needs more than 256 colours"
        palette = [(0, 0, 0)] + seen
        palette += [(0, 0, 0)] * (256 - len(palette))
    else:
        palette = []

    def stride(bits_per_row):
        return (bits_per_row + 31) // 32 * 4

    colour = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray()
        if bits == 24:
            for r, g, b, opaque in row:
                line += bytes((b, g, r)) if opaque else b"\0\0\0"
        else:
            indices = [nearest(palette, p) if p[3] else 0 for p in row]
            if bits == 8:
                line += bytes(indices)
            else:
                line += bytes((indices[i] << 4) | indices[i + 1] for i in range(0, SIZE, 2))
        line += b"\0" * (stride(SIZE * bits) - len(line))
        colour += line
        m = bytearray(stride(SIZE))
        for x, p in enumerate(row):
            if not p[3]:
                m[x // 8] |= 0x80 >> (x % 8)
        mask += m
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, bits, 0,
                         len(colour) + len(mask), 0, 0, len(palette) if bits <= 8 else 0, 0)
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return header + pal + colour + mask


def write_ico(rows, path):
    images = [(4, dib(rows, 4)), (8, dib(rows, 8)), (24, dib(rows, 24))]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for bits, data in images:
        out += struct.pack("<BBBBHHII", SIZE, SIZE, 16 if bits == 4 else 0, 0, 1, bits,
                           len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    with open(path, "wb") as f:
        f.write(out)


def rgba(rows):
    """The picture as rows of (r, g, b, a), the mask as alpha."""
    return [[(r, g, b, 255 if o else 0) for r, g, b, o in row] for row in rows]


def scaled(pixels, n):
    """The square picture at n x n: each new pixel the area-weighted mean of
    the old ones it covers, with alpha premultiplied, so that transparent
    pixels lend no colour to the edge. A whole multiple repeats each pixel."""
    size = len(pixels)
    step = size / n

    def spans(i):
        """The old pixels under new pixel i along one axis, with their overlap."""
        lo, hi = i * step, (i + 1) * step
        return [(k, min(hi, k + 1) - max(lo, k)) for k in range(int(lo), min(size, math.ceil(hi)))
                if min(hi, k + 1) > max(lo, k)]

    out = []
    for j in range(n):
        row = []
        for i in range(n):
            r = g = b = cover = 0.0
            for y, wy in spans(j):
                for x, wx in spans(i):
                    pr, pg, pb, pa = pixels[y][x]
                    w = wx * wy * pa / 255.0  # the opaque area this old pixel lends
                    r, g, b, cover = r + pr * w, g + pg * w, b + pb * w, cover + w
            if cover == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / cover), round(g / cover), round(b / cover), round(255 * cover / (step * step))))
        out.append(row)
    return out


def write_png(pixels, path):
    """An 8-bit RGBA PNG of rows of (r, g, b, a)."""
    size = len(pixels)
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9))
           + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def write_svg(pixels, path):
    """The pixels as squares: one rectangle for each run of a colour in a row."""
    size = len(pixels)
    shapes = []
    for y, row in enumerate(pixels):
        x = 0
        while x < size:
            end = x
            while end < size and row[end] == row[x]:
                end += 1
            r, g, b, a = row[x]
            if a:
                shapes.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"/>' % (x, y, end - x, r, g, b))
            x = end
    svg = ('<?xml version="1.0" encoding="UTF-8"?>\n'
           '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
           'shape-rendering="crispEdges">\n' % (size, size, size, size)
           + "\n".join(shapes) + "\n</svg>\n")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(svg)


def write_cpp(rows, path):
    lines = ["// quenmoor_icon.cpp -- the editor's icon pixels (generated by make_icon.py; do not edit)",
             "#include \"res/quenmoor_icon.h\"",
             "",
             "const uint32_t kQuenmoorIcon[kQuenmoorIconSize * kQuenmoorIconSize] = {"]
    for row in rows:
        words = ["0x%08X" % ((0xFF000000 | r << 16 | g << 8 | b) if o else 0) for r, g, b, o in row]
        for i in range(0, SIZE, 8):
            lines.append("    " + ", ".join(words[i:i + 8]) + ",")
    lines.append("};")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    picture = draw()
    write_ico(picture, os.path.join(HERE, "quenmoor.ico"))
    write_cpp(picture, os.path.join(HERE, "quenmoor_icon.cpp"))
    icons = os.path.join(HERE, "icons", "hicolor")
    for n in (16, 22, 24, 32, 48, 64, 128, 256):
        write_png(scaled(rgba(picture), n), os.path.join(icons, "%dx%d" % (n, n), "apps", "quenmoor.png"))
    write_svg(rgba(picture), os.path.join(icons, "scalable", "apps", "quenmoor.svg"))
