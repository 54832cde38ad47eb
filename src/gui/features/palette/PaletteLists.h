#pragma once
// The owner-drawn controls of the palette designer: the palette list (eight rows of 43 pixels,
// each with its body, edge and background swatches and a strip of its 29 colours), the
// subpalette list (29 items of 12 pixels: a name and a colour), the letter preview and the drag
// swatch. Every row, item and box is drawn off-screen and copied in one step.
//
// The lists start colour drags and take colour drops; what a drag carries and what a drop
// changes is the window's business, told through signals.
#include "features/palette/PaletteEntries.h"

#include <QListWidget>
#include <QPoint>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace gs {
class TMaxPalette;
}

namespace gs::gui {

constexpr int kPaletteRowHeight = 43;
constexpr int kSubItemHeight = 12;
constexpr int kSubColorWidth = 42; // the colour column at the right of the subpalette list
constexpr int kDragDistance = 8;

// Whether the mouse went far enough from the press to start a drag: 8 pixels either way.
bool MovedForDrag(const QPoint& press, const QPoint& pos);

// The swatch of the palette list under a point (viewport coordinates); row receives the row.
TSwatch PaletteSwatchAt(const QPoint& point, int* row = nullptr);
// The 34 x 25 rectangle of a swatch within its row.
QRect SwatchRectInRow(TSwatch swatch);

// What both lists share: owner-drawn rows of one height, no scrolling, drops taken by hand, and
// the left-button press from which a colour drag may start.
class TColorListBox : public QListWidget {
    Q_OBJECT
public:
    TColorListBox(const TMaxPalette* palette, int rowHeight, QWidget* parent);

protected:
    // Draws one row into its off-screen picture.
    virtual void DrawEntry(QPainter& painter, const QRect& rect, int index, bool selected, bool focused) const = 0;
    // Whether the move from press to pos starts a drag; StartDrag then runs, the press ended.
    virtual bool DragStarts(const QPoint& press, const QPoint& pos) const = 0;
    virtual void StartDrag(const QPoint& press) = 0;
    // A double click at pos, run after the click has had its course (a dialog may open).
    virtual void DoubleClicked(const QPoint& pos) = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    const TMaxPalette* palette_;

private:
    QPoint pressPoint_;
    bool leftDown_ = false;
};

class TPaletteListBox : public TColorListBox {
    Q_OBJECT
public:
    explicit TPaletteListBox(const TMaxPalette* palette, QWidget* parent = nullptr);
    // Whether a press on a swatch may start a drag (the window's check box).
    void SetDragTest(std::function<bool()> test) { canDrag_ = std::move(test); }
    // The row picture as the list draws it.
    void DrawRow(QPainter& painter, const QRect& rect, int row, bool selected) const;

signals:
    void dragRequested(int row, gs::gui::TSwatch swatch);
    void swatchDoubleClicked(gs::gui::TSwatch swatch);
    void colorDropped(int row, gs::gui::TSwatch swatch, uint32_t color);

protected:
    void DrawEntry(QPainter& painter, const QRect& rect, int index, bool selected, bool focused) const override;
    bool DragStarts(const QPoint& press, const QPoint& pos) const override;
    void StartDrag(const QPoint& press) override;
    void DoubleClicked(const QPoint& pos) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FollowDrag(QDragMoveEvent* event);

    std::function<bool()> canDrag_;
};

class TSubpaletteListBox : public TColorListBox {
    Q_OBJECT
public:
    // row: the palette list's selected row, whose sub-palette the items show.
    TSubpaletteListBox(const TMaxPalette* palette, std::function<int()> row, QWidget* parent = nullptr);
    // Whether a press at that point (viewport coordinates) may start a drag.
    void SetDragTest(std::function<bool(const QPoint& press)> test) { canDrag_ = std::move(test); }
    // The selected items in list order.
    std::vector<int> SelectedItems() const;
    void DrawItem(QPainter& painter, const QRect& rect, int item, bool selected, bool focused) const;

signals:
    void dragRequested(int item);
    void itemDoubleClicked();
    void colorDropped(int item, uint32_t color);

protected:
    void DrawEntry(QPainter& painter, const QRect& rect, int index, bool selected, bool focused) const override;
    bool DragStarts(const QPoint& press, const QPoint& pos) const override;
    void StartDrag(const QPoint& press) override;
    void DoubleClicked(const QPoint& pos) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::function<int()> row_;
    std::function<bool(const QPoint&)> canDrag_;
};

// The letter "A" in the body colour over its edge shadow, on the background colour.
class TLetterPreview : public QWidget {
    Q_OBJECT
public:
    TLetterPreview(const TMaxPalette* palette, std::function<int()> row, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TMaxPalette* palette_;
    std::function<int()> row_;
};

// The colour being dragged, or the button face while no colour drag is going on.
class TDragSwatch : public QWidget {
    Q_OBJECT
public:
    explicit TDragSwatch(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace gs::gui
