/*
 * Shows a page image in a scrolling view with a drawn edge around it, and signals when resizing
 * has settled. An inner widget holds the image and takes the image's size plus the edge, while the
 * scroll area centres and scrolls that widget. A caller can read the scroll fractions before
 * setting a new page and put them back afterwards, since a new page changes the ranges of the
 * bars.
 */
#include "features/print/SheetPreview.h"

#include "render/SheetPainter.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

namespace gs::gui {

class TSheetPageView : public QWidget {
public:
    explicit TSheetPageView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent, false); }

    void SetPage(const QImage& page)
    {
        page_ = page;
        const int f = TSheetPreview::kFrame;
        resize(page_.isNull() ? QSize(0, 0) : page_.size() + QSize(2 * f, 2 * f));
        // A new page of the same size causes no resize, so the repaint must be asked for.
        update();
    }
    const QImage& Page() const { return page_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (page_.isNull())
            return;
        QPainter p(this);
        const int f = TSheetPreview::kFrame;
        p.drawImage(f, f, page_);
        DrawBoxEdge(p, rect());
    }

private:
    QImage page_;
};

TSheetPreview::TSheetPreview(QWidget* parent) : QScrollArea(parent), view_(new TSheetPageView(this))
{
    setObjectName(QStringLiteral("sbPreview"));
    setAlignment(Qt::AlignCenter);
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Dark);
    QPalette pal = palette();
    pal.setColor(QPalette::Dark, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    setWidget(view_);
    resizeTimer_.setSingleShot(true);
    resizeTimer_.setInterval(150);
    connect(&resizeTimer_, &QTimer::timeout, this, &TSheetPreview::resizeFinished);
}

void TSheetPreview::SetPage(const QImage& page) { view_->SetPage(page); }

const QImage& TSheetPreview::Page() const { return view_->Page(); }

QSize TSheetPreview::PageRoom(const QSize& page) const
{
    // The view without scroll bars: the scroll box's inside less its own frame.
    const int inner = 2 * frameWidth();
    // Example: a 300 x 200 box with a frame width of 1 leaves 294 x 194. A page 250 high then
    // costs the width of the vertical bar. The default size is negative and costs neither bar.
    int w = width() - inner - 2 * kFrame;
    int h = height() - inner - 2 * kFrame;
    if (page.height() > h)
        w -= verticalScrollBar()->sizeHint().width();
    if (page.width() > w)
        h -= horizontalScrollBar()->sizeHint().height();
    return {std::max(0, w), std::max(0, h)};
}

QPointF TSheetPreview::ScrollFraction() const
{
    auto fraction = [](const QScrollBar* bar) {
        return bar->maximum() > bar->minimum()
                   ? double(bar->value() - bar->minimum()) / double(bar->maximum() - bar->minimum())
                   : 0.0;
    };
    return {fraction(horizontalScrollBar()), fraction(verticalScrollBar())};
}

void TSheetPreview::SetScrollFraction(const QPointF& fraction)
{
    auto apply = [](QScrollBar* bar, double f) {
        bar->setValue(bar->minimum() + int(std::lround(f * (bar->maximum() - bar->minimum()))));
    };
    apply(horizontalScrollBar(), fraction.x());
    apply(verticalScrollBar(), fraction.y());
}

void TSheetPreview::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // Each resize restarts the single-shot timer, so resizeFinished comes 150 ms after the last
    // one.
    resizeTimer_.start();
}

} // namespace gs::gui
