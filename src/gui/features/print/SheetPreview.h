#pragma once
// The print dialog's preview: the page picture, framed, in a scroll box that centres it when it
// is smaller than the view. The view is light grey while there is no page.
#include <QImage>
#include <QPointF>
#include <QScrollArea>
#include <QTimer>

namespace gs::gui {

class TSheetPageView;

class TSheetPreview : public QScrollArea {
    Q_OBJECT
public:
    explicit TSheetPreview(QWidget* parent = nullptr);

    void SetPage(const QImage& page);
    const QImage& Page() const;

    // The room for a page inside the frame: the view less the frame, and less the scroll bars
    // that a page of the given size will need.
    QSize PageRoom(const QSize& page = QSize()) const;

    // Scroll positions as fractions of their ranges, kept across a new page.
    QPointF ScrollFraction() const;
    void SetScrollFraction(const QPointF& fraction);

    static constexpr int kFrame = 2; // the raised-and-sunken edge around the page

signals:
    // A resize has ended (no further resize for a moment).
    void resizeFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TSheetPageView* view_;
    QTimer resizeTimer_;
};

} // namespace gs::gui
