#pragma once
// The lines that cells and tiles are framed with: one-pixel outlines, the platform's two-pixel
// sunken and raised edges (drawn here, pixel for pixel, so that every style looks the same) and a
// dotted keyboard-focus rectangle.
#include <QColor>
#include <QPalette>
#include <QRect>

class QPainter;

namespace gs::gui {

// A one-pixel outline exactly on the rectangle's border pixels.
void FrameRect(QPainter& p, const QRect& r, const QColor& c);
// Top and left lines in one colour, bottom and right lines in the other.
void Frame3D(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight);
// The two-pixel edges: sunken (outer and inner), raised (outer and inner), sunken outer only.
void SunkenEdge(QPainter& p, const QRect& r, const QPalette& pal);
void RaisedEdge(QPainter& p, const QRect& r, const QPalette& pal);
void SunkenOuterEdge(QPainter& p, const QRect& r, const QPalette& pal);
// A dotted rectangle, every other pixel, like the platform's keyboard focus rectangle.
void FocusRect(QPainter& p, const QRect& r, const QColor& c);

} // namespace gs::gui
