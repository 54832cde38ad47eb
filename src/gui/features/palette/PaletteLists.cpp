/*
 * Paints the designer's lists and boxes from a palette set they only read and do not own, so it
 * must outlive them. TColorListBox follows the left button and asks the derived list whether a
 * move starts a drag; the derived list then reports drags, drops and double clicks through
 * signals. A drop therefore shows only after the receiver has changed the set and had the widgets
 * repainted. The subpalette list and the preview ask for the current row through a function each
 * time they paint.
 */
#include "features/palette/PaletteLists.h"

#include "features/palette/ColorDrag.h"
#include "features/palette/PaletteColors.h"
#include "pictures/Palette.h"

#include <QAbstractItemDelegate>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

namespace gs::gui {

namespace {

constexpr int kSwatchWidth = 34;
constexpr int kSwatchHeight = 25;
constexpr int kSubNameWidth = 52;

// Draws one item of a list off-screen through a function, then copies it in one step.
class TOwnerDrawDelegate : public QAbstractItemDelegate {
public:
    using Paint = std::function<void(QPainter&, const QRect&, int item, bool selected, bool focused)>;
    // The view is also the parent, which deletes the delegate, since setItemDelegate does not take
    // ownership.
    TOwnerDrawDelegate(QWidget* view, int height, Paint paint)
        : QAbstractItemDelegate(view), view_(view), height_(height), paint_(std::move(paint))
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QPixmap picture = OffscreenPixmap(view_, option.rect.size());
        {
            // The block ends this painter before the picture is copied to the view. A painter on a
            // pixmap does not know the item's font, so it is set by hand, and the rectangle starts
            // at (0, 0) because the picture holds just this item.
            QPainter p(&picture);
            p.setFont(option.font);
            paint_(p, QRect(QPoint(0, 0), option.rect.size()), index.row(), option.state & QStyle::State_Selected,
                   option.state & QStyle::State_HasFocus);
        }
        painter->drawPixmap(option.rect.topLeft(), picture);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), height_);
    }

private:
    QWidget* view_;
    int height_;
    Paint paint_;
};

void ListColors(const QPalette& pal, bool selected, QColor& back, QColor& text)
{
    back = pal.color(selected ? QPalette::Highlight : QPalette::Base);
    text = pal.color(selected ? QPalette::HighlightedText : QPalette::Text);
}

} // namespace

// One axis is enough: from (10, 10) a move to (18, 10) counts, while (17, 17), seven pixels each
// way, does not.
bool MovedForDrag(const QPoint& press, const QPoint& pos)
{
    return std::abs(pos.x() - press.x()) >= kDragDistance || std::abs(pos.y() - press.y()) >= kDragDistance;
}

// The top margin is (43 - 25) / 2 = 9. The columns lie 42 pixels apart, which leaves 8 free pixels
// between swatches. Painting and hit testing both use these rectangles, so they stay in step.
QRect SwatchRectInRow(TSwatch swatch)
{
    const int top = (kPaletteRowHeight - kSwatchHeight) / 2;
    switch (swatch) {
    case TSwatch::Body: return QRect(72, top, kSwatchWidth, kSwatchHeight);
    case TSwatch::Edge: return QRect(114, top, kSwatchWidth, kSwatchHeight);
    case TSwatch::Bkgnd: return QRect(156, top, kSwatchWidth, kSwatchHeight);
    case TSwatch::None: break;
    }
    return QRect();
}

// Point (80, 60) lies in row 60 / 43 = 1 at local y 17, inside the body swatch. row is written
// only on a hit. The row comes from y alone, so the result holds only while the list is not
// scrolled.
TSwatch PaletteSwatchAt(const QPoint& point, int* row)
{
    if (point.y() < 0 || point.x() < 0)
        return TSwatch::None;
    const int r = point.y() / kPaletteRowHeight;
    if (r >= kPaletteRows)
        return TSwatch::None;
    const QPoint local(point.x(), point.y() % kPaletteRowHeight);
    for (TSwatch s : {TSwatch::Body, TSwatch::Edge, TSwatch::Bkgnd})
        if (SwatchRectInRow(s).contains(local)) {
            if (row)
                *row = r;
            return s;
        }
    return TSwatch::None;
}

// ---- what both lists share ----

