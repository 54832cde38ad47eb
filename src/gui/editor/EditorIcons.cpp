/*
 * Supplies an icon for a command name, preferring the desktop theme and falling back to a drawing
 * made here. EditorIcon has Draw paint a 16 by 16 pixmap and ThemeName look up the theme's name
 * for the same picture. Draw composes its pictures from the small shape helpers, which share one
 * painter: the pen, brush and transform a helper sets stay in force for whatever is drawn next.
 */
#include "editor/EditorIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace gs::gui {

namespace {

// The half coordinates centre a one-pixel line on a pixel, so upright and level edges stay sharp
// under antialiasing. The outline cuts off the top right corner, and the two lines at the end draw
// the fold there.
void Page(QPainter& p, const QColor& fill = Qt::white)
{
    QPainterPath path;
    path.moveTo(3.5, 1.5);
    path.lineTo(9.5, 1.5);
    path.lineTo(12.5, 4.5);
    path.lineTo(12.5, 14.5);
    path.lineTo(3.5, 14.5);
    path.closeSubpath();
    p.setPen(QColor(90, 90, 90));
    p.setBrush(fill);
    p.drawPath(path);
    p.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
    p.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
}

void Folder(QPainter& p)
{
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
    p.drawRect(QRectF(1.5, 2.5, 5, 2));
}

void Disk(QPainter& p)
{
    p.setPen(QColor(30, 50, 120));
    p.setBrush(QColor(60, 100, 200));
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
}

// Ends with no pen set, so a caller that wants outlines afterwards has to set one. The hill and
// the circle are painted over the frame's fill and depend on that order.
void Picture(QPainter& p)
{
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(170, 210, 250));
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 150, 40));
    QPolygonF hill;
    hill << QPointF(2, 13) << QPointF(7, 7) << QPointF(10, 10) << QPointF(12, 8) << QPointF(14, 13);
    p.drawPolygon(hill);
    p.setBrush(QColor(250, 220, 40));
    p.drawEllipse(QPointF(11, 5.5), 1.6, 1.6);
}

// Pointing down, the tip is at y 15 and the base at 10; pointing up, the tip is at 9 and the base
// at 14. Either way the arrow stays in the lower part of the icon, over the picture drawn before
// it.
void Arrow(QPainter& p, bool down, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPolygonF a;
    if (down)
        a << QPointF(8, 15) << QPointF(4, 10) << QPointF(12, 10);
    else
        a << QPointF(8, 9) << QPointF(4, 14) << QPointF(12, 14);
    p.drawPolygon(a);
}

// A curved arrow turning back to the left (undo) or, mirrored, to the right (redo).
void TurnArrow(QPainter& p, bool redo)
{
    if (redo) {
        // Together these two steps map x to 16 - x, so the arrow tip at 1 lands at 15. The
        // mirroring is not undone here and would affect later drawing with the same painter.
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    const QColor c(30, 60, 170);
    QPainterPath arc;
    arc.moveTo(4.5, 6.5);
    arc.lineTo(9.5, 6.5);
    arc.cubicTo(15, 6.5, 15, 13.5, 9.5, 13.5);
    arc.lineTo(6.5, 13.5);
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPolygonF head;
    head << QPointF(1, 6.5) << QPointF(6, 2) << QPointF(6, 11);
    p.drawPolygon(head);
}

QPixmap Draw(const QString& name)
{
    QPixmap pm(16, 16);
    // A new pixmap has undefined content, so it is cleared before painting; a name without a
    // branch below gives a fully transparent picture.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == "new") {
        Page(p);
        p.setPen(QColor(250, 190, 0));
        p.drawLine(QPointF(12, 10), QPointF(15, 13));
        p.drawLine(QPointF(15, 10), QPointF(12, 13));
    } else if (name == "open") {
        Folder(p);
    } else if (name == "save") {
        Disk(p);
    } else if (name == "close") {
        Page(p, QColor(245, 245, 245));
        p.setPen(QPen(QColor(200, 30, 30), 2));
        p.drawLine(QPointF(5, 6), QPointF(11, 12));
        p.drawLine(QPointF(11, 6), QPointF(5, 12));
    } else if (name == "print") {
        p.setPen(QColor(70, 70, 70));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
    } else if (name == "cut") {
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.drawLine(QPointF(4, 1), QPointF(10, 11));
        p.drawLine(QPointF(12, 1), QPointF(6, 11));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(5, 12.5), 2.3, 2.3);
        p.drawEllipse(QPointF(11, 12.5), 2.3, 2.3);
    } else if (name == "copy") {
        // Restoring drops the first shift. Without it the second would only cancel the first, and
        // the front sheet would sit at (0, 0) instead of (2, 1).
        p.save();
        p.translate(-2, -1);
        Page(p);
        p.restore();
        p.translate(2, 1);
        Page(p);
    } else if (name == "paste") {
        p.setPen(QColor(110, 70, 20));
        p.setBrush(QColor(200, 150, 80));
        p.drawRect(QRectF(1.5, 2.5, 11, 12));
        p.setBrush(QColor(180, 180, 180));
        p.drawRect(QRectF(4.5, 1.5, 5, 3));
        // Shrinks the sheet to fit over the board: its right edge at 12.5 lands at 4 + 12.5 * 0.75
        // = 13.375, and its bottom at 14.5 lands at 3 + 14.5 * 0.8 = 14.6.
        p.translate(4, 3);
        p.scale(0.75, 0.8);
        Page(p);
    } else if (name == "clipboard") {
        p.setPen(QColor(110, 70, 20));
        p.setBrush(QColor(200, 150, 80));
        p.drawRect(QRectF(2.5, 2.5, 11, 12));
        // At this scale the picture's frame runs from about 3.9 to 12 across and 6.5 to 13.1 down,
        // inside the board.
        p.translate(3, 5);
        p.scale(0.62, 0.6);
        Picture(p);
    } else if (name == "browse") {
        Folder(p);
        p.setPen(QPen(QColor(40, 40, 40), 1.5));
        p.setBrush(QColor(220, 240, 255));
        p.drawEllipse(QPointF(9, 9), 3, 3);
        p.drawLine(QPointF(11, 11), QPointF(15, 15));
    } else if (name == "addpicture") {
        Picture(p);
        Arrow(p, true, QColor(20, 120, 20));
    } else if (name == "savepicture") {
        Picture(p);
        Arrow(p, false, QColor(30, 60, 170));
    } else if (name == "undo" || name == "redo") {
        TurnArrow(p, name == "redo");
    }
    return pm;
}

const char* ThemeName(const QString& name)
{
    static const QHash<QString, const char*> names = {
        {"new", "document-new"},   {"open", "document-open"}, {"save", "document-save"},
        {"close", "window-close"}, {"print", "document-print"}, {"cut", "edit-cut"},
        {"copy", "edit-copy"},     {"paste", "edit-paste"},   {"clipboard", "edit-paste"},
        {"browse", "folder"},      {"addpicture", "insert-image"}, {"savepicture", "document-save-as"},
        {"undo", "edit-undo"},     {"redo", "edit-redo"},
    };
    return names.value(name, "");
}

} // namespace

QIcon EditorIcon(const QString& name)
{
    // The view-clipboard button keeps its own drawing: the theme's paste icon would make it look
    // like Paste.
    const QIcon fallback(Draw(name));
    if (name == "clipboard")
        return fallback;
    // The theme's icon is used where it has one of that name; otherwise the drawing is returned.
    return QIcon::fromTheme(QString::fromLatin1(ThemeName(name)), fallback);
}

} // namespace gs::gui
