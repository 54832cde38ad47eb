#pragma once
// Colour OpenType: a TrueType font with one colour bitmap strike (CBDT/CBLC, PNG data) at the
// line's own pixel size, the same PNGs as SVG glyph documents (Firefox draws those and not CBDT),
// plus glyf outlines traced from each picture's alpha so that renderers without colour glyphs
// still show the shapes in the text colour.
#include <cstdint>
#include <vector>

#include "export/WebFont.h"

namespace gs {

// The strike's pixels per em: the line height (at least 1).
int WebFontPpem(const TWebFont& font);

// Raises an Exception naming the character when a picture of this size is too large for a bitmap
// strike.
void CheckColorGlyphSize(int code, int width, int height);

// Raises an Exception naming the character when a picture is too large for a bitmap strike
// (which keeps widths, heights and advances in bytes), or the font has no characters.
void CheckColorOpenType(const TWebFont& font);

// The whole .ttf file; without svg it leaves the SVG table out (about half the size).
std::vector<uint8_t> BuildColorOpenType(const TWebFont& font, bool svg = true);

// The rectangles (left, top, right, bottom in pixels, top-down) covering the pixels whose alpha is
// at least half: runs of each row, merged with the same run of the rows below.
struct TAlphaRect {
    int Left, Top, Right, Bottom;
};
std::vector<TAlphaRect> TraceAlphaRects(const TWebGlyph& glyph);

} // namespace gs
