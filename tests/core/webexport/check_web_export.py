#!/usr/bin/python3
"""Checks a web font export against what the test expects, with tools that are not ours.

usage: check_web_export.py EXPECT.json OUTDIR NODE_MODULES_DIR

EXPECT.json: {"base", "formats": [...], "ppem", "lineHeight", "ascent", "padding", "svg",
              "glyphs": [{"code", "char", "w", "h", "rgba": hex of straight R, G, B, A rows}]}
Reads the TTF and WOFF2 with fontTools after ots-sanitize accepted them, the BMFont text and XML
descriptors with the npm package load-bmfont, and the PNG strikes and atlas pages with Pillow.
Prints one line per fault and exits 1 when there is any.
"""
import base64
import io
import json
import re
import os
import subprocess
import sys

from fontTools.pens.areaPen import AreaPen
from fontTools.ttLib import TTFont
from PIL import Image

faults = []


def fault(text):
    faults.append(text)


def pixels_of(image):
    return image.convert("RGBA").tobytes()


def check_font(path, expect):
    rc = subprocess.run(["ots-sanitize", path, path + ".ots"], capture_output=True, text=True)
    if rc.returncode != 0:
        fault(f"{path}: ots-sanitize refused it: {rc.stdout}{rc.stderr}")
    font = TTFont(path)
    glyphs = expect["glyphs"]
    order = font.getGlyphOrder()
    if len(order) != len(glyphs) + 1:
        fault(f"{path}: {len(order)} glyphs, expected {len(glyphs) + 1}")
        return
    upem = font["head"].unitsPerEm
    ppem = expect["ppem"]
    cmap = font.getBestCmap()
    strikes = font["CBLC"].strikes
    if len(strikes) != 1 or strikes[0].bitmapSizeTable.ppemY != ppem:
        fault(f"{path}: expected one strike of {ppem} ppem")
    data = font["CBDT"].strikeData[0]
    svg = {}
    if expect.get("svg", True):
        if "SVG " not in font:
            fault(f"{path}: no SVG table")
        else:
            for doc in font["SVG "].docList:
                if doc[1] != doc[2]:
                    fault(f"{path}: an SVG document for glyphs {doc[1]}-{doc[2]}")
                svg[doc[1]] = doc[0]
    elif "SVG " in font:
        fault(f"{path}: an SVG table, though left out")
    notdef = font["glyf"][order[0]]
    if not notdef.numberOfContours:
        fault(f"{path}: .notdef has no box")
    glyf = font["glyf"]
    hhea = font["hhea"]
    if hhea.ascent * ppem != expect["ascent"] * upem or (hhea.ascent - hhea.descent) * ppem != expect["lineHeight"] * upem:
        fault(f"{path}: line metrics {hhea.ascent}/{hhea.descent} at {upem} units per em")
    for g in glyphs:
        name = cmap.get(g["char"])
        if name is None:
            fault(f"{path}: U+{g['char']:04X} (code {g['code']}) not in the cmap")
            continue
        advance = font["hmtx"][name][0]
        if advance * ppem != g["w"] * upem:
            fault(f"{path}: code {g['code']} advance {advance} units, expected {g['w']} px")
        bitmap = data[name]
        bitmap.ensureDecompiled()
        image = Image.open(io.BytesIO(bitmap.imageData))
        if image.size != (g["w"], g["h"]):
            fault(f"{path}: code {g['code']} strike bitmap {image.size}, expected {(g['w'], g['h'])}")
        elif pixels_of(image) != bytes.fromhex(g["rgba"]):
            fault(f"{path}: code {g['code']} strike bitmap pixels differ")
        if expect.get("svg", True):
            gid = font.getGlyphID(name)
            doc = svg.get(gid, "")
            unit = upem // ppem
            m = re.fullmatch(r'<svg xmlns="http://www.w3.org/2000/svg"><g id="glyph(\d+)"><image x="0" y="(-?\d+)" '
                             r'width="(\d+)" height="(\d+)" href="data:image/png;base64,([A-Za-z0-9+/=]+)"/></g></svg>',
                             doc)
            if not m:
                fault(f"{path}: code {g['code']} SVG document {doc[:120]!r}")
            elif (int(m[1]), int(m[2]), int(m[3]), int(m[4])) != (gid, -expect["ascent"] * unit, g["w"] * unit,
                                                                  g["h"] * unit):
                fault(f"{path}: code {g['code']} SVG image at {m.groups()[:4]}")
            elif pixels_of(Image.open(io.BytesIO(base64.b64decode(m[5])))) != bytes.fromhex(g["rgba"]):
                fault(f"{path}: code {g['code']} SVG picture differs")
        if bitmap.metrics.BearingY != expect["ascent"] or bitmap.metrics.Advance != g["w"]:
            fault(f"{path}: code {g['code']} bitmap metrics {bitmap.metrics.BearingY}, {bitmap.metrics.Advance}")
        # The outline covers exactly the pixels at or above half alpha.
        rgba = bytes.fromhex(g["rgba"])
        solid = sum(1 for i in range(3, len(rgba), 4) if rgba[i] >= 128)
        pen = AreaPen(font.getGlyphSet())
        font.getGlyphSet()[name].draw(pen)
        unit = upem / ppem
        if round(abs(pen.value) / (unit * unit)) != solid:
            fault(f"{path}: code {g['code']} outline covers {abs(pen.value) / (unit * unit)} px, expected {solid}")
        if glyf[name].numberOfContours and glyf[name].numberOfContours < 0:
            fault(f"{path}: code {g['code']} is not a simple glyph")


