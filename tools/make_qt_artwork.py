#!/usr/bin/env python3
"""Draws the program's own splash, program icon and tool-button glyphs as small PNG files.

Run from the repository root: python3 tools/make_qt_artwork.py
Only the standard library is used, so the pictures can be rebuilt anywhere.
"""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")

# A small palette keeps the files small and the look consistent.
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
GREY = (128, 128, 128, 255)
LIGHT = (192, 192, 192, 255)
NAVY = (0, 0, 128, 255)
BLUE = (0, 64, 192, 255)
SKY = (96, 160, 224, 255)
RED = (192, 0, 0, 255)
GREEN = (0, 128, 0, 255)
YELLOW = (240, 200, 0, 255)
TEAL = (0, 128, 128, 255)
CLEAR = (0, 0, 0, 0)


class Image:
    def __init__(self, w, h, fill=CLEAR):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        self.hline(x0, x1, y0, c)
        self.hline(x0, x1, y1, c)
        self.vline(x0, y0, y1, c)
        self.vline(x1, y0, y1, c)

    def hline(self, x0, x1, y, c):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            self.set(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def circle(self, cx, cy, r, c, filled=False):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if filled and d <= r * r + r:
                    self.set(x, y, c)
                elif not filled and r * r - r <= d <= r * r + r:
                    self.set(x, y, c)

    def text(self, x, y, s, c, scale=1):
        for ch in s:
            rows = FONT.get(ch.upper(), FONT[" "])
            for ry, row in enumerate(rows):
                for rx, bit in enumerate(row):
                    if bit == "#":
                        self.fill(x + rx * scale, y + ry * scale,
                                  x + rx * scale + scale - 1, y + ry * scale + scale - 1, c)
            x += (len(rows[0]) + 1) * scale

    def save(self, name):
        raw = bytearray()
        for row in self.px:
            raw.append(0)
            for p in row:
                raw.extend(p)
        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        png += chunk(b"IEND", b"")
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png)


# 5 by 7 capitals and digits for the splash and the glyph labels.
FONT = {
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    ".": [".....", ".....", ".....", ".....", ".....", ".##..", ".##.."],
    "?": [".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."],
}


def page(img, x0=3, y0=1, x1=12, y1=14):
    img.fill(x0, y0, x1, y1, WHITE)
    img.frame(x0, y0, x1, y1, BLACK)
    for i in range(3):  # folded corner
        img.hline(x1 - 3 + i, x1, y0 + i, CLEAR)
    img.line(x1 - 3, y0, x1, y0 + 3, BLACK)
    img.vline(x1 - 3, y0, y0 + 3, BLACK)
    img.hline(x1 - 3, x1, y0 + 3, BLACK)


def text_lines(img, x0, x1, ys, c=GREY):
    for y in ys:
        img.hline(x0, x1, y, c)


def arrow_down(img, x, y0, y1, c):
    img.vline(x, y0, y1, c)
    img.vline(x + 1, y0, y1, c)
    for i in range(4):
        img.hline(x - 3 + i, x + 4 - i, y1 - 3 + i, c)


def arrow_up(img, x, y0, y1, c):
    img.vline(x, y0, y1, c)
    img.vline(x + 1, y0, y1, c)
    for i in range(4):
        img.hline(x - 3 + i, x + 4 - i, y0 + 3 - i, c)


def plc(img, x0, y0, x1, y1):
    img.fill(x0, y0, x1, y1, LIGHT)
    img.frame(x0, y0, x1, y1, BLACK)
    for x in range(x0 + 2, x1 - 1, 2):
        img.set(x, y0 + 2, GREEN)
        img.set(x, y1 - 2, RED)


