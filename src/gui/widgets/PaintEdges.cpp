/*
 * Draws one-pixel lines as filled rectangles, so the pen set on the painter has no influence.
 * Frame3D is the building block of the edges: a two-pixel edge is a second call on the rectangle
 * shrunk by one pixel on each side.
 */
#include "widgets/PaintEdges.h"

#include <QPainter>

namespace gs::gui {

void FrameRect(QPainter& p, const QRect& r, const QColor& c)
{
    p.fillRect(r.left(), r.top(), r.width(), 1, c);
    p.fillRect(r.left(), r.bottom(), r.width(), 1, c);
    p.fillRect(r.left(), r.top(), 1, r.height(), c);
    p.fillRect(r.right(), r.top(), 1, r.height(), c);
}

void Frame3D(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    // The top and left lines stop one pixel short, which leaves the top-right and bottom-left
    // corners to the bottomRight colour.
    p.fillRect(r.left(), r.top(), r.width() - 1, 1, topLeft);
    p.fillRect(r.left(), r.top(), 1, r.height() - 1, topLeft);
    p.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
    p.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
}

void SunkenEdge(QPainter& p, const QRect& r, const QPalette& pal)
{
    Frame3D(p, r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
    Frame3D(p, r.adjusted(1, 1, -1, -1), pal.color(QPalette::Shadow), pal.color(QPalette::Midlight));
}

void RaisedEdge(QPainter& p, const QRect& r, const QPalette& pal)
{
    Frame3D(p, r, pal.color(QPalette::Midlight), pal.color(QPalette::Shadow));
    Frame3D(p, r.adjusted(1, 1, -1, -1), pal.color(QPalette::Light), pal.color(QPalette::Dark));
}

void SunkenOuterEdge(QPainter& p, const QRect& r, const QPalette& pal)
{
    Frame3D(p, r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
}

void FocusRect(QPainter& p, const QRect& r, const QColor& c)
{
    // One counter runs clockwise through all four sides, and each side leaves its last pixel to
    // the next: a 5 by 4 rectangle has 14 border pixels and gets 7 dots.
    int i = 0;
    auto dot = [&](int x, int y) {
        if ((i++ & 1) == 0)
            p.fillRect(x, y, 1, 1, c);
    };
    for (int x = r.left(); x < r.right(); ++x) dot(x, r.top());
    for (int y = r.top(); y < r.bottom(); ++y) dot(r.right(), y);
    for (int x = r.right(); x > r.left(); --x) dot(x, r.bottom());
    for (int y = r.bottom(); y > r.top(); --y) dot(r.left(), y);
}

} // namespace gs::gui