TColorListBox::TColorListBox(const TMaxPalette* palette, int rowHeight, QWidget* parent)
    : QListWidget(parent), palette_(palette)
{
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own item drags stay off, because mouseMoveEvent starts the colour drags itself.
    setDragEnabled(false);
    setAutoScroll(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // DrawEntry is pure virtual in this class. The function calls it only when an item is painted,
    // and by then the derived list has been built.
    setItemDelegate(new TOwnerDrawDelegate(this, rowHeight,
                                           [this](QPainter& p, const QRect& r, int index, bool selected, bool focused) {
                                               DrawEntry(p, r, index, selected, focused);
                                           }));
}

// The view still gets the press, so the item under it is selected as usual before any drag begins.
void TColorListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressPoint_ = event->position().toPoint();
        leftDown_ = true;
    }
    QListWidget::mousePressEvent(event);
}

void TColorListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (leftDown_ && (event->buttons() & Qt::LeftButton) && DragStarts(pressPoint_, event->position().toPoint())) {
        // Cleared before StartDrag, so one press starts at most one drag even if moves arrive
        // while the signal's receiver is still running, or if the release never reaches this list.
        leftDown_ = false;
        // Ends whatever selecting by mouse the view had begun. For the same reason the move is not
        // passed on, as it could extend the selection.
        setState(NoState);
        StartDrag(pressPoint_);
        return;
    }
    QListWidget::mouseMoveEvent(event);
}

void TColorListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        leftDown_ = false;
    QListWidget::mouseReleaseEvent(event);
}

void TColorListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The position is copied because the event is gone by the time the queued call runs. With this
    // list as its context, the call is dropped if the list is destroyed first.
    const QPoint pos = event->position().toPoint();
    QListWidget::mouseDoubleClickEvent(event);
    leftDown_ = false; // the view may have replayed the click as a press
    QMetaObject::invokeMethod(this, [this, pos] { DoubleClicked(pos); }, Qt::QueuedConnection);
}

// ---- palette list ----

TPaletteListBox::TPaletteListBox(const TMaxPalette* palette, QWidget* parent)
    : TColorListBox(palette, kPaletteRowHeight, parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    for (const char* text : {"1 - Red", "2 - Magenta", "3 - Blue", "4 - Cyan", "5 - Yellow", "6 - Green", "7 - White",
                             "8 - Black"})
        addItem(QString::fromLatin1(text));
}

void TPaletteListBox::DrawEntry(QPainter& p, const QRect& rect, int index, bool selected, bool) const
{
    DrawRow(p, rect, index, selected);
}

// A row outside the eight gets its caption at most, since no sub-palette belongs to it.
void TPaletteListBox::DrawRow(QPainter& p, const QRect& rect, int row, bool selected) const
{
    QColor back, text;
    ListColors(palette(), selected, back, text);
    p.fillRect(rect, back);
    p.setPen(text);
    const QFontMetrics fm(p.font());
    // drawText takes the baseline, so the ascent is added to the top of the centred line.
    const int y = rect.top() + (kPaletteRowHeight - fm.height()) / 2;
    if (const QListWidgetItem* it = item(row))
        p.drawText(QPoint(rect.left() + 6, y + fm.ascent()), it->text());
    if (row < 0 || row >= kPaletteRows)
        return;
    // The selected row shows its swatches raised, the others sunken.
    for (TSwatch s : {TSwatch::Body, TSwatch::Edge, TSwatch::Bkgnd})
        DrawSwatch(p, SwatchRectInRow(s).translated(rect.topLeft()), SwatchColor(*palette_, row, s), selected,
                   palette());
    // The strip takes 29 x 2 = 58 pixels from x 6, so it ends before the body swatch at 72. In a
    // 43-pixel row it covers y 33 to 36.
    for (int k = 0; k < kSubItems; ++k)
        p.fillRect(rect.left() + 6 + 2 * k, rect.top() + rect.height() - 10, 2, 4,
                   ToQColor(SubItemColor(*palette_, row, k)));
}

// The press must lie on a swatch, wherever the mouse is by now. Without a drag test no drag
// starts.
bool TPaletteListBox::DragStarts(const QPoint& press, const QPoint& pos) const
{
    return MovedForDrag(press, pos) && PaletteSwatchAt(press) != TSwatch::None && canDrag_ && canDrag_();
}

// DragStarts has already found a swatch at this press, so row is set.
void TPaletteListBox::StartDrag(const QPoint& press)
{
    int row = -1;
    const TSwatch swatch = PaletteSwatchAt(press, &row);
    emit dragRequested(row, swatch);
}

