#!/usr/bin/env python3
"""Draws the Morvane icon: a page of text with a ticked check box over its corner.

Writes icon-<size>.png (32 bpp with alpha) next to this script for every size below,
then packs the 32 and 24 pixel images into Morvane.ico with icotool (icoutils).
Plain Python 3 and zlib only, so the pictures come out the same on every machine.
Usage: python3 res/icon/make_icon.py
"""
import os
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = (16, 24, 32, 48, 64, 128, 256)
ICO_SIZES = (32, 24)  # the images of Morvane.ico, in this order
SAMPLES = 4  # per axis: 16 samples a pixel smooth the diagonals

OUTLINE = (0x6E, 0x6E, 0x6E, 255)
PAPER = (0xFF, 0xFF, 0xFF, 255)
FOLD = (0xD9, 0xD9, 0xD9, 255)
TEXT = (0x9A, 0xAE, 0xC6, 255)
BOX_EDGE = (0x2A, 0x63, 0xB0, 255)
BOX_FILL = (0xF4, 0xF8, 0xFF, 255)
TICK = (0x1E, 0x96, 0x38, 255)


def convex(points, inset=0.0):
    """Inside test of a convex polygon given clockwise (y down), shrunk by `inset` pixels."""
    edges = []
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        nx, ny = -(y1 - y0), x1 - x0  # inward normal for a clockwise polygon in y-down space
        length = (nx * nx + ny * ny) ** 0.5
        edges.append((x0, y0, nx / length, ny / length))

    def inside(x, y):
        return all((x - ex) * nx + (y - ey) * ny >= inset for ex, ey, nx, ny in edges)
    return inside


def stroke(points, width):
    """Inside test of a polyline drawn with round joins of the given width."""
    half2 = (width / 2) ** 2
    segments = list(zip(points, points[1:]))

    def inside(x, y):
        for (x0, y0), (x1, y1) in segments:
            dx, dy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
            px, py = x0 + t * dx - x, y0 + t * dy - y
            if px * px + py * py <= half2:
                return True
        return False
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def layers(size):
    """The picture as painted layers, in pixels; edges snap to whole pixels."""
    u = size / 32.0
    px = lambda v: float(round(v * u))
    line = max(1.0, round(u))  # outline width

    left, top, right, bottom = px(5), px(1), px(25), px(31)
    fold = px(7)
    page = [(left, top), (right - fold, top), (right, top + fold), (right, bottom), (left, bottom)]
    out = [(convex(page), OUTLINE), (convex(page, line), PAPER)]
    corner = [(right - fold, top), (right, top + fold), (right - fold, top + fold)]
    out += [(convex(corner), OUTLINE), (convex(corner, line * 0.75), FOLD)]

    bar = max(1.0, round(1.5 * u))
    for row in (9, 13, 17):
        out.append((rect(left + px(3), px(row), right - px(3 if row > 9 else 9), px(row) + bar), TEXT))

    b0, b1 = px(14), px(31)
    box = [(b0, b0), (b1, b0), (b1, b1), (b0, b1)]
    edge = max(1.0, round(1.5 * u))
    out += [(convex(box), BOX_EDGE), (convex(box, edge), BOX_FILL)]
    tick = [(17.5 * u, 22.5 * u), (21.2 * u, 26.5 * u), (28.0 * u, 18.0 * u)]
    out.append((stroke(tick, max(2.0, 3.0 * u)), TICK))
    return out


def render(size):
    painted = layers(size)
    rows = []
    step = 1.0 / SAMPLES
    offsets = [(i + 0.5) * step for i in range(SAMPLES)]
    for y in range(size):
        row = bytearray()
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied sum
            for oy in offsets:
                for ox in offsets:
                    sx, sy = x + ox, y + oy
                    colour = None
                    for inside, rgba in reversed(painted):
                        if inside(sx, sy):
                            colour = rgba
                            break
                    if colour:
                        a = colour[3] / 255.0
                        acc[0] += colour[0] * a
                        acc[1] += colour[1] * a
                        acc[2] += colour[2] * a
                        acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                rgb = [round(c / acc[3]) for c in acc[:3]]
            else:
                rgb = [0, 0, 0]
            row += bytes(rgb + [round(alpha * 255)])
        rows.append(bytes(row))
    return rows


def write_png(path, size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + r for r in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


def main():
    for size in SIZES:
        write_png(os.path.join(HERE, f"icon-{size}.png"), size, render(size))
    pngs = [os.path.join(HERE, f"icon-{size}.png") for size in ICO_SIZES]
    # Without --raw icotool stores each image as a 32 bpp bitmap with its alpha channel,
    # the form every Windows version since XP reads.
    subprocess.run(["icotool", "-c", "-o", os.path.join(HERE, "Morvane.ico")] + pngs, check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
