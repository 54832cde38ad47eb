#!/usr/bin/python3
"""Compares a browser's screenshot of an exported font's line with the pictures set side by side.

usage: compare_screenshot.py SHOT.png EXPECT.json

EXPECT.json: {"glyphs": [{"w", "h", "rgba": hex of straight R, G, B, A rows}, ...] in the order
of the sample line, "tolerance": levels, "background": [R, G, B, A] the page's colour (default
transparent), "baseline": optional {"top": row of the line's top, "row": the font's baseline in
the line, "left": first column after the exported "H", "ink": [R, G, B] of the exported "H"}}.
The pictures are set from the page's top-left corner, each top on the line's top, each advancing
by its own width, over the background. Colours are compared multiplied by alpha (what a keyer
mixes), so that rounding of nearly transparent pixels does not count. With "baseline", the
exported "H" (the line's first character, drawn in "ink") and the browser's own "H" after it
(green) must both end on the baseline's row, within a pixel. With "marker": {"x", "y", "rgb"}, that
pixel must have that colour. Prints the worst faults; exits 1
when there is any.
"""
import json
import sys

from PIL import Image

shot = Image.open(sys.argv[1]).convert("RGBA")
expect = json.load(open(sys.argv[2]))
tol = expect["tolerance"]
bg = tuple(expect.get("background", [0, 0, 0, 0]))
width = sum(g["w"] for g in expect["glyphs"])
height = max(g["h"] for g in expect["glyphs"])


def over_background(p):
    if bg[3] == 0:
        return p
    a = p[3] / 255
    return tuple(round(p[c] * a + bg[c] * (1 - a)) for c in range(3)) + (255,)


ref = [over_background((0, 0, 0, 0))] * (width * height)
x0 = 0
for g in expect["glyphs"]:
    rgba = bytes.fromhex(g["rgba"])
    for y in range(g["h"]):
        for x in range(g["w"]):
            i = (y * g["w"] + x) * 4
            ref[y * width + x0 + x] = over_background(tuple(rgba[i:i + 4]))
    x0 += g["w"]


def premultiplied(p):
    a = p[3]
    return (p[0] * a / 255, p[1] * a / 255, p[2] * a / 255, a)


faults = []
pixels = shot.load()
if shot.size[0] <= width or shot.size[1] < height:
    print("the screenshot is %d x %d pixels, smaller than the line" % shot.size)
    sys.exit(1)
# One column beyond the line must stay empty too: nothing drawn in the wrong place. (The row below
# belongs to the character set that follows on the page.)
worst = 0
for y in range(height):
    for x in range(width + 1):
        want = ref[y * width + x] if x < width else over_background((0, 0, 0, 0))
        got = pixels[x, y]
        diff = max(abs(a - b) for a, b in zip(premultiplied(want), premultiplied(got)))
        worst = max(worst, diff)
        if diff > tol:
            faults.append((diff, x, y, want, got))
faults.sort(reverse=True)
for f in faults[:10]:
    print("pixel (%d, %d): expected %s, the browser drew %s" % (f[1], f[2], f[3], f[4]))
if faults:
    print("%d of %d pixels differ by more than %d levels" % (len(faults), (width + 1) * height, tol))

base = expect.get("baseline")
if base:
    def lowest(x_from, x_to, test):
        rows = [y for y in range(base["top"], min(shot.size[1], base["top"] + 3 * height))
                for x in range(x_from, min(x_to, shot.size[0])) if test(pixels[x, y])]
        return max(rows) if rows else None
    ink = tuple(base["ink"])
    own = lowest(0, base["left"], lambda p: p[3] > 128 and max(abs(p[c] - ink[c]) for c in range(3)) < 60)
    system = lowest(base["left"], base["left"] + 3 * height,
                    lambda p: p[3] > 128 and p[1] > 128 and p[0] < 100 and p[2] < 100)
    want_row = base["top"] + base["row"] - 1
    if own is None or system is None:
        faults.append(1)
        print("baseline: no ink found (exported H %s, system H %s)" % (own, system))
    elif abs(own - want_row) > 1 or abs(system - want_row) > 1:
        faults.append(1)
        print("baseline: the exported H ends on row %d, the system font's H on row %d, expected %d" %
              (own, system, want_row))
marker = expect.get("marker")
if marker:
    got = pixels[marker["x"], marker["y"]][:3]
    if max(abs(a - b) for a, b in zip(got, marker["rgb"])) > tol:
        faults.append(1)
        print("marker at (%d, %d): expected %s, the browser drew %s" % (marker["x"], marker["y"], marker["rgb"], got))
print("largest difference: %d levels" % worst)
sys.exit(1 if faults else 0)
