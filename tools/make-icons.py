#!/usr/bin/env python3
"""Draws the game's small interface icons as PNG files (assets/Icons/*.png), and the game's own
icon for the application menu at the sizes of the hicolor theme (packaging/icons/).

Only the standard library: shapes are tested per pixel with 4x4 supersampling for smooth
edges, and the PNG is written with zlib. Run from anywhere:  python3 tools/make-icons.py
"""
import math
import os
import struct
import zlib

SIZE = 64
SS = 4  # samples per pixel side
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "assets", "Icons")
APP_ICON_OUT = os.path.join(ROOT, "packaging", "icons")
APP_ICON_SIZES = (48, 64, 128, 256)


def hexc(s, a=255):
    s = s.lstrip("#")
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16), a)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                hit = not hit
        return hit
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def draw(layers, size=SIZE):
    """layers: list of (shape, colour) painted in order; coordinates in pixels of a SIZE-pixel
    icon, y down, scaled to an image of size pixels."""
    scale = SIZE / size
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) * scale
                    y = (py + (sy + 0.5) / SS) * scale
                    c = [0.0, 0.0, 0.0, 0.0]
                    for shape, (r, g, b, a) in layers:
                        if shape(x, y):
                            al = a / 255.0
                            c = [r / 255 * al + c[0] * (1 - al), g / 255 * al + c[1] * (1 - al),
                                 b / 255 * al + c[2] * (1 - al), al + c[3] * (1 - al)]
                    for i in range(4):
                        acc[i] += c[i]
            n = SS * SS
            a = acc[3] / n
            if a > 0:
                row += bytes([round(acc[0] / n / a * 255), round(acc[1] / n / a * 255),
                              round(acc[2] / n / a * 255), round(a * 255)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    size = len(rows)
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


WHITE = hexc("#FFFFFF")
GOLD = hexc("#F2C94C")
GOLD_DARK = hexc("#C99A1E")
DARK = hexc("#0E141B")


def star(cx, cy, r_out, r_in, n=5):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = -math.pi / 2 + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


ICONS = {
    # Shown while the game runs: press to pause.
    "pause": [(rounded(16, 12, 27, 52, 3), WHITE), (rounded(37, 12, 48, 52, 3), WHITE)],
    # Shown while paused: press to go on.
    "resume": [(polygon([(19, 10), (19, 54), (54, 32)]), WHITE)],
    "gold": [(circle(32, 32, 27), GOLD_DARK), (circle(32, 32, 23), GOLD),
             (ring(32, 32, 16, 18.5), GOLD_DARK), (star(32, 32, 11, 5), GOLD_DARK)],
    "shop": [(rounded(10, 22, 54, 56, 6), hexc("#56CCF2")),
             (minus(ring(32, 22, 9, 13), rect(0, 22, 64, 64)), hexc("#56CCF2")),
             (circle(32, 38, 6), WHITE)],
    # Shop items.
    "item_reinforcements": [(polygon([(32, 6), (54, 14), (50, 40), (32, 58), (14, 40), (10, 14)]),
                             hexc("#2F80ED")),
                            (polygon([(32, 14), (46, 19), (43, 38), (32, 50), (21, 38), (18, 19)]),
                             hexc("#56CCF2")),
                            (rect(29, 20, 35, 44), WHITE), (rect(22, 29, 42, 35), WHITE)],
    "item_fortify": [(rect(10, 26, 54, 56), hexc("#828282")),
                     (union(rect(10, 14, 18, 26), rect(23, 14, 31, 26), rect(36, 14, 44, 26),
                            rect(49, 14, 54, 26)), hexc("#828282")),
                     (rounded(26, 38, 38, 56, 6), DARK),
                     (union(rect(10, 36, 54, 37.5), rect(10, 46, 54, 47.5)), hexc("#5E5E5E"))],
    "item_banner": [(rect(14, 6, 18, 58), hexc("#BDBDBD")),
                    (polygon([(18, 8), (54, 8), (46, 20), (54, 32), (18, 32)]), hexc("#EB5757")),
                    (star(32, 20, 8, 3.5), GOLD)],
    "item_freegold": [(circle(28, 34, 22), GOLD_DARK), (circle(28, 34, 18), GOLD),
                      (circle(48, 16, 13), hexc("#27AE60")),
                      (union(rect(46, 8, 50, 24), rect(40, 14, 56, 18)), WHITE)],
}


def hexagon(cx, cy, r):
    """A hexagon with a corner at the top, as the map's tiles stand."""
    return polygon([(cx + r * math.cos(math.radians(60 * i - 90)),
                     cy + r * math.sin(math.radians(60 * i - 90))) for i in range(6)])


def arrow(x0, y0, x1, y1, width, head):
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    nx, ny = -uy, ux
    bx, by = x1 - ux * head, y1 - uy * head
    w = width / 2
    h = head * 0.75
    shaft = polygon([(x0 + nx * w, y0 + ny * w), (bx + nx * w, by + ny * w),
                     (bx - nx * w, by - ny * w), (x0 - nx * w, y0 - ny * w)])
    tip = polygon([(x1, y1), (bx + nx * h, by + ny * h), (bx - nx * h, by - ny * h)])
    return union(shaft, tip)


# The game's own icon: three tiles of a map, the player's blue sending troops at the red.
BLUE = (20.5, 40.5)
RED = (32.0, 20.5)
GREY = (43.5, 40.5)
APP_ICON = [
    (rounded(2, 2, 62, 62, 12), hexc("#16202B")),
    (hexagon(*GREY, 12.5), hexc("#6B7785")),
    (hexagon(*GREY, 10), hexc("#9AA5B1")),
    (hexagon(*RED, 12.5), hexc("#A83232")),
    (hexagon(*RED, 10), hexc("#EB5757")),
    (hexagon(*BLUE, 12.5), hexc("#1D5BB5")),
    (hexagon(*BLUE, 10), hexc("#2F80ED")),
    (arrow(BLUE[0] + 1.5, BLUE[1] - 2.6, RED[0] - 0.8, RED[1] + 1.4, 7.5, 11), DARK),
    (arrow(BLUE[0] + 2.2, BLUE[1] - 3.8, RED[0] - 1.9, RED[1] + 3.3, 4, 8), WHITE),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, layers in ICONS.items():
        path = os.path.join(OUT, name + ".png")
        write_png(path, draw(layers))
        print("wrote", os.path.relpath(path))
    for size in APP_ICON_SIZES:
        folder = os.path.join(APP_ICON_OUT, "%dx%d" % (size, size))
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "zarvel.png")
        write_png(path, draw(APP_ICON, size))
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