def read_bmfont(path, node_modules):
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "read-bmfont.js")
    env = dict(os.environ, NODE_PATH=node_modules)
    rc = subprocess.run(["node", script, path], capture_output=True, text=True, env=env)
    if rc.returncode != 0:
        fault(f"{path}: load-bmfont failed: {rc.stderr}")
        return None
    return json.loads(rc.stdout)


def check_bmfont(outdir, expect, node_modules):
    base = expect["base"]
    text = read_bmfont(os.path.join(outdir, base + "-bmfont.fnt"), node_modules)
    xml = read_bmfont(os.path.join(outdir, base + "-bmfont.xml"), node_modules)
    if text is None or xml is None:
        return
    for key in ("pages", "chars", "common"):
        if text[key] != xml[key]:
            fault(f"BMFont text and XML differ in {key}")
    common = text["common"]
    if common["lineHeight"] != expect["lineHeight"] or common["base"] != expect["ascent"]:
        fault(f"BMFont common line {common}")
    w, h = common["scaleW"], common["scaleH"]
    if w & (w - 1) or h & (h - 1) or w > 4096 or h > 4096:
        fault(f"BMFont page size {w} x {h}")
    pages = [Image.open(os.path.join(outdir, p)) for p in text["pages"]]
    for p in pages:
        if p.size != (w, h) or p.mode != "RGBA":
            fault(f"BMFont page {p.size} {p.mode}")
    pages = [pixels_of(p) for p in pages]
    by_id = {c["id"]: c for c in text["chars"]}
    if len(by_id) != len(expect["glyphs"]) or len(text["chars"]) != len(expect["glyphs"]):
        fault(f"BMFont has {len(text['chars'])} chars, expected {len(expect['glyphs'])}")
    boxes = []
    for g in expect["glyphs"]:
        c = by_id.get(g["char"])
        if c is None:
            fault(f"BMFont lacks char {g['char']}")
            continue
        if (c["width"], c["height"], c["xadvance"], c["xoffset"], c["yoffset"]) != (g["w"], g["h"], g["w"], 0, 0):
            fault(f"BMFont char {g['char']}: {c}")
            continue
        boxes.append((c["page"], c["x"], c["y"], c["width"], c["height"]))
        want = bytes.fromhex(g["rgba"])
        page = pages[c["page"]]
        for y in range(g["h"]):
            at = ((c["y"] + y) * w + c["x"]) * 4
            if page[at:at + g["w"] * 4] != want[y * g["w"] * 4:(y + 1) * g["w"] * 4]:
                fault(f"BMFont char {g['char']}: atlas row {y} differs")
                break
    # Pictures keep the padding free between them and to the page's edges.
    pad = expect.get("padding", 1)
    boxes.sort()
    for i, a in enumerate(boxes):
        if a[1] < pad or a[2] < pad or a[1] + a[3] + pad > w or a[2] + a[4] + pad > h:
            fault(f"BMFont picture off its page or padding: {a} on {w} x {h}")
        for b in boxes[i + 1:]:
            if a[0] == b[0] and a[1] < b[1] + b[3] + pad and b[1] < a[1] + a[3] + pad and a[2] < b[2] + b[4] + pad and b[2] < a[2] + a[4] + pad:
                fault(f"BMFont pictures touch: {a} {b}")


def main():
    expect = json.load(open(sys.argv[1]))
    outdir, node_modules = sys.argv[2], sys.argv[3]
    formats = expect["formats"]
    if "ttf" in formats:
        check_font(os.path.join(outdir, expect["base"] + ".ttf"), expect)
    if "woff2" in formats:
        check_font(os.path.join(outdir, expect["base"] + ".woff2"), expect)
    if "bmfont" in formats:
        check_bmfont(outdir, expect, node_modules)
    for f in faults[:40]:
        print(f)
    sys.exit(1 if faults else 0)


main()
