#!/usr/bin/env python3
"""Draws Morvane's icons: a white "M" over a 2 x 2 palette of swatches.

Writes morvane.ico (32 and 16 pixels) and morvane_small.ico (16 pixels) as
32-bit BMP icon entries. Standard library only; run it from any folder.
"""
import os
import struct

SWATCHES = [(0xD9, 0x4A, 0x3A), (0xE8, 0xB0, 0x30), (0x3C, 0x8D, 0x5A), (0x2F, 0x6D, 0xB5)]
FRAME = (0x26, 0x26, 0x2E)
INK = (0xFF, 0xFF, 0xFF)
SAMPLES = 4  # supersampling per axis


def inside_rounded(x, y, r):
    """Point in the unit square with corners rounded by r."""
    if x < 0 or y < 0 or x > 1 or y > 1:
        return False
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_segment(px, py, ax, ay, bx, by, half):
    """Point within half a stroke width of the segment a-b."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    qx, qy = ax + t * dx, ay + t * dy
    return (px - qx) ** 2 + (py - qy) ** 2 <= half * half


# The letter as four strokes in unit coordinates: two stems and the V between.
M_STROKES = [(0.27, 0.76, 0.27, 0.26), (0.73, 0.76, 0.73, 0.26),
             (0.27, 0.26, 0.50, 0.58), (0.73, 0.26, 0.50, 0.58)]


def sample(x, y, stroke):
    if not inside_rounded(x, y, 0.18):
        return None
    if any(in_segment(x, y, *s, stroke) for s in M_STROKES):
        return INK
    if not inside_rounded((x - 0.06) / 0.88, (y - 0.06) / 0.88, 0.14):
        return FRAME
    return SWATCHES[(1 if x >= 0.5 else 0) + (2 if y >= 0.5 else 0)]


def render(size):
    """Rows of (r, g, b, a), top row first."""
    stroke = 0.075 if size >= 32 else 0.09
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour = sample((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size, stroke)
                    if colour is not None:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 1
            n = acc[3]
            if n == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((acc[0] // n, acc[1] // n, acc[2] // n, n * 255 // (SAMPLES * SAMPLES)))
        rows.append(row)
    return rows


def icon_entry(size):
    """A BITMAPINFOHEADER image: 32-bit BGRA bottom-up, then the 1-bit AND mask."""
    rows = render(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour + bytes(mask)


def write_ico(path, sizes):
    images = [icon_entry(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    out += b"".join(images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_ico(os.path.join(here, "morvane.ico"), [32, 16])
    write_ico(os.path.join(here, "morvane_small.ico"), [16])
