#!/usr/bin/python3
"""Draws the editor's artwork and the outline of its highlight lines.

Writes resources/artwork/backdropoutlines.svg and plugin/HighlightPathData.h. Text is turned into
outlines here (the editor never needs a font to show its artwork), and only what JUCE's SVG
parser draws is used: groups, paths, rectangles, circles, solid fills and linear gradients.

Everything is laid out in editor pixels and shifted into the drawing's user space on output, so
the ids sit exactly over the controls the editor places on top of them.

Run from anywhere: /usr/bin/python3 tools/make_artwork.py (needs Debian's python3-fonttools and
the fonts in resources/fonts).
"""
import math
import pathlib
import re
import struct

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

ROOT = pathlib.Path(__file__).resolve().parent.parent
# The about screen shows the project's version, as the top CMakeLists.txt declares it; the
# drawing also names it in a comment, which the UI tests compare with the build's version.
VERSION = re.search(r"project\(ZorvVelmora VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text()).group(1)
ORIGIN_X, ORIGIN_Y = -348.555, 438.14   # user-space point shown at the editor's top left
WIDTH, HEIGHT = 698, 314

BLUE = "#76b1c5"
GREY = "#808080"
TEXT = "#dfe6ea"
DIM = "#7f8c93"
FAINT = "#55636b"
BYPASS = "#d9663f"

FONTS = {w: TTFont(ROOT / "resources" / "fonts" / f"font{w}.otf") for w in ("thin", "light", "medium")}


def ux(x):
    return x + ORIGIN_X


def uy(y):
    return y + ORIGIN_Y


def num(v):
    s = f"{v:.3f}".rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


# ---------------------------------------------------------------------------------------------
# Text as outlines

def text_width(s, size, weight="light", tracking=0.0):
    font = FONTS[weight]
    cmap, hmtx = font.getBestCmap(), font["hmtx"]
    scale = size / font["head"].unitsPerEm
    return sum(hmtx[cmap.get(ord(c), ".notdef")][0] * scale + tracking for c in s) - (tracking if s else 0)


def text_path(s, x, y, size, weight="light", tracking=0.0, anchor="start"):
    """Outline of `s` with its baseline starting at editor (x, y)."""
    font = FONTS[weight]
    cmap, hmtx = font.getBestCmap(), font["hmtx"]
    glyphs = font.getGlyphSet()
    scale = size / font["head"].unitsPerEm
    if anchor == "middle":
        x -= text_width(s, size, weight, tracking) / 2
    elif anchor == "end":
        x -= text_width(s, size, weight, tracking)
    pen = SVGPathPen(glyphs, ntos=num)
    for c in s:
        name = cmap.get(ord(c), ".notdef")
        glyphs[name].draw(TransformPen(pen, (scale, 0, 0, -scale, ux(x), uy(y))))
        x += hmtx[name][0] * scale + tracking
    return pen.getCommands()


def glyph_in_box(ch, weight, box):
    """Outline of one glyph scaled (keeping proportions) and centred in the editor box (x, y, w, h)."""
    font = FONTS[weight]
    glyphs = font.getGlyphSet()
    name = font.getBestCmap()[ord(ch)]
    from fontTools.pens.boundsPen import BoundsPen
    bp = BoundsPen(glyphs)
    glyphs[name].draw(bp)
    x0, y0, x1, y1 = bp.bounds
    bx, by, bw, bh = box
    s = min(bw / (x1 - x0), bh / (y1 - y0))
    ox = bx + (bw - (x1 - x0) * s) / 2 - x0 * s
    oy = by + (bh - (y1 - y0) * s) / 2 + y1 * s
    pen = SVGPathPen(glyphs, ntos=num)
    glyphs[name].draw(TransformPen(pen, (s, 0, 0, -s, ux(ox), uy(oy))))
    return pen.getCommands()


# ---------------------------------------------------------------------------------------------
# Shapes, in editor pixels

def rect_path(x, y, w, h, r=0.0):
    if r <= 0:
        return f"M{num(ux(x))} {num(uy(y))}h{num(w)}v{num(h)}h{num(-w)}z"
    k = r * 0.5523
    X, Y = ux(x), uy(y)
    return (f"M{num(X + r)} {num(Y)}H{num(X + w - r)}C{num(X + w - r + k)} {num(Y)} {num(X + w)} {num(Y + r - k)} {num(X + w)} {num(Y + r)}"
            f"V{num(Y + h - r)}C{num(X + w)} {num(Y + h - r + k)} {num(X + w - r + k)} {num(Y + h)} {num(X + w - r)} {num(Y + h)}"
            f"H{num(X + r)}C{num(X + r - k)} {num(Y + h)} {num(X)} {num(Y + h - r + k)} {num(X)} {num(Y + h - r)}"
            f"V{num(Y + r)}C{num(X)} {num(Y + r - k)} {num(X + r - k)} {num(Y)} {num(X + r)} {num(Y)}z")


def circle_path(cx, cy, r):
    k = r * 0.5523
    X, Y = ux(cx), uy(cy)
    return (f"M{num(X + r)} {num(Y)}C{num(X + r)} {num(Y + k)} {num(X + k)} {num(Y + r)} {num(X)} {num(Y + r)}"
            f"C{num(X - k)} {num(Y + r)} {num(X - r)} {num(Y + k)} {num(X - r)} {num(Y)}"
            f"C{num(X - r)} {num(Y - k)} {num(X - k)} {num(Y - r)} {num(X)} {num(Y - r)}"
            f"C{num(X + k)} {num(Y - r)} {num(X + r)} {num(Y - k)} {num(X + r)} {num(Y)}z")


def ring_path(cx, cy, r, width):
    # Outer circle clockwise, inner counter-clockwise: a ring under the non-zero rule.
    return circle_path(cx, cy, r) + reverse_circle(cx, cy, r - width)


def reverse_circle(cx, cy, r):
    k = r * 0.5523
    X, Y = ux(cx), uy(cy)
    return (f"M{num(X + r)} {num(Y)}C{num(X + r)} {num(Y - k)} {num(X + k)} {num(Y - r)} {num(X)} {num(Y - r)}"
            f"C{num(X - k)} {num(Y - r)} {num(X - r)} {num(Y - k)} {num(X - r)} {num(Y)}"
            f"C{num(X - r)} {num(Y + k)} {num(X - k)} {num(Y + r)} {num(X)} {num(Y + r)}"
            f"C{num(X + k)} {num(Y + r)} {num(X + r)} {num(Y + k)} {num(X + r)} {num(Y)}z")


def arc_band(cx, cy, r, width, a0, a1, steps=24):
    """A stroked arc as a filled band, angles in degrees clockwise from 12 o'clock."""
    outer, inner = [], []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        outer.append((cx + r * math.sin(a), cy - r * math.cos(a)))
        inner.append((cx + (r - width) * math.sin(a), cy - (r - width) * math.cos(a)))
    pts = outer + inner[::-1]
    return "M" + "L".join(f"{num(ux(x))} {num(uy(y))}" for x, y in pts) + "z"


def polyline_outline(points, width):
    """The closed outline of a polyline stroked `width` wide with mitred joins and flat ends."""
    hw = width / 2
    normals = []
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy)
        normals.append((-dy / length, dx / length))
    left, right = [], []
    for i, (x, y) in enumerate(points):
        if i == 0:
            nx, ny = normals[0]
            mx, my = nx * hw, ny * hw
        elif i == len(points) - 1:
            nx, ny = normals[-1]
            mx, my = nx * hw, ny * hw
        else:
            (ax, ay), (bx, by) = normals[i - 1], normals[i]
            d = 1 + ax * bx + ay * by
            mx, my = (ax + bx) / d * hw, (ay + by) / d * hw
        left.append((x + mx, y + my))
        right.append((x - mx, y - my))
    return left + right[::-1]


