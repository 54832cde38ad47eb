#!/usr/bin/env python3
"""Every face of the Debian font packages below, made into a machine font at 48 px by
`glyphsmith-cli from-outline` with no edge and with a 3 px border, in each hinting mode: no crash,
one baseline and one height for every picture of a font, and the ink of every picture at least
99.5 % of FreeType's whole glyph, measured here without the program: as Pillow draws it for full
hinting (its own FreeType use, `stroke_width=3` for the border), through freetype-py for light
and no hinting (FreeType's stroker for the border). A collection made of two faces with fontTools
stands in for the large CJK collections. Colour and bitmap-only faces are checked for a clean run
only here.

    outline-corpus.py GLYPHSMITH_CLI [JOBS]
"""
import concurrent.futures
import glob
import json
import os
import subprocess
import sys
import tempfile

import freetype
from PIL import Image, ImageChops, ImageDraw, ImageFont

PACKAGES = ['fonts-ebgaramond', 'fonts-texgyre', 'fonts-urw-base35', 'fonts-dancingscript', 'fonts-junicode',
            'fonts-dejavu-extra', 'fonts-inter-variable', 'fonts-noto-color-emoji', 'fonts-terminus-otb']
EXTENSIONS = ('.ttf', '.otf', '.ttc', '.otc', '.otb', '.pfb', '.t1')
SIZE = 48
BORDER = 3
# The default code map: 32-126 as themselves, 160-191 as Latin-1.
CODES = list(range(32, 127)) + list(range(160, 192))
SHARE = 0.995
HINTINGS = os.environ.get('OUTLINE_CORPUS_HINTING', 'full,light,none').split(',')

cli = sys.argv[1]
jobs = int(sys.argv[2]) if len(sys.argv) > 2 else 2


def package_files():
    files, absent = [], []
    for package in PACKAGES:
        listing = subprocess.run(['dpkg', '-L', package], capture_output=True, text=True)
        if listing.returncode != 0:
            absent.append(package)
            continue
        found = sorted(f for f in listing.stdout.split('\n') if f.endswith(EXTENSIONS) and os.path.isfile(f))
        # URW's Type 1 faces come twice, as .pfb and as .t1 (the same outlines): one of each face.
        pfb = {os.path.splitext(f)[0] for f in found if f.endswith('.pfb')}
        found = [f for f in found if not (f.endswith('.t1') and os.path.splitext(f)[0] in pfb)]
        files += [(package, f) for f in found]
    return files, absent