def grid(img, mark_row=None, mark_col=None, mark_rung=False, sign="+", at_end=False):
    img.fill(1, 2, 14, 13, WHITE)
    img.vline(1, 2, 13, NAVY)
    img.vline(14, 2, 13, NAVY)
    for y in (5, 10):
        img.hline(2, 13, y, GREY)
    if mark_row is not None:
        y = 10 if at_end else 5
        img.hline(2, 13, y, BLUE)
        img.hline(2, 13, y + 1, BLUE)
    if mark_col is not None:
        x = 11 if at_end else 6
        img.vline(x, 3, 12, BLUE)
        img.vline(x + 1, 3, 12, BLUE)
    if mark_rung:
        img.fill(2, 9 if at_end else 3, 13, 12 if at_end else 6, SKY)
    c = GREEN if sign == "+" else RED
    img.fill(0, 0, 6, 6, CLEAR)
    img.fill(0, 2, 6, 4, c)
    if sign == "+":
        img.fill(2, 0, 4, 6, c)


def glyph_new():
    g = Image(16, 16); page(g); return g


def glyph_open():
    g = Image(16, 16)
    g.fill(1, 4, 13, 13, YELLOW); g.frame(1, 4, 13, 13, BLACK)
    g.fill(1, 2, 6, 4, YELLOW); g.frame(1, 2, 6, 4, BLACK)
    g.fill(4, 7, 15, 13, (255, 230, 120, 255)); g.line(4, 7, 15, 7, BLACK); g.line(15, 7, 13, 13, BLACK)
    return g


def glyph_save():
    g = Image(16, 16)
    g.fill(1, 1, 14, 14, NAVY)
    g.fill(4, 1, 11, 6, WHITE); g.fill(9, 2, 10, 5, NAVY)
    g.fill(3, 9, 12, 14, LIGHT)
    return g


def glyph_print():
    g = Image(16, 16)
    g.fill(4, 1, 11, 6, WHITE); g.frame(4, 1, 11, 6, BLACK)
    g.fill(1, 6, 14, 12, LIGHT); g.frame(1, 6, 14, 12, BLACK)
    g.set(12, 8, GREEN)
    g.fill(4, 10, 11, 15, WHITE); g.frame(4, 10, 11, 15, BLACK)
    text_lines(g, 6, 9, (12, 14))
    return g


def glyph_preview():
    g = Image(16, 16); page(g, 1, 1, 10, 14); text_lines(g, 3, 8, (5, 7, 9))
    g.circle(10, 9, 3, BLACK); g.circle(10, 9, 2, SKY, True)
    g.line(12, 12, 15, 15, BLACK); g.line(12, 11, 15, 14, BLACK)
    return g


def glyph_cut():
    g = Image(16, 16)
    g.line(4, 1, 9, 10, BLACK); g.line(11, 1, 6, 10, BLACK)
    g.circle(5, 12, 2, RED); g.circle(10, 12, 2, RED)
    return g


def glyph_copy():
    g = Image(16, 16)
    page(g, 1, 1, 9, 11); text_lines(g, 3, 7, (5, 7))
    page(g, 6, 4, 14, 15); text_lines(g, 8, 12, (8, 10, 12))
    return g


def glyph_paste():
    g = Image(16, 16)
    g.fill(1, 2, 11, 15, (176, 128, 64, 255)); g.frame(1, 2, 11, 15, BLACK)
    g.fill(4, 1, 8, 3, LIGHT); g.frame(4, 1, 8, 3, BLACK)
    page(g, 6, 6, 14, 15); text_lines(g, 8, 12, (9, 11, 13))
    return g


def glyph_undo():
    g = Image(16, 16)
    for x0, y0, x1, y1 in ((5, 4, 10, 4), (10, 4, 13, 7), (13, 7, 13, 9), (13, 9, 10, 12), (10, 12, 6, 12)):
        g.line(x0, y0, x1, y1, BLUE)
        g.line(x0, y0 + 1, x1, y1 + 1, BLUE)
    for i in range(4):
        g.vline(5 - i, 4 - i, 5 + i, BLUE)
    return g


