#pragma once
// The small pictures drawn on character cells: the "MEDAL" (marker) and "NOMIX" (mix mode disabled)
// corner glyphs and the 15 x 13 "not available" image. They are drawn by the program itself on first
// use, fully opaque or fully transparent pixels only, so they stay crisp.
#include <QImage>
#include <QPoint>
#include <QSize>

#include "pictures/Bitmaps.h"

class QPainter;

namespace gs {

// Transparent background (ARGB32 premultiplied); null image for an unknown marker.
const QImage& MarkerImage(TLogoMarker which);
// The same glyph as a 24-bit bitmap whose bottom-left pixel is the transparent colour, for the
// bitmap form of DrawLogoMarker. Null when the marker is unknown.
const Bitmap24* MarkerBitmap(TLogoMarker which);
const QImage& NotAvailableImage();

// Top-left corner of a marker of markerSize in a cell of cellSize: "MEDAL" at the left, "NOMIX" at
// the right, at the top or at the bottom, in the large (highlighted) or small position.
QPoint LogoMarkerPos(TLogoMarker which, const QSize& cellSize, const QSize& markerSize, bool atTop,
                     bool large, int marginY, int marginX);
// Draws the marker into a cell of cellSize painted by painter (origin at the cell's top-left).
void DrawLogoMarker(TLogoMarker which, QPainter& painter, const QSize& cellSize, bool atTop, bool large,
                    int marginY, int marginX);

} // namespace gs
