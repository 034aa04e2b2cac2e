#!/usr/bin/env python3
"""Draws the skill and character icons as PNG files under content/.

Shapes are signed-distance functions in a unit square (x right, y down); each pixel's
coverage comes from its distance to the edge, so edges are smooth without supersampling.
Every glyph gets a dark outline so it reads on the light and dark parts of a button.
Python 3 standard library only; the output is the same on every run.

Run from the repository root:  python3 tools/icongen/icongen.py [--size 192] [--out content]
"""
import argparse
import math
import os
import struct
import zlib

OUTLINE = (0.10, 0.14, 0.24)


def hex_color(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


# ---- signed distances (negative inside) -------------------------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, r=0.0, angle=0.0):
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def d(x, y):
        px, py = x - cx, y - cy
        px, py = ca * px + sa * py, -sa * px + ca * py
        qx, qy = abs(px) - hw + r, abs(py) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def segment(ax, ay, bx, by, r):
    def d(x, y):
        vx, vy, wx, wy = bx - ax, by - ay, x - ax, y - ay
        t = max(0.0, min(1.0, (wx * vx + wy * vy) / (vx * vx + vy * vy)))
        return math.hypot(wx - vx * t, wy - vy * t) - r
    return d


def polygon(pts):
    n = len(pts)

    def d(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            vx, vy, wx, wy = bx - ax, by - ay, x - ax, y - ay
            t = max(0.0, min(1.0, (wx * vx + wy * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(wx - vx * t, wy - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -best if inside else best
    return d


def arc(cx, cy, r, half_width, a0, a1):
    """A thick arc from angle a0 to a1 (degrees, clockwise on screen from +x), round ends."""
    a0r, a1r = math.radians(a0), math.radians(a1)
    ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (a0r, a1r)]

    def d(x, y):
        a = math.atan2(y - cy, x - cx)
        rel = (a - a0r) % (2 * math.pi)
        if rel <= (a1r - a0r) % (2 * math.pi + 1e-9) or a1 - a0 >= 360:
            return abs(math.hypot(x - cx, y - cy) - r) - half_width
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - half_width
    return d


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def arrow_head(tx, ty, angle, size):
    """Triangle pointing along `angle` (degrees) with its tip at (tx, ty)."""
    a = math.radians(angle)
    bx, by = tx - math.cos(a) * size, ty - math.sin(a) * size
    px, py = -math.sin(a) * size * 0.75, math.cos(a) * size * 0.75
    return polygon([(tx, ty), (bx + px, by + py), (bx - px, by - py)])


# ---- painting ------------------------------------------------------------------------

class Icon:
    def __init__(self, size):
        self.size = size
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def paint(self, sdf, color, grow=0.0, alpha=1.0):
        n = self.size
        aa = 1.0 / n
        for j in range(n):
            y = (j + 0.5) / n
            row = j * n
            for i in range(n):
                x = (i + 0.5) / n
                d = sdf(x, y) - grow
                cov = 0.5 - d / aa
                if cov <= 0:
                    continue
                a = min(cov, 1.0) * alpha
                p = self.px[row + i]
                out_a = a + p[3] * (1 - a)
                for k in range(3):
                    p[k] = (color[k] * a + p[k] * p[3] * (1 - a)) / out_a
                p[3] = out_a

    def glyph(self, parts, outline=0.03):
        """`parts` is a list of (sdf, colour): one outline around all, then the fills."""
        if outline > 0:
            self.paint(union(*[p[0] for p in parts]), OUTLINE, grow=outline)
        for sdf, color in parts:
            self.paint(sdf, color)

    def png(self):
        n = self.size
        raw = bytearray()
        for j in range(n):
            raw.append(0)
            for i in range(n):
                p = self.px[j * n + i]
                raw.extend(int(round(max(0.0, min(1.0, c)) * 255)) for c in p)
        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


WHITE = (1.0, 1.0, 1.0)

# ---- skills --------------------------------------------------------------------------

def dash(ic):
    orange = hex_color("#FF8A3D")
    ic.glyph([(segment(0.18, 0.36, 0.36, 0.36, 0.035), WHITE),
              (segment(0.10, 0.50, 0.32, 0.50, 0.035), WHITE),
              (segment(0.18, 0.64, 0.36, 0.64, 0.035), WHITE),
              (polygon([(0.40, 0.22), (0.62, 0.22), (0.88, 0.50), (0.62, 0.78), (0.40, 0.78), (0.66, 0.50)]), orange)])


def jump(ic):
    green = hex_color("#4CCB5A")
    ic.glyph([(box(0.50, 0.86, 0.34, 0.045, 0.04), hex_color("#8A5A2B")),
              (box(0.50, 0.52, 0.10, 0.20, 0.03), green),
              (polygon([(0.50, 0.10), (0.80, 0.40), (0.20, 0.40)]), green),
              (segment(0.18, 0.70, 0.30, 0.70, 0.025), WHITE),
              (segment(0.70, 0.70, 0.82, 0.70, 0.025), WHITE)])


def magnet(ic):
    red = hex_color("#E8403A")
    body = subtract(union(arc(0.50, 0.40, 0.24, 0.10, 180, 360), box(0.26, 0.52, 0.10, 0.14), box(0.74, 0.52, 0.10, 0.14)),
                    box(0.5, 0.74, 0.5, 0.06))
    ic.glyph([(body, red),
              (box(0.26, 0.70, 0.10, 0.07, 0.01), WHITE),
              (box(0.74, 0.70, 0.10, 0.07, 0.01), WHITE)])
    # Sparks of attraction below the poles.
    ic.glyph([(segment(0.50, 0.64, 0.50, 0.82, 0.025), hex_color("#FFD84A")),
              (segment(0.40, 0.80, 0.34, 0.87, 0.02), hex_color("#FFD84A")),
              (segment(0.60, 0.80, 0.66, 0.87, 0.02), hex_color("#FFD84A"))], outline=0.02)


def push_pull(ic):
    cyan = hex_color("#3FB6E8")
    parts = [(circle(0.50, 0.50, 0.09), WHITE)]
    for r in (0.22, 0.36):
        parts.append((arc(0.50, 0.50, r, 0.035, -50, 50), cyan))
        parts.append((arc(0.50, 0.50, r, 0.035, 130, 230), cyan))
    ic.glyph(parts)


def convert(ic):
    red, blue = hex_color("#E8403A"), hex_color("#3F7FE8")
    ic.glyph([(arc(0.50, 0.50, 0.28, 0.065, 200, 330), red),
              (arrow_head(0.82, 0.52, 80, 0.16), red),
              (arc(0.50, 0.50, 0.28, 0.065, 20, 150), blue),
              (arrow_head(0.18, 0.48, 260, 0.16), blue)])


def duplicate(ic):
    wood, wood2 = hex_color("#C98A4B"), hex_color("#E0A868")
    ic.glyph([(box(0.42, 0.40, 0.27, 0.09, 0.03, -20), wood),
              (box(0.52, 0.60, 0.27, 0.09, 0.03, -20), wood2),
              (circle(0.78, 0.24, 0.13), hex_color("#4CCB5A")),
              ])
    ic.glyph([(box(0.78, 0.24, 0.075, 0.022), WHITE), (box(0.78, 0.24, 0.022, 0.075), WHITE)], outline=0)


def gear(cx, cy, r, teeth):
    parts = [circle(cx, cy, r)]
    for k in range(teeth):
        a = 360.0 * k / teeth
        rad = math.radians(a)
        parts.append(box(cx + math.cos(rad) * r, cy + math.sin(rad) * r, 0.06, 0.045, 0.01, a))
    return subtract(union(*parts), circle(cx, cy, r * 0.4))


def build_generator(ic):
    ic.glyph([(gear(0.50, 0.62, 0.22, 8), hex_color("#9AA6B8")),
              (box(0.50, 0.18, 0.28, 0.07, 0.025), hex_color("#E0A868"))])
    ic.glyph([(arrow_head(0.50, 0.28, 270, 0.10), WHITE)], outline=0.02)


def boomerang(ic):
    orange = hex_color("#F0A030")
    ic.glyph([(arc(0.55, 0.62, 0.40, 0.025, 195, 255), WHITE),
              (arc(0.55, 0.62, 0.30, 0.025, 200, 250), WHITE)], outline=0.025)
    ic.glyph([(segment(0.30, 0.36, 0.55, 0.76, 0.08), orange),
              (segment(0.55, 0.76, 0.86, 0.44, 0.08), orange),
              (circle(0.55, 0.76, 0.03), hex_color("#B86A18"))])


SKILLS = {"Dash": dash, "Jump": jump, "Magnet": magnet, "PushPull": push_pull, "Convert": convert,
          "Duplicate": duplicate, "Generator": build_generator, "Boomerang": boomerang}

# ---- characters ----------------------------------------------------------------------

def face(ic, skin, bg):
    ic.paint(circle(0.5, 0.5, 0.48), OUTLINE)
    ic.paint(circle(0.5, 0.5, 0.45), hex_color(bg))
    ic.glyph([(circle(0.50, 0.56, 0.26), hex_color(skin))])


def eyes(ic, y=0.56):
    for x in (0.42, 0.58):
        ic.paint(box(x, y, 0.025, 0.035, 0.025), hex_color("#2B2B35"))


def lumberjack(ic):
    face(ic, "#FFD9B8", "#7FB8E8")
    eyes(ic)
    ic.glyph([(box(0.50, 0.73, 0.16, 0.07, 0.05), hex_color("#6B3E1F"))], outline=0.02)
    ic.glyph([(subtract(circle(0.50, 0.44, 0.27), box(0.5, 0.62, 0.4, 0.16)), hex_color("#B0302A")),
              (circle(0.50, 0.16, 0.07), hex_color("#F2EEE6"))])


def builder(ic):
    face(ic, "#E0A877", "#8ED0A0")
    eyes(ic)
    ic.glyph([(box(0.50, 0.42, 0.34, 0.035, 0.03), hex_color("#F4C20D")),
              (subtract(circle(0.50, 0.42, 0.25), box(0.5, 0.6, 0.4, 0.18)), hex_color("#F4C20D")),
              (box(0.50, 0.28, 0.04, 0.12, 0.02), hex_color("#FFE27A"))])


def magician(ic):
    face(ic, "#FFD9B8", "#B8A6E8")
    eyes(ic)
    ic.glyph([(box(0.50, 0.40, 0.32, 0.035, 0.03), hex_color("#3B2A6B")),
              (polygon([(0.50, 0.04), (0.70, 0.40), (0.30, 0.40)]), hex_color("#3B2A6B"))])
    star = [(0.5 + (0.07 if k % 2 == 0 else 0.03) * math.sin(math.radians(36 * k)),
             0.27 - (0.07 if k % 2 == 0 else 0.03) * math.cos(math.radians(36 * k))) for k in range(10)]
    ic.paint(polygon(star), hex_color("#FFD84A"))


def hunter(ic):
    face(ic, "#8D5A3B", "#E8C78A")
    eyes(ic, 0.58)
    ic.glyph([(box(0.50, 0.42, 0.38, 0.035, 0.03), hex_color("#7A5A32")),
              (polygon([(0.36, 0.42), (0.42, 0.18), (0.58, 0.18), (0.64, 0.42)]), hex_color("#7A5A32")),
              (segment(0.60, 0.30, 0.80, 0.10, 0.025), hex_color("#E8403A"))])


def farmer(ic):
    face(ic, "#E0A877", "#F4D98A")
    eyes(ic, 0.60)
    ic.glyph([(box(0.50, 0.44, 0.44, 0.04, 0.04), hex_color("#E8C766")),
              (box(0.50, 0.33, 0.19, 0.10, 0.05), hex_color("#E8C766")),
              (box(0.50, 0.39, 0.19, 0.03), hex_color("#B0302A"))])


def acrobat(ic):
    face(ic, "#E0A877", "#F0A8C8")
    eyes(ic)
    ic.glyph([(subtract(circle(0.50, 0.52, 0.265), box(0.5, 0.66, 0.4, 0.20)), hex_color("#1A1A1A")),
              (polygon([(0.50, 0.10), (0.60, 0.30), (0.40, 0.30)]), hex_color("#1A1A1A")),
              (box(0.50, 0.45, 0.27, 0.035, 0.02), hex_color("#2EC4B6"))])


CHARACTERS = {"Lumberjack": lumberjack, "Builder": builder, "Magician": magician, "Hunter": hunter,
              "Farmer": farmer, "Acrobat": acrobat}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--size", type=int, default=192)
    ap.add_argument("--out", default="content")
    ap.add_argument("--only", help="draw just this icon name")
    args = ap.parse_args()
    jobs = [("Skills/Icons", n, f) for n, f in SKILLS.items()] + [("Characters/Icons", n, f) for n, f in CHARACTERS.items()]
    for folder, name, draw in jobs:
        if args.only and args.only != name:
            continue
        ic = Icon(args.size)
        draw(ic)
        path = os.path.join(args.out, folder, name + ".png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(ic.png())
        print(path)


if __name__ == "__main__":
    main()