def triangle(upward):
    g = Image(16, 16)
    for row in range(6):
        y = (4 + row) if upward else (11 - row)
        g.hline(7 - row, 8 + row, y, BLACK)
    return g


def glyph_find():
    g = Image(16, 16)
    g.circle(6, 6, 4, BLACK); g.circle(6, 6, 3, SKY, True)
    g.line(9, 9, 14, 14, BLACK); g.line(10, 9, 15, 14, BLACK); g.line(9, 10, 14, 15, BLACK)
    return g


def glyph_comment():
    g = Image(16, 16)
    g.fill(1, 1, 14, 10, (255, 255, 200, 255)); g.frame(1, 1, 14, 10, BLACK)
    g.line(4, 10, 2, 14, BLACK); g.line(2, 14, 8, 10, BLACK)
    text_lines(g, 3, 12, (4, 7), NAVY)
    return g


def glyph_tag():
    g = Image(16, 16)
    g.fill(4, 3, 14, 12, YELLOW)
    for i in range(5):
        g.vline(4 - i, 3 + i, 12 - i, YELLOW)
    g.line(0, 7, 4, 3, BLACK); g.line(0, 8, 4, 12, BLACK)
    g.hline(4, 14, 3, BLACK); g.hline(4, 14, 12, BLACK); g.vline(14, 3, 12, BLACK)
    g.circle(4, 7, 1, BLACK, True)
    text_lines(g, 7, 12, (6, 9), BLACK)
    return g


def glyph_hardware():
    g = Image(16, 16); plc(g, 1, 3, 14, 12)
    g.fill(4, 6, 11, 9, TEAL)
    return g


def glyph_upload():
    g = Image(16, 16); plc(g, 0, 9, 9, 15); arrow_up(g, 11, 1, 10, BLUE); return g


def glyph_download():
    g = Image(16, 16); plc(g, 0, 9, 9, 15); arrow_down(g, 11, 0, 9, RED); return g


def glyph_help():
    g = Image(16, 16)
    g.circle(7, 7, 7, NAVY, True)
    g.text(5, 4, "?", WHITE)
    return g


def glyph_prev():
    g = Image(16, 16)
    for i in range(6):
        g.vline(4 + i, 8 - i, 7 + i, NAVY)
    g.fill(10, 5, 12, 10, NAVY)
    return g


def glyph_next():
    g = Image(16, 16)
    for i in range(6):
        g.vline(11 - i, 8 - i, 7 + i, NAVY)
    g.fill(3, 5, 5, 10, NAVY)
    return g


def glyph_single():
    g = Image(16, 16); page(g, 3, 1, 12, 14); text_lines(g, 5, 10, (5, 7, 9, 11)); return g


def glyph_double():
    g = Image(16, 16)
    page(g, 0, 2, 7, 13); text_lines(g, 2, 5, (6, 8, 10))
    page(g, 8, 2, 15, 13); text_lines(g, 10, 13, (6, 8, 10))
    return g


def glyph_close():
    g = Image(16, 16)
    g.fill(2, 1, 11, 14, LIGHT); g.frame(2, 1, 11, 14, BLACK)
    g.fill(8, 3, 13, 15, (176, 128, 64, 255)); g.frame(8, 3, 13, 15, BLACK)
    g.set(10, 9, YELLOW)
    return g


def glyph_grid(**kw):
    g = Image(16, 16); grid(g, **kw); return g


def glyph_contact(normally_closed=False):
    g = Image(16, 16)
    g.hline(0, 4, 8, BLACK); g.hline(11, 15, 8, BLACK)
    g.vline(5, 3, 13, BLACK); g.vline(10, 3, 13, BLACK)
    if normally_closed:
        g.line(4, 13, 11, 3, BLACK)
    return g


