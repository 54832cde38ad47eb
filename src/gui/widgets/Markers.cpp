/*
 * Builds small corner glyphs from character art and places them on cells. The first request for a
 * glyph creates the whole set: the art becomes QImages, and two of these are turned into 24-bit
 * bitmaps that mark transparency with a key colour. The accessors hand out references or pointers
 * into that shared set, so callers must not delete or change what they get.
 */
#include "widgets/Markers.h"

#include <QPainter>

#include <cstring>
#include <memory>

namespace gs {

namespace {

// Pixel art, one character a pixel; '.' is transparent. Drawn without smoothing so each glyph keeps
// hard edges at its one size. The bottom-left pixel of every glyph is transparent, which the bitmap
// form relies on.
const char* const kMedalArt[] = {
    ".BBB...RRR.",
    ".BBBB.RRRR.",
    "..BBBBRRR..",
    "...BBRRR...",
    "....BRR....",
    "...kkkkk...",
    "..kYYYYYk..",
    ".kYYWYYYOk.",
    ".kYWYYYYOk.",
    ".kYYYYYYOk.",
    ".kYYYYYOOk.",
    "..kYOOOOk..",
    "...kkkkk...",
};

// Two overlapping squares, the front one covering the back one instead of blending with it.
const char* const kNoMixArt[] = {
    "kkkkkkk....",
    "kGGGGGk....",
    "kGGGGGk....",
    "kGGGkkkkkkk",
    "kGGGkRRRRRk",
    "kGGGkRRRRRk",
    "kkkkkRRRRRk",
    "....kRRRRRk",
    "....kRRRRRk",
    "....kkkkkkk",
};

// A picture frame crossed out.
const char* const kNotAvailableArt[] = {
    "kkkkkkkkkkkkkkk",
    "kwwwwwwwwwwwwwk",
    "kwRRwwwwwwwRRwk",
    "kwwRRwwwwwRRwwk",
    "kwwwRRwwwRRwwwk",
    "kwwwwRRwRRwwwwk",
    "kwwwwwRRRwwwwwk",
    "kwwwwRRwRRwwwwk",
    "kwwwRRwwwRRwwwk",
    "kwwRRwwwwwRRwwk",
    "kwRRwwwwwwwRRwk",
    "kwwwwwwwwwwwwwk",
    "kkkkkkkkkkkkkkk",
};

constexpr uint32_t kKeyColor = 0xFF00FF; // transparent colour of the bitmap form; unused by the art

// Each result is either fully opaque or 0. At those two alpha values premultiplied and plain
// colours are identical, so the value can go straight into a premultiplied image.
QRgb ArtColor(char c)
{
    switch (c) {
    case 'k': return qRgb(72, 48, 16);
    case 'B': return qRgb(40, 80, 200);
    case 'R': return qRgb(210, 36, 36);
    case 'Y': return qRgb(250, 200, 40);
    case 'W': return qRgb(255, 246, 190);
    case 'w': return qRgb(255, 255, 255);
    case 'O': return qRgb(196, 136, 16);
    case 'G': return qRgb(120, 200, 120);
    default: return 0; // transparent
    }
}

// The height is deduced from the array and the width is taken from the first row, so the rows must
// be equally long: a shorter one would be read past its end. The ten rows of 11 characters in
// kNoMixArt give an 11 x 10 image.
template <size_t Rows>
QImage ImageFromArt(const char* const (&art)[Rows])
{
    const int h = int(Rows);
    const int w = int(std::strlen(art[0]));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            image.setPixel(x, y, ArtColor(art[y][x]));
        }
    return image;
}

struct MarkerSet {
    QImage medal;
    QImage noMix;
    QImage notAvailable;
    Bitmap24 medalBitmap;
    Bitmap24 noMixBitmap;
};

// A 24-bit bitmap has no alpha, so transparent pixels become the key colour. An art colour equal
// to the key would vanish along with them.
Bitmap24 BitmapFromImage(const QImage& image)
{
    Bitmap24 bitmap(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            bitmap.SetPixelRGB(x, y, qAlpha(p) ? (p & 0xFFFFFF) : kKeyColor);
        }
    return bitmap;
}

const MarkerSet& Markers()
{
    // A local static is initialised once, even with concurrent first calls. The images must be
    // made before the bitmaps, which are derived from them.
    static const std::unique_ptr<MarkerSet> set = [] {
        auto s = std::make_unique<MarkerSet>();
        s->medal = ImageFromArt(kMedalArt);
        s->noMix = ImageFromArt(kNoMixArt);
        s->notAvailable = ImageFromArt(kNotAvailableArt);
        s->medalBitmap = BitmapFromImage(s->medal);
        s->noMixBitmap = BitmapFromImage(s->noMix);
        return s;
    }();
    return *set;
}

} // namespace

const QImage& MarkerImage(TLogoMarker which)
{
    // Static, so that a reference can be returned for a value outside the enum cases.
    static const QImage none;
    switch (which) {
    case lmMedal: return Markers().medal;
    case lmNoMix: return Markers().noMix;
    }
    return none;
}

const Bitmap24* MarkerBitmap(TLogoMarker which)
{
    switch (which) {
    case lmMedal: return &Markers().medalBitmap;
    case lmNoMix: return &Markers().noMixBitmap;
    }
    return nullptr;
}

const QImage& NotAvailableImage()
{
    return Markers().notAvailable;
}

QPoint LogoMarkerPos(TLogoMarker which, const QSize& cellSize, const QSize& markerSize, bool atTop,
                     bool large, int marginY, int marginX)
{
    // For an 11 x 10 no-mix glyph in a 60 x 40 cell with zero margins, the small bottom position
    // is (45, 26) and the large one (41, 24). The margins push away from whichever edge the glyph
    // is tied to, and a cell smaller than the glyph can give negative coordinates.
    const int x = which == lmMedal ? marginX + (large ? 8 : 4)
                                   : cellSize.width() - markerSize.width() - (large ? 8 : 4) - marginX;
    const int y = atTop ? marginY + (large ? 7 : 4)
                        : cellSize.height() - markerSize.height() - (large ? 6 : 4) - marginY;
    return {x, y};
}

void DrawLogoMarker(TLogoMarker which, QPainter& painter, const QSize& cellSize, bool atTop, bool large,
                    int marginY, int marginX)
{
    const QImage& marker = MarkerImage(which);
    // An unknown marker, or a cell without width or height, draws nothing.
    if (marker.isNull() || cellSize.isEmpty())
        return;
    painter.drawImage(LogoMarkerPos(which, cellSize, marker.size(), atTop, large, marginY, marginX), marker);
}

} // namespace gs
