#!/usr/bin/env python3
"""Draws the button pictures of the toolbars, grids, pickers, print bars and
the preview window into resources/jpg/ (24-bit BMP files, two icon files).

Run it again after changing a face:  python3 tools/drawfaces.py
The pictures are drawn here from simple shapes, four samples a pixel each
way, so the program ships no picture it did not make itself.
"""

import math
import os
import struct

SIZE = 24          # pixels each way
SS = 4             # samples per pixel each way
BACK = (236, 233, 216)


class Face:
    def __init__(self):
        n = SIZE * SS
        self.n = n
        self.px = [[BACK] * n for _ in range(n)]

    # All coordinates are in pixels of the 24 by 24 face.
    def _fill(self, inside, colour):
        n = self.n
        for y in range(n):
            fy = (y + 0.5) / SS
            row = self.px[y]
            for x in range(n):
                if inside((x + 0.5) / SS, fy):
                    row[x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        self._fill(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, colour)

    def frame(self, x0, y0, x1, y1, colour, w=1.0):
        self._fill(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1 and
                   not (x0 + w < x < x1 - w and y0 + w < y < y1 - w), colour)

    def circle(self, cx, cy, r, colour):
        self._fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def ring(self, cx, cy, r, w, colour):
        self._fill(lambda x, y: (r - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def line(self, x0, y0, x1, y1, w, colour):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1.0

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            px, py = x0 + t * dx, y0 + t * dy
            return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2
        self._fill(inside, colour)

    def poly(self, points, colour):
        def inside(x, y):
            odd = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    odd = not odd
                j = i
            return odd
        self._fill(inside, colour)

    def arc(self, cx, cy, r, w, a0, a1, colour):
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if not (r - w <= d <= r):
                return False
            a = math.degrees(math.atan2(cy - y, x - cx)) % 360
            return (a0 <= a <= a1) if a0 <= a1 else (a >= a0 or a <= a1)
        self._fill(inside, colour)

    def pixels(self):
        """The face at 24 by 24, each pixel the mean of its samples."""
        out = []
        for y in range(SIZE):
            row = []
            for x in range(SIZE):
                r = g = b = 0
                for sy in range(SS):
                    for sx in range(SS):
                        c = self.px[y * SS + sy][x * SS + sx]
                        r += c[0]; g += c[1]; b += c[2]
                k = SS * SS
                row.append((round(r / k), round(g / k), round(b / k)))
            out.append(row)
        return out


def bmp_bytes(pixels):
    h, w = len(pixels), len(pixels[0])
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def ico_bytes(pixels):
    h, w = len(pixels), len(pixels[0])
    xor = bytearray()
    for row in reversed(pixels):
        for r, g, b in row:
            xor += bytes((b, g, r, 255))
    mask_stride = ((w + 31) // 32) * 4
    mask = b"\0" * (mask_stride * h)
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + bytes(xor) + mask
    head = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, len(image), 6 + 16)
    return head + entry + image


# ---- colours ------------------------------------------------------------------
WHITE = (255, 255, 255)
INK = (40, 40, 48)
GREY = (128, 128, 136)
LIGHT = (200, 200, 206)
GREEN = (34, 139, 58)
RED = (200, 36, 36)
BLUE = (36, 84, 176)
YELLOW = (236, 190, 40)
BROWN = (150, 96, 48)
TEAL = (20, 128, 128)


# ---- shared parts -------------------------------------------------------------
def page(f, x0=5, y0=3, x1=17, y1=21):
    f.rect(x0, y0, x1, y1, WHITE)
    f.frame(x0, y0, x1, y1, GREY, 0.8)


def text_lines(f, x0=7, x1=15, y0=7, count=5, step=2.6, colour=GREY):
    for i in range(count):
        f.line(x0, y0 + i * step, x1, y0 + i * step, 0.9, colour)


def magnifier(f, cx=10, cy=10, r=6, colour=INK):
    f.circle(cx, cy, r - 1.2, (210, 230, 250))
    f.ring(cx, cy, r, 1.8, colour)
    f.line(cx + r * 0.7, cy + r * 0.7, cx + r * 1.7, cy + r * 1.7, 3, colour)


def plus(f, cx, cy, s, colour=GREEN, w=3):
    f.line(cx - s, cy, cx + s, cy, w, colour)
    f.line(cx, cy - s, cx, cy + s, w, colour)


def cross(f, cx, cy, s, colour=RED, w=3):
    f.line(cx - s, cy - s, cx + s, cy + s, w, colour)
    f.line(cx - s, cy + s, cx + s, cy - s, w, colour)


def check(f, colour=GREEN):
    f.line(4, 13, 9, 18, 3.4, colour)
    f.line(9, 18, 20, 6, 3.4, colour)


def printer(f):
    f.rect(7, 3, 17, 10, WHITE)
    f.frame(7, 3, 17, 10, GREY, 0.8)
    f.rect(3, 9, 21, 17, LIGHT)
    f.frame(3, 9, 21, 17, INK, 1)
    f.rect(7, 15, 17, 21, WHITE)
    f.frame(7, 15, 17, 21, GREY, 0.8)
    f.circle(18, 12, 1, GREEN)


def gear(f, cx=12, cy=12, r=8, colour=GREY):
    for k in range(8):
        a = math.radians(k * 45)
        f.line(cx + math.cos(a) * (r - 3), cy + math.sin(a) * (r - 3),
               cx + math.cos(a) * r, cy + math.sin(a) * r, 3, colour)
    f.circle(cx, cy, r - 2, colour)
    f.circle(cx, cy, 2.5, BACK)


def door(f):
    f.rect(5, 3, 15, 21, BROWN)
    f.frame(5, 3, 15, 21, INK, 0.8)
    f.circle(13, 12, 1, YELLOW)
    f.line(14, 12, 21, 12, 2.4, RED)
    f.poly([(22, 12), (18, 8), (18, 16)], RED)


def arrow_left(f, x, colour=BLUE):
    f.poly([(x, 12), (x + 7, 5), (x + 7, 19)], colour)


def arrow_right(f, x, colour=BLUE):
    f.poly([(x, 5), (x, 19), (x + 7, 12)], colour)


def badge(f, colour, mark):
    f.rect(3, 3, 21, 21, colour)
    mark(f)


def folder(f):
    f.poly([(2, 7), (9, 7), (11, 9), (21, 9), (21, 20), (2, 20)], YELLOW)
    f.frame(2, 9, 21, 20, BROWN, 0.8)


def envelope(f):
    f.rect(2, 6, 22, 18, WHITE)
    f.frame(2, 6, 22, 18, INK, 0.9)
    f.line(2.5, 6.5, 12, 13, 1.2, INK)
    f.line(21.5, 6.5, 12, 13, 1.2, INK)


def grid(f, rows=4):
    f.rect(3, 4, 21, 20, WHITE)
    f.frame(3, 4, 21, 20, INK, 0.9)
    f.rect(3, 4, 21, 8, LIGHT)
    for i in range(1, rows):
        y = 8 + i * 3
        f.line(3, y, 21, y, 0.7, GREY)
    f.line(10, 4, 10, 20, 0.7, GREY)


# ---- the faces, by the file names the screens load ------------------------------
def draw_all():
    faces = {}

    def face(name):
        def wrap(fn):
            f = Face()
            fn(f)
            faces[name] = f
            return fn
        return wrap

    @face("vnadd.bmp")
    def _(f):
        page(f); text_lines(f, count=3); plus(f, 16, 16, 4)

    for name in ("vnlocate.bmp", "find.bmp", "vnseek.bmp"):
        face(name)(lambda f: magnifier(f))

    @face("vnedit.bmp")
    def _(f):
        page(f); text_lines(f, count=3)
        f.line(9, 19, 19, 6, 3.6, YELLOW)
        f.line(18, 7, 20, 4.5, 3.6, RED)
        f.poly([(7.5, 21), (8.2, 17.5), (10.6, 19.4)], INK)

    @face("vndelete.bmp")
    def _(f):
        page(f); text_lines(f, count=3); cross(f, 15, 16, 4)

    for name in ("vnclose.bmp", "vnexit.bmp", "exit.bmp", "vnclose2.bmp"):
        face(name)(door)

    @face("vnsave.bmp")
    def _(f):
        f.rect(3, 3, 21, 21, BLUE)
        f.rect(6, 3, 18, 10, WHITE)
        f.rect(14, 4, 16, 9, BLUE)
        f.rect(6, 13, 18, 21, LIGHT)

    @face("vnundo.bmp")
    def _(f):
        f.arc(12, 13, 8, 3, 300, 160, BLUE)
        f.poly([(1.5, 11), (9.5, 11), (5.5, 18)], BLUE)

    for name in ("vnprint.bmp", "vnprinter.bmp"):
        face(name)(printer)

    for name in ("vnsource.bmp", "vnsetprg.bmp", "vnindex2.bmp"):
        face(name)(lambda f: gear(f))

    @face("vntop.bmp")
    def _(f):
        f.rect(4, 5, 6.5, 19, BLUE); arrow_left(f, 7); arrow_left(f, 14)

    for name in ("vnback.bmp", "prior.bmp"):
        face(name)(lambda f: arrow_left(f, 8))
    for name in ("vnnext.bmp", "next.bmp"):
        face(name)(lambda f: arrow_right(f, 9))

    @face("vnend.bmp")
    def _(f):
        arrow_right(f, 3); arrow_right(f, 10); f.rect(17.5, 5, 20, 19, BLUE)

    @face("top.bmp")
    def _(f):
        f.rect(4, 5, 6.5, 19, BLUE); arrow_left(f, 8)

    @face("bottom.bmp")
    def _(f):
        arrow_right(f, 9); f.rect(17.5, 5, 20, 19, BLUE)

    face("vnbrowse.bmp")(grid)

    @face("vninst.bmp")
    def _(f):
        grid(f, 3); plus(f, 17, 17, 4)

    @face("vncutter.bmp")
    def _(f):
        grid(f, 3); f.line(12, 17, 21, 17, 3, RED)

    @face("vncopy.bmp")
    def _(f):
        page(f, 3, 2, 14, 16); page(f, 9, 7, 20, 22); text_lines(f, 11, 18, 11, 4)

    @face("vncopy5.bmp")
    def _(f):
        page(f, 3, 2, 14, 16); page(f, 9, 7, 20, 22)
        f.line(12, 15, 18, 15, 2.2, GREEN); f.poly([(21, 15), (17, 11), (17, 19)], GREEN)

    for name in ("vnsure.bmp", "vnyes.bmp"):
        face(name)(check)

    @face("vnquit.bmp")
    def _(f):
        f.circle(12, 12, 9, RED); cross(f, 12, 12, 4, WHITE, 2.6)

    @face("vnno.bmp")
    def _(f):
        cross(f, 12, 12, 7)

    @face("vnprtview.bmp")
    def _(f):
        page(f, 3, 2, 15, 20); text_lines(f, 5, 13, 6, 4); magnifier(f, 14, 14, 5)

    @face("vnfile.bmp")
    def _(f):
        page(f, 3, 2, 15, 21); text_lines(f, 5, 13, 6, 5)
        f.line(12, 14, 19, 14, 2.4, GREEN); f.poly([(22, 14), (18, 10), (18, 18)], GREEN)

    @face("vnsetprt.bmp")
    def _(f):
        printer(f); gear(f, 17, 17, 5, INK)

    @face("vnexport.bmp")
    def _(f):
        grid(f, 3); f.line(11, 14, 19, 14, 2.6, GREEN); f.poly([(22.5, 14), (18, 9.5), (18, 18.5)], GREEN)

    face("open.bmp")(folder)

    @face("excel.bmp")
    def _(f):
        badge(f, GREEN, lambda f: cross(f, 12, 12, 5, WHITE, 2.6))

    @face("word.bmp")
    def _(f):
        badge(f, BLUE, lambda f: f.poly([(5, 7), (7.5, 7), (9, 14), (10.8, 7), (13.2, 7), (15, 14),
                                         (16.5, 7), (19, 7), (16.5, 18), (14, 18), (12, 11),
                                         (10, 18), (7.5, 18)], WHITE))

    @face("pdf.bmp")
    def _(f):
        badge(f, RED, lambda f: (f.rect(6, 8, 18, 10, WHITE), f.rect(6, 12, 18, 14, WHITE),
                                 f.rect(6, 16, 14, 18, WHITE)))

    @face("html.bmp")
    def _(f):
        f.circle(12, 12, 9, BLUE)
        f.ring(12, 12, 9, 1, INK)
        f.line(3, 12, 21, 12, 1, WHITE)
        f.line(12, 3, 12, 21, 1, WHITE)
        f.ring(12, 12, 5, 1, WHITE)

    @face("tif.bmp")
    def _(f):
        f.rect(2, 4, 22, 20, (170, 210, 240))
        f.poly([(2, 20), (9, 10), (14, 16), (17, 13), (22, 20)], GREEN)
        f.circle(17, 8, 2.2, YELLOW)
        f.frame(2, 4, 22, 20, INK, 0.8)

    @face("stop.bmp")
    def _(f):
        k = 2 + 20 * (1 - 1 / (1 + math.sqrt(2))) / 2
        f.poly([(k, 2), (22 - k + 2, 2), (22, k), (22, 22 - k + 2), (22 - k + 2, 22), (k, 22), (2, 22 - k + 2), (2, k)], RED)
        f.rect(6, 10.5, 18, 13.5, WHITE)

    @face("vntxt2.bmp")
    def _(f):
        page(f); text_lines(f, 7, 15, 6, 6, 2.4, INK)

    @face("vnxff.bmp")
    def _(f):
        page(f); f.rect(5, 3, 17, 8, TEAL); text_lines(f, 7, 15, 11, 4)

    icons = {}
    e = Face(); envelope(e); icons["vnemail.ico"] = e
    v = Face()
    v.circle(12, 12, 11, TEAL)
    v.poly([(6, 17), (8, 9), (13, 5), (18, 6), (17, 12), (12, 16)], (120, 200, 120))
    v.line(6, 18, 15, 8, 1.4, WHITE)
    icons["vornalt.ico"] = v
    return faces, icons


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "jpg")
    os.makedirs(out, exist_ok=True)
    faces, icons = draw_all()
    for name, f in sorted(faces.items()):
        with open(os.path.join(out, name), "wb") as fh:
            fh.write(bmp_bytes(f.pixels()))
    for name, f in sorted(icons.items()):
        with open(os.path.join(out, name), "wb") as fh:
            fh.write(ico_bytes(f.pixels()))
    print(f"{len(faces) + len(icons)} pictures in {out}")


if __name__ == "__main__":
    main()