def glyph_coil():
    g = Image(16, 16)
    g.hline(0, 3, 8, BLACK); g.hline(12, 15, 8, BLACK)
    g.circle(8, 8, 5, BLACK)
    g.fill(6, 2, 10, 14, CLEAR)
    g.circle(8, 8, 5, CLEAR)
    for y in range(4, 13):
        g.set(4 + (1 if y in (4, 12) else 0), y, BLACK)
        g.set(11 - (1 if y in (4, 12) else 0), y, BLACK)
    return g


def glyph_line_draw():
    g = Image(16, 16)
    g.hline(1, 9, 5, BLUE); g.hline(1, 9, 6, BLUE)
    g.vline(9, 5, 14, BLUE); g.vline(10, 5, 14, BLUE)
    g.line(11, 1, 14, 4, BLACK); g.line(10, 2, 13, 5, BLACK)
    return g


def glyph_erase():
    g = Image(16, 16)
    for i in range(6):
        g.hline(3 + i, 9 + i, 10 - i, (240, 160, 200, 255))
    g.line(3, 10, 8, 5, BLACK); g.line(9, 10, 14, 5, BLACK)
    g.hline(3, 9, 10, BLACK); g.hline(8, 14, 5, BLACK)
    g.hline(0, 15, 13, GREY)
    return g


def glyph_box(label):
    g = Image(16, 16)
    g.fill(1, 3, 14, 12, WHITE); g.frame(1, 3, 14, 12, BLACK)
    # three 3x5 letters fit across the box
    small = {
        "M": ["#.#", "###", "###", "#.#", "#.#"], "O": ["###", "#.#", "#.#", "#.#", "###"],
        "V": ["#.#", "#.#", "#.#", "#.#", ".#."], "T": ["###", ".#.", ".#.", ".#.", ".#."],
        "C": ["###", "#..", "#..", "#..", "###"], "N": ["##.", "#.#", "#.#", "#.#", "#.#"],
        "P": ["###", "#.#", "###", "#..", "#.."], "R": ["##.", "#.#", "##.", "#.#", "#.#"],
        "D": ["##.", "#.#", "#.#", "#.#", "##."], "A": [".#.", "#.#", "###", "#.#", "#.#"],
    }
    x = 2
    for ch in label:
        for ry, row in enumerate(small[ch]):
            for rx, bit in enumerate(row):
                if bit == "#":
                    g.set(x + rx, 5 + ry, NAVY)
        x += 4
    return g


def program_icon():
    g = Image(32, 32)
    g.fill(1, 1, 30, 30, (240, 240, 232, 255)); g.frame(1, 1, 30, 30, NAVY)
    g.fill(4, 4, 5, 27, NAVY); g.fill(26, 4, 27, 27, NAVY)  # power rails
    for y in (10, 21):
        g.hline(6, 10, y, BLACK); g.hline(15, 18, y, BLACK)
        g.vline(11, y - 4, y + 4, BLACK); g.vline(14, y - 4, y + 4, BLACK)
        g.circle(21, y, 3, RED)
        g.hline(25, 25, y, BLACK)
    g.line(12, 25, 13, 17, BLACK)
    return g


def splash():
    w, h = 400, 240
    g = Image(w, h)
    for y in range(h):  # vertical gradient from navy to a lighter blue
        t = y / (h - 1)
        c = (int(16 + 40 * t), int(32 + 80 * t), int(96 + 110 * t), 255)
        g.hline(0, w - 1, y, c)
    g.frame(0, 0, w - 1, h - 1, WHITE)
    g.text(40, 36, "VARNOLT", WHITE, 6)
    g.text(44, 100, "LADDER EDITOR", (200, 220, 255, 255), 2)
    g.text(300, 100, "V4.10", (200, 220, 255, 255), 2)
    # a ladder drawing along the bottom
    rail = (230, 230, 230, 255)
    g.fill(40, 140, 42, 216, rail); g.fill(356, 140, 358, 216, rail)
    for y in (158, 196):
        g.hline(43, 110, y, rail); g.hline(122, 220, y, rail); g.hline(232, 300, y, rail)
        g.fill(110, y - 10, 111, y + 10, rail); g.fill(121, y - 10, 122, y + 10, rail)
        g.fill(220, y - 10, 221, y + 10, rail); g.fill(231, y - 10, 232, y + 10, rail)
        g.circle(318, y, 12, YELLOW)
        g.hline(330, 355, y, rail)
    g.line(222, 206, 230, 186, rail)
    return g


