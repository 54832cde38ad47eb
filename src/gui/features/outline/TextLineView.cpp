/*
 * Draws a row of character pictures into a 1x image and paints that image enlarged into the
 * widget. SetLine, SetZoom and SetBackground store their values and ask for a repaint; paintEvent
 * then calls RenderLine and scales the result, so zoom never changes the 1x picture. LineSize
 * feeds both RenderLine and sizeHint, which keeps the drawn size and the requested size in step.
 */
#include "features/outline/TextLineView.h"

#include <QPainter>

#include <algorithm>

namespace gs::gui {

namespace {

constexpr int kMargin = 4; // around the line, in screen pixels

void FillBackground(QPainter& p, const QRect& r, TPreviewBackground background, const QColor& color)
{
    switch (background) {
    case pbBlack: p.fillRect(r, Qt::black); break;
    case pbWhite: p.fillRect(r, Qt::white); break;
    case pbColor: p.fillRect(r, color); break;
    case pbChessboard: {
        // The 8 x 8 white and light grey squares the other picture views show.
        p.fillRect(r, Qt::white);
        const QColor grey(0xCC, 0xCC, 0xCC);
        // Starting on a multiple of 16 ties the pattern to coordinate 0 instead of the rectangle's
        // corner: top 20 starts at 16. The intersection trims squares that stick out.
        for (int y = r.top() - r.top() % 16; y <= r.bottom(); y += 8)
            for (int x = r.left() - r.left() % 16; x <= r.right(); x += 8)
                if (((x / 8) + (y / 8)) % 2)
                    p.fillRect(QRect(x, y, 8, 8).intersected(r), grey);
        break;
    }
    }
}

} // namespace

TTextLineView::TTextLineView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TextLineView"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TTextLineView::SetLine(std::vector<QImage> pictures, int lineHeight)
{
    pictures_ = std::move(pictures);
    lineHeight_ = std::max(0, lineHeight);
    updateGeometry();
    update();
}

void TTextLineView::SetZoom(int zoom)
{
    zoom_ = std::clamp(zoom, 1, 8);
    updateGeometry();
    update();
}

void TTextLineView::SetBackground(TPreviewBackground background, QColor color)
{
    background_ = background;
    if (color.isValid())
        color_ = color;
    update();
}

// A quarter of the line height, but at least 3 so the outline keeps an inside: height 16 gives 4,
// height 0 gives 3.
int TTextLineView::EmptyBoxWidth() const { return std::max(3, lineHeight_ / 4); }

// Null images report height 0, so only real pictures can raise the height above lineHeight_. The
// floor of 8 keeps an empty line visible.
QSize TTextLineView::LineSize() const
{
    int width = 0, height = lineHeight_;
    for (const QImage& image : pictures_) {
        width += image.isNull() ? EmptyBoxWidth() : image.width();
        height = std::max(height, image.height());
    }
    return {width, std::max(height, 8)};
}

QSize TTextLineView::sizeHint() const
{
    const QSize line = LineSize();
    return {line.width() * zoom_ + 2 * kMargin, line.height() * zoom_ + 2 * kMargin};
}

QImage TTextLineView::RenderLine() const
{
    const QSize line = LineSize();
    // A width of at least 1 keeps the image non-null when there are no pictures, since a painter
    // can't open on a null image.
    QImage image(std::max(1, line.width()), line.height(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    FillBackground(p, image.rect(), background_, color_);
    int x = 0;
    for (const QImage& picture : pictures_) {
        if (picture.isNull()) {
            p.setPen(QColor(0x80, 0x80, 0x80));
            // A one pixel outline covers one pixel more than the rectangle's width and height,
            // hence both subtractions.
            p.drawRect(x, 0, EmptyBoxWidth() - 1, std::max(1, lineHeight_) - 1);
            x += EmptyBoxWidth();
        } else {
            p.drawImage(x, 0, picture);
            x += picture.width();
        }
    }
    return image;
}

void TTextLineView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const QImage line = RenderLine();
    const QRect target(kMargin, kMargin, line.width() * zoom_, line.height() * zoom_);
    // Whole zoom factors with no smoothing: every picture pixel is a square of zoom x zoom.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(target, line);
}

} // namespace gs::gui
