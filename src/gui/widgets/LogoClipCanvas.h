#pragma once
// The widget inside the logo clipboard viewer's scroll box that shows the tiles: it paints them
// and hands its mouse, drag and menu events to the viewer.
#include <QWidget>

namespace gs::gui {

class TfmLogoClipViewer;

class TLogoClipCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TLogoClipCanvas(TfmLogoClipViewer& viewer);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TfmLogoClipViewer& viewer_;
};

} // namespace gs::gui