def poly_path(pts):
    return "M" + "L".join(f"{num(ux(x))} {num(uy(y))}" for x, y in pts) + "z"


# ---------------------------------------------------------------------------------------------
# The highlight lines: two traces from the processing switch up to a bus along the top.

LINE_WIDTH = 2.0
TRACE_OUTER = [(140, 142), (180, 142), (266, 56), (660, 56)]
_d = 8 * math.sqrt(2)      # keeps the inner trace 8 px from the outer one along the diagonal
TRACE_INNER = [(140, 134), (322 + _d - 134, 134), (322 + _d - 64, 64), (660, 64)]
LINES = [polyline_outline(TRACE_OUTER, LINE_WIDTH), polyline_outline(TRACE_INNER, LINE_WIDTH)]


def lines_path():
    return "".join(poly_path(p) for p in LINES)


def highlight_path_bytes():
    """The same outline in JUCE's serialised path format, user-space coordinates."""
    out = bytearray(b"n")
    for poly in LINES:
        for i, (x, y) in enumerate(poly):
            out += (b"m" if i == 0 else b"l") + struct.pack("<ff", ux(x), uy(y))
        out += b"c"
    out += b"e"
    return bytes(out)


# ---------------------------------------------------------------------------------------------
# The document

class Svg:
    def add(self, s):
        self.parts.append(s)

    # JUCE's parser lets children inherit display="none" and keeps them hidden when the group is
    # shown later; inside a hidden group every direct child therefore says display="inline".
    def __init__(self):
        self.parts = []
        self.hidden_depth = []

    def _display(self):
        return ' display="inline"' if self.hidden_depth and self.hidden_depth[-1] else ""

    def path(self, d, fill, opacity=None, extra=""):
        op = f' fill-opacity="{opacity}"' if opacity is not None else ""
        self.add(f'<path{extra}{self._display()} fill="{fill}"{op} d="{d}"/>')

    def open(self, gid, hidden=False):
        self.add(f'<g id="{gid}"' + (' display="none"' if hidden else self._display()) + ">")
        self.hidden_depth.append(hidden)

    def close(self):
        self.hidden_depth.pop()
        self.add("</g>")