# Pictures are found by number ("<number>.png"). Our own artwork uses the 9000s so that it never
# meets a number the program's forms use: 9000 splash, 9001 program icon, 9101 on the tool-bar
# glyphs, 9201 on the instruction-palette glyphs (16 by 16 each).
SPLASH_ID = 9000
PROGRAM_ICON_ID = 9001

GLYPHS = [
    (9401, "button_previous", lambda: triangle(True)),
    (9402, "button_next", lambda: triangle(False)),
    (9101, "tool_file_new", glyph_new),
    (9102, "tool_file_open", glyph_open),
    (9103, "tool_file_save", glyph_save),
    (9104, "tool_file_print", glyph_print),
    (9105, "tool_file_preview", glyph_preview),
    (9106, "tool_edit_cut", glyph_cut),
    (9107, "tool_edit_copy", glyph_copy),
    (9108, "tool_edit_paste", glyph_paste),
    (9109, "tool_edit_undo", glyph_undo),
    (9110, "tool_edit_find", glyph_find),
    (9111, "tool_edit_comment", glyph_comment),
    (9112, "tool_edit_tags", glyph_tag),
    (9113, "tool_set_hardware", glyph_hardware),
    (9114, "tool_upload", glyph_upload),
    (9115, "tool_download", glyph_download),
    (9116, "tool_help", glyph_help),
    (9117, "tool_insert_row", lambda: glyph_grid(mark_row=True)),
    (9118, "tool_insert_column", lambda: glyph_grid(mark_col=True)),
    (9119, "tool_insert_rung", lambda: glyph_grid(mark_rung=True)),
    (9120, "tool_append_row", lambda: glyph_grid(mark_row=True, at_end=True)),
    (9121, "tool_append_column", lambda: glyph_grid(mark_col=True, at_end=True)),
    (9122, "tool_append_rung", lambda: glyph_grid(mark_rung=True, at_end=True)),
    (9123, "tool_delete_row", lambda: glyph_grid(mark_row=True, sign="-")),
    (9124, "tool_delete_column", lambda: glyph_grid(mark_col=True, sign="-")),
    (9125, "tool_delete_rung", lambda: glyph_grid(mark_rung=True, sign="-")),
    (9126, "tool_preview_prev", glyph_prev),
    (9127, "tool_preview_next", glyph_next),
    (9128, "tool_preview_single", glyph_single),
    (9129, "tool_preview_double", glyph_double),
    (9130, "tool_close", glyph_close),
    (9201, "ins_contact", glyph_contact),
    (9202, "ins_contact_closed", lambda: glyph_contact(True)),
    (9203, "ins_coil", glyph_coil),
    (9204, "ins_line_draw", glyph_line_draw),
    (9205, "ins_erase", glyph_erase),
    (9206, "ins_move", lambda: glyph_box("MOV")),
    (9207, "ins_timer", lambda: glyph_box("TMR")),
    (9208, "ins_counter", lambda: glyph_box("CNT")),
    (9209, "ins_compare", lambda: glyph_box("CMP")),
    (9210, "ins_add", lambda: glyph_box("ADD")),
]


