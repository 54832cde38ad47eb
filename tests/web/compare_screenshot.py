#!/usr/bin/python3
"""Compares a browser's screenshot of the sample page with the pictures set side by side.

usage: compare_screenshot.py SHOT.png EXPECT.json

EXPECT.json: {"glyphs": [{"w", "h", "rgba": hex of straight R, G, B, A rows}, ...] in the order
of the sample line, "tolerance": levels}. The pictures are set from the page's top-left corner,
each top on the line's top, each advancing by its own width, over a transparent background.
Colours are compared multiplied by alpha (what a keyer mixes), so that rounding of nearly
transparent pixels does not count. Prints the worst faults; exits 1 when there is any.
"""
import json
import sys

from PIL import Image

shot = Image.open(sys.argv[1]).convert("RGBA")
expect = json.load(open(sys.argv[2]))
tol = expect["tolerance"]
width = sum(g["w"] for g in expect["glyphs"])
height = max(g["h"] for g in expect["glyphs"])
ref = [(0, 0, 0, 0)] * (width * height)
x0 = 0
for g in expect["glyphs"]:
    rgba = bytes.fromhex(g["rgba"])
    for y in range(g["h"]):
        for x in range(g["w"]):
            i = (y * g["w"] + x) * 4
            ref[y * width + x0 + x] = tuple(rgba[i:i + 4])
    x0 += g["w"]


def premultiplied(p):
    a = p[3]
    return (p[0] * a / 255, p[1] * a / 255, p[2] * a / 255, a)


faults = []
pixels = shot.load()
# One column beyond the line must stay empty too: nothing drawn in the wrong place. (The row below
# belongs to the character set that follows on the page.)
for y in range(height):
    for x in range(width + 1):
        want = ref[y * width + x] if x < width and y < height else (0, 0, 0, 0)
        got = pixels[x, y]
        diff = max(abs(a - b) for a, b in zip(premultiplied(want), premultiplied(got)))
        if diff > tol:
            faults.append((diff, x, y, want, got))
faults.sort(reverse=True)
for f in faults[:10]:
    print("pixel (%d, %d): expected %s, the browser drew %s" % (f[1], f[2], f[3], f[4]))
if faults:
    print("%d of %d pixels differ by more than %d levels" % (len(faults), (width + 1) * height, tol))
sys.exit(1 if faults else 0)
