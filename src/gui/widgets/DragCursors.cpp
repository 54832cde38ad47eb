/*
 * Paints drag cursors into a transparent pixmap, the arrow first and the sign for the drop's
 * outcome over it. Positions are offsets from kTip, the arrow's tip, so the hot spot and the
 * drawing move together. Each sign sets the antialiasing it needs on the shared painter, and that
 * setting stays on for whatever is drawn next.
 */
#include "widgets/DragCursors.h"

#include <QPainter>
#include <QPainterPath>

namespace gs::gui {

namespace {

constexpr int kTip = kDragCursorTip;

// A small framed picture (a mountain under a sun) beside the arrow: what the drag carries.
void DrawPictureSign(QPainter& p, const QRect& box)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    // Three nested fills make a white rim, a black frame and the sky. For the 14 x 11 box at 33,
    // 33 the rim ends at pixel 47, the last one of the cursor.
    p.fillRect(box.adjusted(-1, -1, 1, 1), Qt::white);
    p.fillRect(box, Qt::black);
    const QRect inner = box.adjusted(1, 1, -1, -1);
    p.fillRect(inner, QColor(170, 210, 255));
    QPainterPath hill;
    // QRect's bottom() is the last row inside, hence the + 1 to reach the lower edge. With inner
    // 12 x 9 at 34, 34 the peaks lie at (38, 38) and (44, 37), the dip at (42, 41).
    hill.moveTo(inner.left(), inner.bottom() + 1);
    hill.lineTo(inner.left() + inner.width() / 3, inner.top() + inner.height() / 2);
    hill.lineTo(inner.left() + inner.width() * 2 / 3, inner.bottom() - 1);
    hill.lineTo(inner.right() - 1, inner.top() + inner.height() / 3);
    hill.lineTo(inner.right() + 1, inner.bottom() + 1);
    hill.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 140, 60));
    p.drawPath(hill);
    p.setBrush(QColor(250, 200, 32));
    p.drawRect(inner.right() - 3, inner.top() + 1, 2, 2);
}

// A small square badge with a plus (copy) or a bent arrow (link), lower right of the picture.
void DrawBadge(QPainter& p, bool link)
{
    const QRect badge(kTip + 17, kTip + 17, 9, 9);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(badge.adjusted(-1, -1, 1, 1), Qt::black);
    p.fillRect(badge, Qt::white);
    p.setPen(QPen(Qt::black, 1));
    const int cx = badge.left() + 4, cy = badge.top() + 4;
    if (!link) {
        p.drawLine(cx, badge.top() + 1, cx, badge.bottom() - 1);
        p.drawLine(badge.left() + 1, cy, badge.right() - 1, cy);
        return;
    }
    // The shortcut arrow: up from the bottom left, then right to a head.
    p.drawLine(badge.left() + 2, badge.bottom() - 1, badge.left() + 2, cy - 1);
    p.drawLine(badge.left() + 2, cy - 1, badge.right() - 2, cy - 1);
    p.drawLine(badge.right() - 3, cy - 3, badge.right() - 1, cy - 1);
    p.drawLine(badge.right() - 3, cy + 1, badge.right() - 1, cy - 1);
}

} // namespace

void DrawDragArrow(QPainter& p)
{
    QPainterPath arrow;
    arrow.moveTo(kTip, kTip);
    arrow.lineTo(kTip, kTip + 16);
    arrow.lineTo(kTip + 4, kTip + 12);
    arrow.lineTo(kTip + 7, kTip + 18);
    arrow.lineTo(kTip + 9, kTip + 17);
    arrow.lineTo(kTip + 6, kTip + 11);
    arrow.lineTo(kTip + 11, kTip + 11);
    arrow.closeSubpath();
    // Black outline and white fill keep the arrow visible on dark and light backgrounds alike.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
}

void DrawRejectSign(QPainter& p)
{
    const QRectF sign(kTip + 8.5, kTip + 8.5, 13, 13);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    // The wide white stroke goes first; the red one, half as wide, leaves a rim of one pixel on
    // either side.
    p.setPen(QPen(Qt::white, 4));
    p.drawEllipse(sign);
    // Two pixels in from the corners of the 13-pixel box is about where the circle crosses the
    // diagonal, so the bar ends on the ring.
    p.drawLine(sign.topLeft() + QPointF(2, 2), sign.bottomRight() - QPointF(2, 2));
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawEllipse(sign);
    p.drawLine(sign.topLeft() + QPointF(2, 2), sign.bottomRight() - QPointF(2, 2));
}

QPixmap PictureDragCursor(TPictureCursor kind)
{
    QPixmap pixmap(kDragCursorSize, kDragCursorSize);
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    DrawDragArrow(p);
    switch (kind) {
    case TPictureCursor::Reject: DrawRejectSign(p); break;
    case TPictureCursor::Accept: DrawPictureSign(p, QRect(kTip + 9, kTip + 9, 14, 11)); break;
    case TPictureCursor::LateralCopy:
    case TPictureCursor::LateralLink:
        DrawPictureSign(p, QRect(kTip + 9, kTip + 9, 14, 11));
        DrawBadge(p, kind == TPictureCursor::LateralLink);
        break;
    }
    return pixmap;
}

} // namespace gs::gui