# The instruction palette: one glyph per palette button, picture number 10000 + the button id.
# Buttons that choose a drawing tool or a contact get a picture; the others show their mnemonic.
# The glyph is the tool's mouse cursor; the tool-bar button of a mnemonic shows it as text in the
# window's own font instead, since letters 5 pixels high are not legible there.
PALETTE = [
    (5524, "InsAnalog", "ANR0"),
    (5526, "InsArrow", "none"),
    (5527, "InsAtod", "A/D"),
    (5528, "InsAvg", "AVRG"),
    (5529, "InsBinarith", "ADD"),
    (5530, "InsBinascii", "BTOA"),
    (5531, "InsBitsr", "SFTL"),
    (5532, "InsBmov", "BMOV"),
    (5533, "InsBool", "ANDW"),
    (5534, "InsClock", "CLKR"),
    (5535, "InsClos", "Normally"),
    (5536, "InsCmp", "CMP="),
    (5537, "InsCnt", "CNT"),
    (5538, "InsCntc", "CC="),
    (5541, "InsCvxty", "CVXTY"),
    (5544, "InsDgrd", "DGRD"),
    (5545, "InsDisp", "DISP"),
    (5546, "InsDisplay", "CDISP"),
    (5547, "InsDjnz", "DJNZ"),
    (5549, "InsDrawline", "line"),
    (5551, "InsDtdv", "DTDV"),
    (5552, "InsEnd", "End"),
    (5553, "InsErase", "erase"),
    (5562, "InsHexascii", "HTOA"),
    (5563, "InsHexbcd", "HTOB"),
    (5564, "InsHsc0", "HSC0"),
    (5565, "InsHsc1", "HSC1"),
    (5566, "InsHsc2", "HSC2"),
    (5567, "InsHsc3", "HSC3"),
    (5569, "InsIbmov", "IBMV"),
    (5570, "InsImov", "IMOV"),
    (5571, "InsInc", "INC"),
    (5572, "InsJump", "JMP"),
    (5573, "InsJumpend", "JEND"),
    (5574, "InsKeymat", "KYMTX"),
    (5575, "InsLcal", "LJMP"),
    (5576, "InsMacro", "Macro"),
    (5577, "InsMcr", "MCR"),
    (5578, "InsMcs", "MCS"),
    (5579, "InsMov", "WMOV"),
    (5580, "InsNeg", "NEG"),
    (5582, "InsNop", "NOP"),
    (5583, "InsNrset", "NRS"),
    (5584, "InsNset", "NSET"),
    (5585, "InsOpen", "Normally"),
    (5586, "InsOut", "OUT"),
    (5587, "InsOutn", "OUTN"),
    (5592, "InsPuls", "PULS"),
    (5593, "InsReset", "RST"),
    (5595, "InsRoot", "ROOT"),
    (5598, "InsSet", "SET"),
    (5599, "InsSfr", "SFR"),
    (5600, "InsSot", "SOT"),
    (5601, "InsSotdn", "SOTD"),
    (5602, "InsSotup", "SOTU"),
    (5604, "InsSum", "SUM"),
    (5606, "InsTimer", "TIM"),
    (5607, "InsTxd", "TXD"),
    (5610, "InsXchg", "XCHG"),
    (5611, "InsXyfs", "XYFS"),
    (5622, "InsJinc", "JINC"),
    (5623, "InsWcmp", "WCMP"),
    (5624, "InsWmov", "WMOV"),
    (5625, "InsFra1u", "FRA1U"),
    (5626, "InsAnnex", "ANNEX"),
    (5627, "InsAnnft", "ANNFT"),
    (5628, "InsBiand", "BIAND"),
    (5629, "InsBild", "BILD"),
    (5630, "InsCvnbn", "CVNBN"),
    (5631, "InsWbmov", "WBMOV"),
    (5632, "InsBrgto", "BRGTO"),
    (5634, "InsDfltp", "DFLTP"),
    (5635, "InsDrepl", "DREPL"),
    (5636, "InsDsqex", "DSQEX"),
    (5637, "InsDsqft", "DSQFT"),
    (5638, "InsFiex", "FIEX"),
    (5639, "InsFifof", "FIFOF"),
    (5640, "InsKxnwr", "KXNWR"),
    (5641, "InsHiird", "HIIRD"),
    (5642, "InsFra2u", "FRA2U"),
    (5643, "InsIret", "IRET"),
    (5644, "InsItjmp", "ITJMP"),
    (5645, "InsJaddc", "JADDC"),
    (5646, "InsJdsft", "JDSFT"),
    (5647, "InsJcmp", "JCMP"),
    (5648, "InsJld0", "JLD0"),
    (5649, "InsJdisp", "JDISP"),
    (5650, "InsJnop", "JNOP"),
    (5651, "InsJst0", "JST0"),
    (5652, "InsJtbcd", "JTBCD"),
    (5653, "InsJtbin", "JTBIN"),
    (5654, "InsNdsrc", "NDSRC"),
    (5655, "InsPdcmd", "PDCMD"),
    (5656, "InsPdfmt", "PDFMT"),
    (5657, "InsScowp", "SCOWP"),
    (5658, "InsRet", "RET"),
    (5659, "InsSfwt", "SFWT"),
    (5660, "InsSpfrc", "SPFRC"),
    (5661, "InsSpjmp", "SPJMP"),
    (5662, "InsSprun", "SPRUN"),
    (5663, "InsSrxex", "SRXEX"),
    (5664, "InsSrxft", "SRXFT"),
    (5665, "InsStxex", "STXEX"),
    (5666, "InsStxft", "STXFT"),
    (5667, "InsT10ms", "T10MS"),
    (5668, "InsT3tod", "T3TOD"),
    (5669, "InsTadd3", "TADD3"),
    (5670, "InsTjmp", "TJMP"),
    (5671, "InsTdiv", "TDIV"),
    (5672, "InsUdcms", "UDCMS"),
    (5673, "InsUecij", "UECIJ"),
    (5674, "InsUietm", "UIETM"),
    (5675, "InsUitij", "UITIJ"),
    (5676, "InsUitpz", "UITPZ"),
    (5677, "InsW12im", "W12IM"),
    (5678, "InsWadd", "WADD"),
    (5679, "InsWand3", "WAND3"),
    (5680, "InsWdtr", "WDTR"),
    (5681, "InsWnset", "WNSET"),
    (5682, "InsWge", "WGE"),
    (5683, "InsKvxxyfs", "XYFS"),
    (5684, "InsKvxcvxty", "CVXTY"),
    (5685, "InsKvxdjnz", "DJNZ"),
    (5691, "InsPid", "PID"),
    (5692, "InsCommacro", "Comm.Macro"),
    (5693, "InsLabel", "LABEL"),
    (5694, "InsLret", "LRET"),
]

