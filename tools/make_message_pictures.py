#!/usr/bin/env python3
"""Draws the four message-box pictures (a controller with a dish antenna, with a question mark,
a red cross, an exclamation mark or signal waves) and writes them as small PNG files.

Usage: make_message_pictures.py OUTPUT_DIR
"""
import math
import struct
import sys
import zlib

SIZE = 48          # final picture size
SS = 4             # supersampling factor for smooth edges
N = SIZE * SS


class Canvas:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * N for _ in range(N)]

    def put(self, x, y, c):
        if 0 <= x < N and 0 <= y < N:
            self.px[y][x] = c

    def fill(self, inside, box, c):
        x0, y0, x1, y1 = [int(v * SS) for v in box]
        for y in range(max(0, y0), min(N, y1 + 1)):
            for x in range(max(0, x0), min(N, x1 + 1)):
                if inside((x + 0.5) / SS, (y + 0.5) / SS):
                    self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1, (x0, y0, x1, y1), c)

    def circle(self, cx, cy, r, c):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, (cx - r, cy - r, cx + r, cy + r), c)

    def line(self, x0, y0, x1, y1, w, c):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1e-9

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            px, py = x0 + t * dx, y0 + t * dy
            return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2

        m = w
        self.fill(inside, (min(x0, x1) - m, min(y0, y1) - m, max(x0, x1) + m, max(y0, y1) + m), c)

    def arc(self, cx, cy, r, a0, a1, w, c):
        """Arc of a circle between angles a0 and a1 (degrees, counter-clockwise, y up)."""
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if abs(d - r) > w / 2:
                return False
            a = math.degrees(math.atan2(cy - y, x - cx)) % 360
            lo, hi = a0 % 360, a1 % 360
            return lo <= a <= hi if lo <= hi else (a >= lo or a <= hi)

        m = r + w
        self.fill(inside, (cx - m, cy - m, cx + m, cy + m), c)

    def triangle(self, p, q, s, c):
        def side(a, b, x, y):
            return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])

        def inside(x, y):
            d1, d2, d3 = side(p, q, x, y), side(q, s, x, y), side(s, p, x, y)
            return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))

        xs, ys = [p[0], q[0], s[0]], [p[1], q[1], s[1]]
        self.fill(inside, (min(xs), min(ys), max(xs), max(ys)), c)

    def downsampled(self):
        rows = []
        for y in range(SIZE):
            row = bytearray()
            for x in range(SIZE):
                acc = [0, 0, 0, 0]
                for sy in range(SS):
                    for sx in range(SS):
                        r, g, b, a = self.px[y * SS + sy][x * SS + sx]
                        acc[0] += r * a
                        acc[1] += g * a
                        acc[2] += b * a
                        acc[3] += a
                alpha = acc[3] // (SS * SS)
                if acc[3]:
                    row += bytes([acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], alpha])
                else:
                    row += bytes([0, 0, 0, 0])
            rows.append(bytes(row))
        return rows


DARK = (50, 50, 55, 255)
BODY = (190, 192, 196, 255)
PANEL = (120, 124, 130, 255)
WHITE = (255, 255, 255, 255)


def controller_with_dish(cv):
    # Dish on a mast above the controller, opening towards the upper right.
    cv.line(14, 24, 14, 15, 2.2, DARK)
    cv.arc(19, 9, 9, 160, 300, 2.6, (150, 154, 160, 255))
    cv.line(14, 15, 19, 9, 1.4, DARK)
    cv.circle(19.5, 8.5, 1.6, DARK)
    # The controller: a box with a terminal strip and two lamps.
    cv.rect(3, 22, 29, 45, DARK)
    cv.rect(4.5, 23.5, 27.5, 43.5, BODY)
    for i in range(6):
        cv.rect(6 + i * 3.5, 25, 8 + i * 3.5, 27.5, DARK)
    cv.rect(6, 30, 26.5, 41.5, PANEL)
    cv.circle(9.5, 34, 1.6, (40, 200, 60, 255))
    cv.circle(14.5, 34, 1.6, (230, 60, 40, 255))
    cv.rect(8, 37.5, 24, 39.5, DARK)


def question(cv):
    cv.circle(36, 34, 11.5, DARK)
    cv.circle(36, 34, 10.5, (40, 100, 210, 255))
    cv.arc(36, 30.5, 3.8, -90, 180, 2.6, WHITE)
    cv.line(36, 34.3, 36, 36.5, 2.6, WHITE)
    cv.circle(36, 40.5, 1.6, WHITE)


def cross(cv):
    cv.circle(36, 34, 11.5, DARK)
    cv.circle(36, 34, 10.5, (215, 35, 35, 255))
    cv.line(31.5, 29.5, 40.5, 38.5, 3.2, WHITE)
    cv.line(40.5, 29.5, 31.5, 38.5, 3.2, WHITE)


def exclamation(cv):
    cv.triangle((36, 21), (24, 45), (48, 45), DARK)
    cv.triangle((36, 23.5), (26, 43.8), (46, 43.8), (250, 200, 20, 255))
    cv.line(36, 29.5, 36, 37, 3.0, DARK)
    cv.circle(36, 40.8, 1.7, DARK)


def waves(cv):
    colour = (30, 150, 70, 255)
    for r in (7, 12, 17):
        cv.arc(20, 9, r, -35, 30, 3.0, colour)


PICTURES = {5554: question, 5555: cross, 5556: exclamation, 5557: waves}


def png(rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for number, mark in PICTURES.items():
        cv = Canvas()
        controller_with_dish(cv)
        mark(cv)
        with open(f"{out}/{number}.png", "wb") as f:
            f.write(png(cv.downsampled()))


if __name__ == "__main__":
    main()
