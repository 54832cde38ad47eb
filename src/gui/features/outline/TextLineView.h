#pragma once
// A line of character pictures set side by side, each at its own width, zoomed by whole
// factors (pixels stay square) over a chosen background. A character without a picture shows
// as a thin empty box. The outline font dialog's preview and the text preview window use it.
#include <QColor>
#include <QImage>
#include <QWidget>

#include <vector>

namespace gs::gui {

enum TPreviewBackground : int { pbChessboard = 0, pbBlack = 1, pbWhite = 2, pbColor = 3 };

class TTextLineView : public QWidget {
    Q_OBJECT
public:
    explicit TTextLineView(QWidget* parent = nullptr);

    // One image a character; a null image is a character without a picture. lineHeight sizes
    // the empty boxes (and the view when every character is missing).
    void SetLine(std::vector<QImage> pictures, int lineHeight);
    void SetZoom(int zoom); // 1-8
    void SetBackground(TPreviewBackground background, QColor color = {});
    int Zoom() const { return zoom_; }
    const std::vector<QImage>& Pictures() const { return pictures_; }
    // The line at 1x, as drawn over the background (for tests and the screenshots).
    QImage RenderLine() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(40, 20); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize LineSize() const;             // 1x
    int EmptyBoxWidth() const;

    std::vector<QImage> pictures_;
    int lineHeight_ = 0;
    int zoom_ = 1;
    TPreviewBackground background_ = pbChessboard;
    QColor color_ = Qt::darkBlue;
};

} // namespace gs::gui