SMALL = {
    "A": [".#.", "#.#", "###", "#.#", "#.#"], "B": ["##.", "#.#", "##.", "#.#", "##."],
    "C": [".##", "#..", "#..", "#..", ".##"], "D": ["##.", "#.#", "#.#", "#.#", "##."],
    "E": ["###", "#..", "##.", "#..", "###"], "F": ["###", "#..", "##.", "#..", "#.."],
    "G": [".##", "#..", "#.#", "#.#", ".##"], "H": ["#.#", "#.#", "###", "#.#", "#.#"],
    "I": ["###", ".#.", ".#.", ".#.", "###"], "J": ["..#", "..#", "..#", "#.#", ".#."],
    "K": ["#.#", "#.#", "##.", "#.#", "#.#"], "L": ["#..", "#..", "#..", "#..", "###"],
    "M": ["#.#", "###", "###", "#.#", "#.#"], "N": ["##.", "#.#", "#.#", "#.#", "#.#"],
    "O": [".#.", "#.#", "#.#", "#.#", ".#."], "P": ["##.", "#.#", "##.", "#..", "#.."],
    "Q": [".#.", "#.#", "#.#", "##.", ".##"], "R": ["##.", "#.#", "##.", "#.#", "#.#"],
    "S": [".##", "#..", ".#.", "..#", "##."], "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "U": ["#.#", "#.#", "#.#", "#.#", "###"], "V": ["#.#", "#.#", "#.#", "#.#", ".#."],
    "W": ["#.#", "#.#", "###", "###", "#.#"], "X": ["#.#", "#.#", ".#.", "#.#", "#.#"],
    "Y": ["#.#", "#.#", ".#.", ".#.", ".#."], "Z": ["###", "..#", ".#.", "#..", "###"],
    "0": ["###", "#.#", "#.#", "#.#", "###"], "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["##.", "..#", ".#.", "#..", "###"], "3": ["##.", "..#", ".#.", "..#", "##."],
    "4": ["#.#", "#.#", "###", "..#", "..#"], "5": ["###", "#..", "##.", "..#", "##."],
    "6": [".##", "#..", "###", "#.#", "###"], "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"], "9": ["###", "#.#", "###", "..#", "##."],
    "/": ["..#", "..#", ".#.", "#..", "#.."], "=": ["...", "###", "...", "###", "..."],
    ".": ["...", "...", "...", "...", ".#."],
}