def faces_of(path):
    r = subprocess.run([cli, 'faces', path], capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError(f"faces {path}: status {r.returncode}: {r.stderr.strip()}")
    return json.loads(r.stdout)['faces']


def pillow_glyphs(path, index, stroke):
    """Per code: the alpha sum of Pillow's whole glyph and its ink top above the baseline."""
    font = ImageFont.truetype(path, SIZE, index=index, layout_engine=ImageFont.Layout.BASIC)
    out = {}
    for code in CODES:
        ch = chr(code)
        side = SIZE * 5
        im = Image.new('L', (side, side), 0)
        ImageDraw.Draw(im).text((SIZE * 2, SIZE * 3), ch, font=font, fill=255, anchor='ls', stroke_width=stroke,
                                stroke_fill=255)
        box = im.getbbox()
        if box is None:
            continue
        ink = sum(i * n for i, n in enumerate(im.histogram()))
        out[code] = (ink, SIZE * 3 - box[1])
    return out


def freetype_glyphs(path, index, stroke, hinting):
    """As pillow_glyphs, FreeType loading the glyphs with light or no hinting."""
    face = freetype.Face(path, index)
    face.set_pixel_sizes(0, SIZE)
    flags = freetype.FT_LOAD_NO_BITMAP | (freetype.FT_LOAD_NO_HINTING if hinting == 'none'
                                          else freetype.FT_LOAD_TARGET_LIGHT)
    stroker = None
    if stroke:
        stroker = freetype.Stroker()
        stroker.set(stroke * 64, freetype.FT_STROKER_LINECAP_ROUND, freetype.FT_STROKER_LINEJOIN_ROUND, 0)

    def image(bitmap):
        if bitmap.width == 0 or bitmap.rows == 0:
            return None
        rows = bytes(bitmap.buffer)
        return Image.frombytes('L', (bitmap.width, bitmap.rows), rows, 'raw', 'L', bitmap.pitch)

    out = {}
    for code in CODES:
        glyph_index = face.get_char_index(code)
        if glyph_index == 0:
            continue
        face.load_glyph(glyph_index, flags)
        layers = []
        if stroker:
            ring = face.glyph.get_glyph()
            ring.stroke(stroker, True)
            ring = ring.to_bitmap(freetype.FT_RENDER_MODE_NORMAL, freetype.Vector(0, 0), True)
            layers.append((image(ring.bitmap), ring.left, ring.top))
        fill = face.glyph.get_glyph().to_bitmap(freetype.FT_RENDER_MODE_NORMAL, freetype.Vector(0, 0), True)
        layers.append((image(fill.bitmap), fill.left, fill.top))
        layers = [layer for layer in layers if layer[0] is not None]
        if not layers:
            continue
        # The union of the border and the face, as they are drawn one over the other.
        left = min(l for _, l, _ in layers)
        top = max(t for _, _, t in layers)
        right = max(l + im.width for im, l, _ in layers)
        bottom = min(t - im.height for im, _, t in layers)
        canvas = Image.new('L', (right - left, top - bottom), 0)
        for im, l, t in layers:
            placed = Image.new('L', canvas.size, 0)
            placed.paste(im, (l - left, top - t))
            canvas = ImageChops.lighter(canvas, placed)
        if canvas.getbbox() is None:
            continue
        ink = sum(i * n for i, n in enumerate(canvas.histogram()))
        out[code] = (ink, top - canvas.getbbox()[1])
    return out


def our_pictures(folder):
    """Per code: the alpha sum, the ink's top row and the picture's height."""
    out = {}
    for file in glob.glob(os.path.join(folder, '*.tga')):
        code = int(os.path.basename(file)[:3])
        im = Image.open(file).convert('RGBA')
        alpha = im.getchannel('A')
        box = alpha.getbbox()
        ink = sum(i * n for i, n in enumerate(alpha.histogram()))
        out[code] = (ink, box[1] if box else None, im.height)
    return out


def check(package, path, index, family, style, tmp):
    """Failures of one face, as lines of text."""
    failures = []
    name = f"{package}: {os.path.basename(path)}#{index} ({family} {style})"
    colour_or_bitmap = path.endswith('.otb') or 'ColorEmoji' in os.path.basename(path)
    configs = [(edge, hinting) for hinting in HINTINGS for edge in (BORDER, 0)]
    for edge, hinting in ([(0, 'full')] if colour_or_bitmap else configs):
        out = os.path.join(tmp, f"{abs(hash((path, index, edge, hinting)))}.fnt")
        args = [cli, 'from-outline', path, out, '--size', str(SIZE), '--face-index', str(index), '--hinting', hinting]
        if edge:
            args += ['--edge', 'border', '--edge-size', str(edge), '--edge-color', '000000']
        r = subprocess.run(args, capture_output=True, text=True)
        if r.returncode != 0:
            failures.append(f"{name} edge {edge} hinting {hinting}: status {r.returncode}: {r.stderr.strip()[-300:]}")
            continue
        result = json.loads(r.stdout)
        if result['damaged']:
            failures.append(f"{name} edge {edge} hinting {hinting}: damaged {result['damaged']}")
        if colour_or_bitmap:
            continue
        folder = out + '.pictures'
        r = subprocess.run([cli, 'export', out, folder, '--format', 'tga'], capture_output=True, text=True)
        if r.returncode != 0:
            failures.append(f"{name}: export: {r.stderr.strip()}")
            continue
        ours = our_pictures(folder)
        theirs = pillow_glyphs(path, index, edge) if hinting == 'full' else freetype_glyphs(path, index, edge, hinting)
        heights = {h for (_, _, h) in ours.values()}
        if heights != {result['lineHeight']}:
            failures.append(f"{name} edge {edge} hinting {hinting}: picture heights {sorted(heights)}, lineHeight {result['lineHeight']}")
        baselines = {}
        total_ours = total_theirs = 0
        for code, (ink, above) in theirs.items():
            if code in result['missing']:
                continue  # Pillow draws the face's .notdef box for a character the face lacks
            if code not in ours:
                failures.append(f"{name} edge {edge} hinting {hinting}: code {code} has ink in FreeType but no picture")
                continue
            mine, top, _ = ours[code]
            total_ours += mine
            total_theirs += ink
            # A pixel's worth of coverage for rounding.
            if mine < SHARE * ink - 255:
                failures.append(f"{name} edge {edge} hinting {hinting}: code {code} keeps {100 * mine / ink:.1f} % of its ink")
            if top is not None:
                baselines.setdefault(top + above, []).append(code)
        if len(baselines) > 1:
            failures.append(f"{name} edge {edge} hinting {hinting}: baselines {dict((b, c[:5]) for b, c in baselines.items())}")
        if total_theirs and total_ours < SHARE * total_theirs:
            failures.append(f"{name} edge {edge} hinting {hinting}: keeps {100 * total_ours / total_theirs:.2f} % of the ink")
    return failures


def main():
    files, absent = package_files()
    if absent:
        print(f"missing packages (scripts/install-deps installs them): {' '.join(absent)}")
        return 1
    # The pictures are written file by file, each made durable: in memory that costs nothing.
    with tempfile.TemporaryDirectory(dir='/dev/shm' if os.path.isdir('/dev/shm') else None) as tmp:
        # A collection in place of fonts-noto-cjk: two DejaVu faces in one file.
        ttc = os.path.join(tmp, 'pair.ttc')
        from fontTools.ttLib import TTCollection, TTFont
        collection = TTCollection()
        collection.fonts = [TTFont('/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf'),
                            TTFont('/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf')]
        collection.save(ttc)
        files.append(('collection', ttc))

        work = []
        for package, path in files:
            try:
                for face in faces_of(path):
                    work.append((package, path, face['index'], face['family'], face['style']))
            except Exception as e:  # noqa: BLE001 - reported as a failure of that file
                print(f"FAIL {package}: {path}: {e}")
                return 1
        failures = []
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            for found in pool.map(lambda w: check(*w, tmp), work):
                failures += found
        for f in failures:
            print('FAIL', f)
        print(f"{len(work)} faces of {len(files)} files, {len(failures)} failures")
        return 1 if failures else 0


sys.exit(main())