void TPaletteListBox::DoubleClicked(const QPoint& pos)
{
    const TSwatch swatch = PaletteSwatchAt(pos);
    if (swatch != TSwatch::None)
        emit swatchDoubleClicked(swatch);
}

// The selection follows the drag, so the user sees the row that a drop would change. Between the
// swatches the row still changes, but the drop is refused.
void TPaletteListBox::FollowDrag(QDragMoveEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Negative y needs its own case, because -5 / 43 is 0 in C++ and would select the first row.
    const int row = pos.y() >= 0 ? pos.y() / kPaletteRowHeight : -1;
    if (row >= 0 && row < kPaletteRows && row != currentRow())
        setCurrentRow(row);
    AnswerColorDrag(event, PaletteSwatchAt(pos) != TSwatch::None);
}

void TPaletteListBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (!ColorDragData(event->mimeData())) {
        event->ignore();
        return;
    }
    // Taken here so that the moves follow; each move then says whether its point takes the drop.
    AnswerColorDrag(event, true);
    FollowDrag(event);
    event->accept();
}

void TPaletteListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (!ColorDragData(event->mimeData())) {
        event->ignore();
        return;
    }
    FollowDrag(event);
}

// The swatch is looked up again at the drop point rather than remembered from the last move. A hit
// also sets row, so the signal carries a valid one.
void TPaletteListBox::dropEvent(QDropEvent* event)
{
    const TColorMimeData* data = ColorDragData(event->mimeData());
    int row = -1;
    const TSwatch swatch = PaletteSwatchAt(event->position().toPoint(), &row);
    if (!data || swatch == TSwatch::None) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit colorDropped(row, swatch, data->Color());
}

// ---- subpalette list ----

TSubpaletteListBox::TSubpaletteListBox(const TMaxPalette* palette, std::function<int()> row, QWidget* parent)
    : TColorListBox(palette, kSubItemHeight, parent), row_(std::move(row))
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    addItem(QStringLiteral("Bkgnd"));
    // Captions run three ahead of the item index, colour numbers only one: item 1 reads "4" but
    // shows colour 2, and item 28 reads "31" but shows colour 29.
    for (int i = 4; i <= 31; ++i)
        addItem(QString::number(i));
}

void TSubpaletteListBox::DrawEntry(QPainter& p, const QRect& rect, int index, bool selected, bool focused) const
{
    DrawItem(p, rect, index, selected, focused);
}

// Walking the list gives ascending items, whatever order they were clicked in.
std::vector<int> TSubpaletteListBox::SelectedItems() const
{
    std::vector<int> items;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            items.push_back(i);
    return items;
}