def label(svg, s, x, y, size, colour, weight="light", tracking=0.0, anchor="start"):
    svg.path(text_path(s, x, y, size, weight, tracking, anchor), colour)


def choice_group(svg, gid, box, text, on, sub=None):
    """A selectable row: a tinted plate with a round marker and its name."""
    x, y, w, h = box
    svg.open(gid)
    if on:
        svg.path(rect_path(x, y, w, h, 4), BLUE, "0.16")
        svg.path(outline_rect(x, y, w, h, 4, 1), BLUE, "0.9")
        svg.path(circle_path(x + 14, y + h / 2, 4), BLUE)
    else:
        svg.path(rect_path(x, y, w, h, 4), "#ffffff", "0.035")
        svg.path(outline_rect(x, y, w, h, 4, 1), "#ffffff", "0.08")
        svg.path(ring_path(x + 14, y + h / 2, 4.5, 1.2), DIM)
    colour = TEXT if on else DIM
    if sub:
        label(svg, text, x + 26, y + h / 2 - 1, 10.5, colour, "medium" if on else "light", 0.6)
        label(svg, sub, x + 26, y + h / 2 + 10, 8, colour if on else FAINT, "light", 0.4)
    else:
        label(svg, text, x + 26, y + h / 2 + 4, 10.5, colour, "medium" if on else "light", 0.6)
    svg.close()


def outline_rect(x, y, w, h, r, t):
    """A rounded frame `t` thick, as a filled path (outer clockwise, inner counter-clockwise)."""
    outer = rect_path(x, y, w, h, r)
    # inner rectangle drawn in the opposite direction
    X, Y, W, H, R = ux(x + t), uy(y + t), w - 2 * t, h - 2 * t, max(0.0, r - t)
    k = R * 0.5523
    inner = (f"M{num(X + R)} {num(Y)}C{num(X + R - k)} {num(Y)} {num(X)} {num(Y + R - k)} {num(X)} {num(Y + R)}"
             f"V{num(Y + H - R)}C{num(X)} {num(Y + H - R + k)} {num(X + R - k)} {num(Y + H)} {num(X + R)} {num(Y + H)}"
             f"H{num(X + W - R)}C{num(X + W - R + k)} {num(Y + H)} {num(X + W)} {num(Y + H - R + k)} {num(X + W)} {num(Y + H - R)}"
             f"V{num(Y + R)}C{num(X + W)} {num(Y + R - k)} {num(X + W - R + k)} {num(Y)} {num(X + W - R)} {num(Y)}z")
    return outer + inner


