#pragma once
// The colour clipboard viewer: a group box with the ten slots as swatches in two rows of five
// and the current slot's name below them. A press makes a slot current, a double click edits its
// colour, a move of 8 pixels drags the current slot's colour, and a colour dropped on a swatch
// goes into that slot.
#include <QGroupBox>

#include <array>

class QLabel;

namespace gs::gui {

class TColorClipboard;
class TClipSwatch;

class TColorClipViewer : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int HorzGap = 2;
    static constexpr int SwatchHeight = 22;

    explicit TColorClipViewer(QWidget* parent = nullptr);

    // The clipboard shown (not owned), or none.
    void SetClipboard(TColorClipboard* clipboard);
    TColorClipboard* Clipboard() const { return clipboard_; }

    int SwatchLeft() const { return swatchLeft_; }
    void SetSwatchLeft(int value);
    int SwatchTop() const { return swatchTop_; }
    void SetSwatchTop(int value);
    int VertGap() const { return vertGap_; }
    void SetVertGap(int value);
    int SwatchWidth() const { return swatchWidth_; }
    void SetSwatchWidth(int value); // 0 or less is ignored

    // Repaints the swatches and shows the current slot's name.
    void Refresh();

    TClipSwatch* Swatch(int index) const { return swatches_[size_t(index)]; }
    QLabel* NameLabel() const { return label_; }

private:
    friend class TClipSwatch;
    void Relayout();

    TColorClipboard* clipboard_ = nullptr;
    int swatchLeft_ = 4;
    int swatchTop_ = 11;
    int vertGap_ = 2;
    int swatchWidth_ = 22;
    std::array<TClipSwatch*, 10> swatches_{};
    QLabel* label_ = nullptr;
};

// One slot of the viewer.
class TClipSwatch : public QWidget {
    Q_OBJECT
public:
    TClipSwatch(TColorClipViewer* viewer, int index);
    int Index() const { return index_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void MakeCurrent();

    TColorClipViewer* viewer_;
    int index_;
    QPoint pressPoint_;
    bool leftDown_ = false;
};

} // namespace gs::gui