def small_text(img, x, y, text, c):
    for ch in text:
        for ry, row in enumerate(SMALL.get(ch.upper(), SMALL["."])):
            for rx, bit in enumerate(row):
                if bit == "#":
                    img.set(x + rx, y + ry, c)
        x += 4


def glyph_mnemonic(text, colour=NAVY):
    g = Image(16, 16)
    g.fill(0, 0, 15, 15, WHITE)
    g.frame(0, 0, 15, 15, GREY)
    text = text.replace(".", "")[:8]
    lines = [text] if len(text) <= 3 else [text[:(len(text) + 1) // 2], text[(len(text) + 1) // 2:]]
    top = 5 if len(lines) == 1 else 2
    for i, line in enumerate(lines):
        width = 4 * len(line) - 1
        small_text(g, (16 - width) // 2, top + 7 * i, line, colour)
    return g


def glyph_arrow():
    g = Image(16, 16)
    for i in range(9):
        g.hline(3, 3 + i, 2 + i, BLACK)
    g.line(6, 10, 9, 14, BLACK)
    g.line(7, 10, 10, 14, BLACK)
    for i in range(7):
        g.hline(4, 3 + i, 3 + i + 1, WHITE) if i > 0 else None
    return g


def glyph_coil_letter(letter):
    g = glyph_coil()
    small_text(g, 7, 6, letter, RED)
    return g


SPECIAL = {
    "InsArrow": glyph_arrow, "InsOpen": glyph_contact, "InsClos": lambda: glyph_contact(True),
    "InsDrawline": glyph_line_draw, "InsErase": glyph_erase, "InsEnd": lambda: glyph_mnemonic("END", RED),
    "InsMacro": lambda: glyph_mnemonic("MAC"), "InsCommacro": lambda: glyph_mnemonic("CMAC"),
}
COILS = {"OUT": "", "OUTN": "N", "SET": "S", "RST": "R"}


def palette_glyph(name, mnemonic):
    if name in SPECIAL:
        return SPECIAL[name]()
    if mnemonic in COILS:
        return glyph_coil_letter(COILS[mnemonic]) if COILS[mnemonic] else glyph_coil()
    return glyph_mnemonic(mnemonic)


def main():
    os.makedirs(OUT, exist_ok=True)
    splash().save("%d.png" % SPLASH_ID)
    program_icon().save("%d.png" % PROGRAM_ICON_ID)
    for number, _name, make in GLYPHS:
        make().save("%d.png" % number)
    for button, name, mnemonic in PALETTE:
        palette_glyph(name, mnemonic).save("%d.png" % (10000 + button))


if __name__ == "__main__":
    main()