def power_icon(svg, cx, cy, colour):
    svg.path(arc_band(cx, cy, 9, 2.2, 35, 325), colour)
    svg.path(rect_path(cx - 1.1, cy - 11, 2.2, 10, 1.1), colour)


def build():
    svg = Svg()
    vb = f"{num(ORIGIN_X)} {num(ORIGIN_Y)} {WIDTH} {HEIGHT}"
    svg.add('<?xml version="1.0" encoding="UTF-8"?>')
    svg.add(f"<!-- Zorv Velmora {VERSION}: the editor's artwork, drawn by tools/make_artwork.py -->")
    svg.add(f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" viewBox="{vb}">')
    svg.add("<defs>")
    svg.add(f'<linearGradient id="backdrop-shade" gradientUnits="userSpaceOnUse" x1="0" y1="{num(uy(0))}" x2="0" y2="{num(uy(HEIGHT))}">'
            '<stop offset="0" stop-color="#303b42"/><stop offset="1" stop-color="#1b2226"/></linearGradient>')
    svg.add(f'<linearGradient id="knob-shade" gradientUnits="userSpaceOnUse" x1="0" y1="{num(uy(144))}" x2="0" y2="{num(uy(192))}">'
            '<stop offset="0" stop-color="#3a464d"/><stop offset="1" stop-color="#20282c"/></linearGradient>')
    svg.add("</defs>")

    # Background: shaded face, footer strip, faint panels behind the three sections.
    svg.path(rect_path(0, 0, WIDTH, HEIGHT), "url(#backdrop-shade)")
    svg.path(rect_path(0, 282, WIDTH, 32), "#000000", "0.22")
    svg.path(rect_path(0, 282, WIDTH, 1), "#ffffff", "0.06")

    svg.open("main-content")
    # Header: logo (the about screen opens from here) and the product line.
    label(svg, "ZORV", 52, 46, 11, BLUE, "medium", 3.2)
    label(svg, "VELMORA", 50, 70, 24, TEXT, "thin", 2.4)
    label(svg, "LOUDSPEAKER PHASE CORRECTION", 652, 38, 8.5, DIM, "light", 1.6, anchor="end")
    svg.open("show-about-screen")
    svg.path(glyph_in_box("?", "medium", (673, 15, 8, 14)), DIM)
    svg.close()

    # Section panels and headings.
    for x, y, w, h in ((32, 96, 200, 174), (262, 96, 168, 174), (456, 96, 176, 174)):
        svg.path(rect_path(x, y, w, h, 6), "#ffffff", "0.025")
        svg.path(outline_rect(x, y, w, h, 6, 1), "#ffffff", "0.06")
    label(svg, "SIGNAL", 48, 114, 8.5, DIM, "medium", 1.8)
    label(svg, "LOUDSPEAKER", 277, 112, 8.5, DIM, "medium", 1.8)
    label(svg, "BASS ALIGNMENT", 288, 170, 8.5, DIM, "medium", 1.8)
    label(svg, "PHASE TARGET", 472, 120, 8.5, DIM, "medium", 1.8)
    # The traces leave the switch from two terminals and end in two above the phase section.
    for x, y in ((660, 56), (660, 64), (140, 134), (140, 142)):
        svg.path(circle_path(x, y, 2.5), FAINT)

    # Processing switch with its lines.
    # The two "lines" ids carry the numbered suffixes that drawing tools give repeated ids.
    for gid, on, lines_id in (("processing-enabled-on", True, "lines_2_"), ("processing-enabled-off", False, "lines_3_")):
        colour = BLUE if on else GREY
        svg.open(gid)
        svg.path(circle_path(112, 168, 24), "url(#knob-shade)")
        svg.path(ring_path(112, 168, 24, 1.5), colour, "0.9" if on else "0.6")
        if on:
            svg.path(ring_path(112, 168, 21, 2), BLUE, "0.25")
        power_icon(svg, 112, 168, colour)
        svg.path(lines_path(), colour, extra=f' id="{lines_id}"')
        svg.close()
    label(svg, "PROCESSING", 112, 207, 8, DIM, "medium", 1.6, anchor="middle")

    # Hard bypass: a check box and its name.
    for gid, on in (("hard-bypass-on", True), ("hard-bypass-off", False)):
        svg.open(gid)
        svg.path(rect_path(48, 216, 168, 16, 3), "#ffffff", "0.0")
        if on:
            svg.path(rect_path(48, 216, 16, 16, 3), BYPASS)
            svg.path(poly_path(polyline_outline([(52, 224), (55, 227.5), (60.5, 220.5)], 2)), "#ffffff")
        else:
            svg.path(outline_rect(48, 216, 16, 16, 3, 1.2), DIM)
        label(svg, "HARD BYPASS", 72, 228, 10.5, BYPASS if on else DIM, "medium" if on else "light", 1.4)
        svg.close()
    label(svg, "passes the input untouched", 72, 250, 8, FAINT, "light", 0.4)

    # Bass alignment.
    bass = (("zorv-alignement-curve", (288, 176, 112, 32), "NATURAL", "zorv alignment"),
            ("anechoic-flat-curve", (288, 224, 112, 32), "LINEAR", "anechoic flat"))
    for gid, box, text, sub in bass:
        for suffix, on in (("-on", True), ("-off", False)):
            choice_group(svg, gid + suffix, box, text, on, sub)

    # Phase target.
    phase = (("linear-full", 128, "LINEAR", "full range"),
             ("linear", 176, "LINEAR", "above 500 Hz"),
             ("minimum", 224, "MINIMUM", "phase"))
    for gid, y, text, sub in phase:
        for suffix, on in (("-on", True), ("-off", False)):
            choice_group(svg, gid + suffix, (472, y, 144, 32), text, on, sub)

    label(svg, "KELM X-SERIES STUDIO MONITORS", 32, 302, 8, FAINT, "medium", 1.6)
    label(svg, "ZORV VELMORA", 666, 302, 8, FAINT, "medium", 1.6, anchor="end")
    svg.close()

    # About screen.
    svg.open("about-content", hidden=True)
    svg.open("close-about-screen")
    svg.path(poly_path(polyline_outline([(28, 28), (21, 34), (28, 40)], 2.4)), TEXT)
    svg.close()
    label(svg, "ZORV", 52, 46, 11, BLUE, "medium", 3.2)
    label(svg, "VELMORA", 50, 70, 24, TEXT, "thin", 2.4)
    about = (
        ("Phase correction for the Kelm X4, X6, X8 and X9 studio monitors.", TEXT, "light", 12),
        ("Each of 24 modelled filters straightens the phase of one loudspeaker model, one", DIM, "light", 10.5),
        ("bass alignment and one phase target; the signal is convolved with it at the host's", DIM, "light", 10.5),
        ("sample rate, and the dry path stays in step so switching never clicks.", DIM, "light", 10.5),
        ("", DIM, "light", 10.5),
        ("Click the question mark on the main screen to open the manual.", DIM, "light", 10.5),
    )
    y = 112
    for text, colour, weight, size in about:
        if text:
            label(svg, text, 52, y, size, colour, weight, 0.2)
        y += 20 if size > 11 else 17
    label(svg, "Typefaces: Inter (SIL Open Font License 1.1), DejaVu Sans Mono.", 52, 262, 8.5, FAINT, "light", 0.3)
    label(svg, "KELM X-SERIES STUDIO MONITORS", 32, 302, 8, FAINT, "medium", 1.6)
    label(svg, f"VERSION {VERSION}", 666, 302, 8, FAINT, "medium", 1.6, anchor="end")
    svg.close()

    svg.add("</svg>")
    return "\n".join(svg.parts) + "\n"


def write_highlight_header(data):
    rows = []
    for i in range(0, len(data), 16):
        rows.append("    " + ", ".join(str(b) for b in data[i:i + 16]) + ",")
    text = ("// Generated by tools/make_artwork.py: the outline of the artwork's \"lines\", in JUCE's serialised\n"
            "// path format and the artwork's user space. Do not edit.\n"
            "#pragma once\n\n"
            f"static const unsigned char highlightPathData[{len(data)}] = {{\n" + "\n".join(rows) + "\n};\n")
    (ROOT / "plugin" / "HighlightPathData.h").write_text(text)


if __name__ == "__main__":
    (ROOT / "resources" / "artwork" / "backdropoutlines.svg").write_text(build())
    write_highlight_header(highlight_path_bytes())