void TSubpaletteListBox::DrawItem(QPainter& p, const QRect& rect, int item, bool selected, bool focused) const
{
    QColor back, text;
    ListColors(palette(), selected, back, text);
    p.fillRect(rect, back);
    p.setPen(text);
    const QFontMetrics fm(p.font());
    // The parameter hides the member function item(), hence this->.
    const QString caption = this->item(item) ? this->item(item)->text() : QString();
    const int x = (kSubNameWidth - fm.horizontalAdvance(caption)) / 2;
    const int y = (rect.height() - fm.height()) / 2;
    p.drawText(QPoint(rect.left() + x, rect.top() + y + fm.ascent()), caption);
    const int row = row_ ? row_() : 0;
    if (item < 0 || item >= kSubItems || row < 0 || row >= kPaletteRows)
        return;
    // QRect::right() is left + width - 1, so 1 is added to reach the true edge: an item 94 pixels
    // wide has its colour at x 52 to 93.
    const QRect color(rect.right() + 1 - kSubColorWidth, rect.top(), kSubColorWidth, rect.height());
    p.fillRect(color, ToQColor(SubItemColor(*palette_, row, item)));
    // The edge takes two pixels left of the colour. On the other sides it sticks out by one pixel,
    // which the picture cuts off, leaving one visible there.
    if (selected)
        DrawSunkenEdge(p, color.adjusted(-2, -1, 1, 1), palette());
    if (focused) {
        // The item that a dropped colour goes to.
        p.setPen(QPen(text, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline covers one pixel more than the rectangle's size, hence the last
        // adjustment. The frame stops just left of the sunken edge.
        p.drawRect(QRect(rect.left(), rect.top(), rect.width() - kSubColorWidth - 2, rect.height()).adjusted(0, 0, -1, -1));
    }
}

bool TSubpaletteListBox::DragStarts(const QPoint& press, const QPoint& pos) const
{
    // Any vertical move counts: the list would take it for extending the selection.
    const bool far = std::abs(pos.x() - press.x()) >= kDragDistance || pos.y() != press.y();
    // The bound on the press keeps out the space below the last item: y 348 would be item 29,
    // which does not exist.
    return far && press.y() >= 0 && press.y() / kSubItemHeight < kSubItems && canDrag_ && canDrag_(press);
}

void TSubpaletteListBox::StartDrag(const QPoint& press) { emit dragRequested(press.y() / kSubItemHeight); }

void TSubpaletteListBox::DoubleClicked(const QPoint&) { emit itemDoubleClicked(); }

// Entering is accepted anywhere in the list; dragMoveEvent then finds the target item.
void TSubpaletteListBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (!ColorDragData(event->mimeData())) {
        event->ignore();
        return;
    }
    AnswerColorDrag(event, true);
}

void TSubpaletteListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (!ColorDragData(event->mimeData())) {
        event->ignore();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    // NoUpdate moves only the current item, so a selection of several items survives a drag
    // passing over it.
    if (index.isValid() && index != currentIndex())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // The dotted frame is drawn only for a focused item, so the list takes the focus to show the
    // target.
    setFocus();
    AnswerColorDrag(event, currentRow() >= 0 && currentRow() < kSubItems);
}

// The colour goes to the current item, the one framed during the moves, not to the item at the
// drop point. Past the last item, the one framed before thus still takes the drop.
void TSubpaletteListBox::dropEvent(QDropEvent* event)
{
    const TColorMimeData* data = ColorDragData(event->mimeData());
    const int item = currentRow();
    if (!data || item < 0 || item >= kSubItems) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit colorDropped(item, data->Color());
}

// ---- preview and drag swatch ----

TLetterPreview::TLetterPreview(const TMaxPalette* palette, std::function<int()> row, QWidget* parent)
    : QWidget(parent), palette_(palette), row_(std::move(row))
{
    // Qt does not clear the background of such a widget, so paintEvent must fill all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLetterPreview::paintEvent(QPaintEvent*)
{
    QPixmap picture = OffscreenPixmap(this, size());
    {
        QPainter p(&picture);
        const QPalette& pal = palette();
        p.fillRect(rect(), pal.color(QPalette::Base));
        // The preview falls back to the first row when none is selected, so it has colours to
        // show.
        int row = row_ ? row_() : 0;
        if (row < 0 || row >= kPaletteRows)
            row = 0;
        // The background colour leaves a margin of 36 pixels at the left and 16 at the top in the
        // base colour, so the letter's shadow can be judged against both.
        p.fillRect(QRect(36, 16, width() - 36, height() - 16), ToQColor(SubItemColor(*palette_, row, 0)));
        QFont font;
        font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
        font.setBold(true);
        font.setPixelSize(85); // 64 points on a 96-dpi screen
        p.setFont(font);
        const QFontMetrics fm(font);
        const QString letter = QStringLiteral("A");
        const int x0 = (width() - fm.horizontalAdvance(letter)) / 2 - 7;
        const int y0 = (height() - fm.height()) / 2 - 3 + fm.ascent();
        p.setPen(ToQColor(SwatchColor(*palette_, row, TSwatch::Edge)));
        // Each copy moves one pixel right and every second one also a pixel down, so the last lies
        // at (+17, +8). The body is drawn afterwards at the starting point and covers the shadow
        // there.
        for (int i = 0; i < 18; ++i)
            p.drawText(QPoint(x0 + i, y0 + i / 2), letter);
        p.setPen(ToQColor(SwatchColor(*palette_, row, TSwatch::Body)));
        p.drawText(QPoint(x0, y0), letter);
        DrawSunkenEdge(p, rect(), pal);
    }
    QPainter(this).drawPixmap(0, 0, picture);
}

TDragSwatch::TDragSwatch(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDragSwatch::paintEvent(QPaintEvent*)
{
    QPixmap picture = OffscreenPixmap(this, size());
    {
        QPainter p(&picture);
        const TColorDragObject* drag = CurrentColorDrag();
        // The drag object outlives its drag, so its presence alone would leave the old colour
        // showing; the activity test brings back the plain face.
        if (ColorDragActive() && drag)
            DrawSwatch(p, rect(), drag->Color, false, palette());
        else
            p.fillRect(rect(), palette().color(QPalette::Button));
    }
    QPainter(this).drawPixmap(0, 0, picture);
}

} // namespace gs::gui
