/*
 * Draws a font's character cells on one scrolled canvas and turns mouse, key and drop events into
 * a current character, a selection and signals. The canvas receives the mouse events, finds the
 * code through ContentCodeAt and hands over to the grid. Relayout sets columns_, on which the
 * conversions between codes and positions depend. State changes only request repaints through
 * InvalidateChar; PaintCanvas later draws the state as it then is. The font is borrowed, so it
 * must outlive its use here or be replaced through SetFont.
 */
#include "editor/CharGrid.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "fonts/MachineFont.h"
#include "pictures/Bitmaps.h"
#include "render/CharKeyNames.h"
#include "widgets/GridNavigation.h"
#include "widgets/Markers.h"
#include "widgets/PaintEdges.h"

namespace gs {

using gui::FocusRect;
using gui::FrameRect;
using gui::RaisedEdge;
using gui::SunkenEdge;

// ---------------------------------------------------------------------------------------------
// The canvas: one widget for all cells, scrolled by the grid. It only forwards its events.

class TCharGridCanvas : public QWidget {
public:
    explicit TCharGridCanvas(TCharGrid* grid) : QWidget(nullptr), grid_(grid)
    {
        // Qt does not clear the background of such a widget, so PaintCanvas has to fill the whole
        // exposed area itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The focus belongs to the grid, whose keyPressEvent handles the keys.
        setFocusPolicy(Qt::NoFocus);
        setMouseTracking(false);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        grid_->PaintCanvas(painter, event->rect());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const int code = grid_->ContentCodeAt(event->position().toPoint());
        if (code >= 0)
            grid_->CellMousePress(code, event);
    }
    void mouseMoveEvent(QMouseEvent* event) override { grid_->CellMouseMove(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { grid_->CellMouseRelease(event); }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        const int code = grid_->ContentCodeAt(event->position().toPoint());
        if (code >= 0)
            grid_->CellDoubleClick(code, event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        const int code = grid_->ContentCodeAt(event->pos());
        if (code < 0) {
            // An ignored event goes on to the parent widgets, so a click beside the cells opens no
            // cell menu here.
            event->ignore();
            return;
        }
        event->accept();
        emit grid_->contextMenuRequested(code, event->globalPos());
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (!grid_->dragOver_) {
            event->ignore();
            return;
        }
        // The enter is judged by the same rules as a move, including the handler's choice of
        // action.
        dragMoveEvent(event);
        // Qt sends the later moves only to a widget that took the enter: a drag that starts in
        // this grid enters on its own cell, which refuses it, and must still reach the others.
        // Taken without an action; each move decides for its own cell.
        if (!event->isAccepted() && event->source() == this) {
            event->setDropAction(Qt::IgnoreAction);
            event->accept();
        }
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        const int code = grid_->ContentCodeAt(event->position().toPoint());
        if (code < 0 || !grid_->dragOver_) {
            event->ignore();
            return;
        }
        const Qt::DropAction action = grid_->dragOver_(event, code);
        if (action == Qt::IgnoreAction) {
            event->ignore();
            return;
        }
        // The handler moved the cursor and the selection to where the drop would go.
        grid_->setFocus(Qt::OtherFocusReason);
        event->setDropAction(action);
        event->accept();
    }
    void dropEvent(QDropEvent* event) override
    {
        const int code = grid_->ContentCodeAt(event->position().toPoint());
        if (code < 0 || !grid_->drop_) {
            event->ignore();
            return;
        }
        grid_->drop_(event, code);
        event->accept();
    }

private:
    TCharGrid* grid_;
};

// ---------------------------------------------------------------------------------------------

namespace {

constexpr int kPictureAreaWidth = 60;
constexpr int kPictureAreaHeight = 45;
constexpr int kPictureAreaLeft = (kCellWidth - kPictureAreaWidth) / 2;              // -2
constexpr int kPictureAreaTop = (kCellHeight - 9 - kPictureAreaHeight) / 2;         // 4
constexpr int kDragDistance = 12;
constexpr int kPageDistance = 3 * kCellHeight; // Page Up/Down jump three rows on the screen

bool ValidCode(int code) { return code >= 0 && code < kGridCodes; }

// The cell's rectangle shrunk by n pixels on each side: Inset(4) starts at (4, 4) and is 8 pixels
// narrower and lower than the cell.
QRect Inset(int n) { return QRect(n, n, kCellWidth - 2 * n, kCellHeight - 2 * n); }

QColor CursorFill(const QPalette& pal)
{
    const QColor face = pal.color(QPalette::Button);
    const QColor shadow = pal.color(QPalette::Dark);
    // Mixes 70 percent of the face with 30 percent of the shadow in each channel: 200 and 100 give
    // (14000 + 3000) / 100 = 170.
    return QColor((face.red() * 70 + shadow.red() * 30) / 100, (face.green() * 70 + shadow.green() * 30) / 100,
                  (face.blue() * 70 + shadow.blue() * 30) / 100);
}

} // namespace

// ---------------------------------------------------------------------------------------------

TCharGrid::TCharGrid(QWidget* parent) : TLogoScrollBox(parent)
{
    // Code 0 starts out selected, so a new grid has a selection before the first click.
    selected_[0] = true;
    canvas_ = new TCharGridCanvas(this);
    setWidget(canvas_);
    // Relayout sizes the canvas itself; a resizable widget would be stretched by the scroll area
    // instead.
    setWidgetResizable(false);
    canvas_->setAutoFillBackground(false);
    setBackgroundRole(QPalette::Button);
    setFocusPolicy(Qt::StrongFocus);
    horizontalScrollBar()->setSingleStep(kCellWidth);
    verticalScrollBar()->setSingleStep(kCellHeight);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);

    SetKeyHandler(ksLeft, [this](TLogoScrollBox*) { Navigate(ksLeft); });
    SetKeyHandler(ksRight, [this](TLogoScrollBox*) { Navigate(ksRight); });
    SetKeyHandler(ksUp, [this](TLogoScrollBox*) { Navigate(ksUp); });
    SetKeyHandler(ksDown, [this](TLogoScrollBox*) { Navigate(ksDown); });
    SetKeyHandler(ksPageUp, [this](TLogoScrollBox*) { Navigate(ksPageUp); });
    SetKeyHandler(ksPageDown, [this](TLogoScrollBox*) { Navigate(ksPageDown); });
    // Needs the canvas created above, and sets columns_ before any cell position is worked out
    // from it.
    Relayout();
}

TCharGrid::~TCharGrid() = default;

// ---- what the grid shows ----

void TCharGrid::SetFont(TMachineFont* font)
{
    // No new layout is needed, since the number of cells is fixed. The palette is not applied here
    // either; that happens in RebuildGrid or ApplyPalette.
    font_ = font;
    canvas_->update();
}

void TCharGrid::SetThumbnailProvider(ThumbnailProvider provider)
{
    thumbnails_ = std::move(provider);
    canvas_->update();
}

void TCharGrid::SetSampleCharProvider(SampleCharProvider provider)
{
    sampleChar_ = std::move(provider);
    canvas_->update();
}

// Nothing is repainted: the provider is first asked at the next ApplyPalette.
void TCharGrid::SetPaletteProvider(PaletteProvider provider) { palettes_ = std::move(provider); }

void TCharGrid::SetLogoClipboardTest(LogoClipboardTest test) { logoClipboardHasPicture_ = std::move(test); }

void TCharGrid::SetDragHandlers(DragOverHandler over, DropHandler drop)
{
    dragOver_ = std::move(over);
    drop_ = std::move(drop);
    // Without a drag-over handler the canvas takes no drags, so a drop handler alone has no
    // effect.
    canvas_->setAcceptDrops(bool(dragOver_));
}

// ---- editor state ----

void TCharGrid::SetCurrentChar(int code)
{
    // Moves only the cursor; the selection stays as it is, unlike in GoToChar. Codes out of range
    // are ignored.
    if (!ValidCode(code) || code == currentChar_)
        return;
    InvalidateChar(currentChar_);
    currentChar_ = code;
    InvalidateChar(code);
    emit currentCharChanged(code);
}

bool TCharGrid::IsSelected(int code) const { return ValidCode(code) && selected_[size_t(code)]; }

void TCharGrid::SetSelected(int code, bool selected)
{
    if (!ValidCode(code) || selected_[size_t(code)] == selected)
        return;
    selected_[size_t(code)] = selected;
    InvalidateChar(code);
    emit selectionChanged();
}

void TCharGrid::SetSelection(const TCodeFlags& flags)
{
    bool changed = false;
    for (int code = 0; code < kGridCodes; ++code)
        if (selected_[size_t(code)] != flags[size_t(code)]) {
            selected_[size_t(code)] = flags[size_t(code)];
            InvalidateChar(code);
            changed = true;
        }
    // One signal for the whole change, sent after the last flag is set, so a listener never sees a
    // half-updated selection.
    if (changed)
        emit selectionChanged();
}

void TCharGrid::SelectAll()
{
    TCodeFlags all;
    all.fill(true);
    SetSelection(all);
}

bool TCharGrid::IsMarked(int code) const { return ValidCode(code) && marked_[size_t(code)]; }

void TCharGrid::SetMarked(int code, bool marked)
{
    if (!ValidCode(code) || marked_[size_t(code)] == marked)
        return;
    marked_[size_t(code)] = marked;
    InvalidateChar(code);
}

void TCharGrid::SetMarkers(const TCodeFlags& flags)
{
    // Unchanged cells are skipped by SetMarked. Markers, unlike the selection, send no signal.
    for (int code = 0; code < kGridCodes; ++code)
        SetMarked(code, flags[size_t(code)]);
}

void TCharGrid::SetColorIndex(int index)
{
    // Only stores the index; the font gets the new colours at the next ApplyPalette.
    colorIndex_ = std::clamp(index, 0, 7);
}

void TCharGrid::SetFileFormat(int format)
{
    if (format == fileFormat_)
        return;
    fileFormat_ = format;
    canvas_->update();
}

// ---- grid operations ----

void TCharGrid::ApplyPalette()
{
    if (!font_ || !palettes_)
        return;
    TSubPalette palette{};
    // The provider counts from 1, so the indexes 0 to 7 ask for palettes 1 to 8. If it returns
    // false, the font keeps its present palette.
    if (palettes_(colorIndex_ + 1, palette))
        font_->SetPalette(palette);
}

void TCharGrid::RebuildGrid()
{
    ApplyPalette();
    // Must come before the scrolling below, which finds the cell by the new column count.
    Relayout();
    canvas_->update();
    ScrollCharIntoView(currentChar_);
    emit statusUpdateRequested();
}

void TCharGrid::InvalidateChar(int code)
{
    // update() only queues the repaint, so a caller may invalidate a cell before it changes the
    // state; the drawing still shows the final state.
    if (ValidCode(code))
        canvas_->update(ContentCellRect(code));
}

void TCharGrid::RepaintAll()
{
    canvas_->update();
    emit statusUpdateRequested();
}

void TCharGrid::GoToChar(int code)
{
    if (!ValidCode(code))
        return;
    // The cell is already current and the only one selected: no scrolling and no signals.
    if (code == currentChar_ && selected_[size_t(code)] && SelectedCount() == 1)
        return;
    bool selectionChangedNow = false;
    for (int j = 0; j < kGridCodes; ++j) {
        const bool want = j == code;
        if (selected_[size_t(j)] != want) {
            selected_[size_t(j)] = want;
            InvalidateChar(j);
            selectionChangedNow = true;
        }
    }
    const int previous = currentChar_;
    currentChar_ = code;
    InvalidateChar(previous);
    InvalidateChar(code);
    ScrollCharIntoView(code);
    // The signals wait until both the selection and the current character are final, so a handler
    // can read either from the grid.
    if (selectionChangedNow)
        emit selectionChanged();
    if (previous != code)
        emit currentCharChanged(code);
    emit statusUpdateRequested();
}

int TCharGrid::SelectedCount() const { return int(std::count(selected_.begin(), selected_.end(), true)); }

int TCharGrid::MarkedCount() const { return int(std::count(marked_.begin(), marked_.end(), true)); }

bool TCharGrid::CharHasPicture(int code) const
{
    if (!font_ || font_->IsEmpty() || !ValidCode(code))
        return false;
    const TCharDirEntry e = font_->GetCharInfo(code);
    // The directory entry alone is not enough: the character must be defined, have its picture
    // data and have a size other than zero.
    return (e.Flags & cfDefined) && font_->HasPictureData(code) && e.Width != 0 && e.Height != 0;
}

int TCharGrid::RememberSample() const
{
    // -1 stands for no sample character; it matches no cell when painting.
    if (!font_ || !sampleChar_)
        return -1;
    return sampleChar_();
}

void TCharGrid::RestoreSample(int remembered)
{
    // Meant to be called after a change, with the value RememberSample gave before it. If the
    // sample moved, both cells are repainted; a -1 on either side is ignored by InvalidateChar.
    const int now = RememberSample();
    if (now == remembered)
        return;
    InvalidateChar(remembered);
    InvalidateChar(now);
}

// ---- geometry ----

int TCharGrid::ColumnsForWidth(int gridWidth)
{
    // Truncating division like the layout rule; widths below 2 still give the minimum.
    const int columns = (gridWidth - 2) / kCellWidth;
    // A view too narrow for the minimum still gets that many columns, and Relayout then makes the
    // canvas wider than the view.
    return std::max(columns, kMinGridColumns);
}

QRect TCharGrid::ContentCellRect(int code) const
{
    // Codes run row by row: with 10 columns, code 23 is in column 3 of row 2, both counted from 0.
    // The margin is added only at the left and top.
    return QRect((code % columns_) * kCellWidth + kGridMargin, (code / columns_) * kCellHeight + kGridMargin,
                 kCellWidth, kCellHeight);
}

int TCharGrid::ContentCodeAt(const QPoint& pos) const
{
    const int x = pos.x() - kGridMargin, y = pos.y() - kGridMargin;
    // Tested before dividing, because integer division rounds towards zero: -5 would otherwise
    // land in column 0.
    if (x < 0 || y < 0)
        return -1;
    const int column = x / kCellWidth, row = y / kCellHeight;
    // Without this test a point right of the last column would count as a cell of the next row:
    // with 10 columns, column 10 of row 0 would give code 10.
    if (column >= columns_)
        return -1;
    const int code = row * columns_ + column;
    return ValidCode(code) ? code : -1;
}

QRect TCharGrid::CellRect(int code) const
{
    if (!ValidCode(code))
        return {};
    // The canvas position turns negative as the grid scrolls, so adding it converts content
    // coordinates to viewport coordinates; CodeAt subtracts it for the way back.
    return ContentCellRect(code).translated(canvas_->pos());
}

int TCharGrid::CodeAt(const QPoint& viewportPos) const { return ContentCodeAt(viewportPos - canvas_->pos()); }

void TCharGrid::ScrollCharIntoView(int code)
{
    if (!ValidCode(code))
        return;
    const QRect r = ContentCellRect(code);
    // Half the cell's size plus the margin around its centre brings the whole cell into view, not
    // just its middle.
    ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + kGridMargin, r.height() / 2 + kGridMargin);
}

void TCharGrid::Relayout()
{
    // Resizing the canvas can show or hide a scroll bar, which resizes the viewport and brings us
    // back here; the nested call does the work with the final width.
    if (relayoutDepth_ > 4)
        return;
    // The depth limit stops an endless exchange in which a scroll bar appears and disappears with
    // each new width.
    ++relayoutDepth_;
    const QSize view = viewport()->size();
    columns_ = ColumnsForWidth(view.width());
    // Rounds up so that a partly filled last row counts: 21 codes in 10 columns would need (21 +
    // 9) / 10 = 3 rows.
    const int rows = (kGridCodes + columns_ - 1) / columns_;
    const int contentWidth = columns_ * kCellWidth + kGridMargin;
    const int contentHeight = rows * kCellHeight + kGridMargin;
    // The last column may lose its outer pixel rather than bring up a scroll bar for it.
    const int width = contentWidth > view.width() + 1 ? contentWidth : std::max(view.width(), 1);
    // At least as tall as the view, so the space below the last row is also painted by the canvas.
    const int height = std::max(contentHeight, view.height());
    // This resize may re-enter the method. Nothing after it uses the sizes computed above, so the
    // columns_ set by the inner call stands.
    if (canvas_->size() != QSize(width, height))
        canvas_->resize(width, height);
    canvas_->update();
    --relayoutDepth_;
}

bool TCharGrid::viewportEvent(QEvent* event)
{
    const bool result = TLogoScrollBox::viewportEvent(event);
    if (event->type() == QEvent::Resize) {
        // With a font loaded, the rebuild also scrolls the current cell back into view, since a
        // new column count can move it to another row.
        if (font_)
            RebuildGrid();
        else
            Relayout();
    }
    return result;
}

// ---- painting ----

bool TCharGrid::IsCurrentOrSelected(int code) const
{
    return code == currentChar_ || selected_[size_t(code)];
}

void TCharGrid::PaintCanvas(QPainter& painter, const QRect& area)
{
    const QColor face = palette().color(QPalette::Button);
    painter.fillRect(area, face);
    int sample = -1;
    // An exception must not escape from a paint event into Qt; on failure the cells are drawn
    // without a sample mark.
    try {
        sample = RememberSample();
    } catch (const std::exception& e) {
        qWarning("Finding the sample character failed: %s", e.what());
    }
    const bool focused = hasFocus();
    // On whole-number high-density screens the cell is drawn at the screen's resolution: text stays
    // sharp and pictures are repeated pixel for pixel. Fractional scales would smear the one-pixel
    // lines, so they get the plain cell.
    const qreal ratio = canvas_->devicePixelRatioF();
    // Only a whole ratio equals its rounded value: 2.0 gives a scale of 2, while 1.5 rounds to 2,
    // differs from it and so gives 1.
    const int scale = std::max(1, qRound(ratio)) == ratio ? std::max(1, qRound(ratio)) : 1;
    QImage cell(kCellWidth * scale, kCellHeight * scale, QImage::Format_RGB32);
    // With the ratio set, PaintCell goes on drawing in plain cell coordinates and needs to know
    // nothing of the scale.
    cell.setDevicePixelRatio(scale);
    for (int code = 0; code < kGridCodes; ++code) {
        const QRect r = ContentCellRect(code);
        if (!r.intersects(area))
            continue;
        // The same image serves all cells in turn, so PaintCell has to cover it completely before
        // drawing anything else.
        PaintCell(cell, code, focused, sample);
        painter.drawImage(r.topLeft(), cell);
    }
}

QImage TCharGrid::RenderCell(int code) const
{
    QImage cell(kCellWidth, kCellHeight, QImage::Format_RGB32);
    cell.fill(palette().color(QPalette::Button));
    // An invalid code gives a cell filled with the plain face colour. RememberSample is not
    // guarded here, so an exception from its provider reaches the caller.
    if (ValidCode(code))
        PaintCell(cell, code, hasFocus(), RememberSample());
    return cell;
}

void TCharGrid::PaintCell(QImage& image, int code, bool hasFocus, int sampleChar) const
{
    const QPalette& pal = palette();
    const QColor face = pal.color(QPalette::Button);
    const QColor text = pal.color(QPalette::WindowText);
    const bool current = code == currentChar_;
    const bool selected = selected_[size_t(code)];
    const bool highlighted = IsCurrentOrSelected(code);
    const QSize cellSize(kCellWidth, kCellHeight);

    QPainter p(&image);
    // Whatever was painted before a failure still reaches the screen; the failure is reported.
    try {
        // The order of the steps is the stacking order: background, picture, edge, frames, labels,
        // markers and finally the dot. Moving a step changes what covers what.
        p.fillRect(QRect(0, 0, kCellWidth, kCellHeight), face);
        if (current)
            p.fillRect(Inset(4), CursorFill(pal));

        bool thumbnailShown = false;
        if (font_ && thumbnails_) {
            const TLogo* thumb = thumbnails_(code);
            // A missing or empty thumbnail falls through to the "not available" picture below,
            // which appears only if the code also has a file name.
            if (thumb && !thumb->IsEmpty()) {
                const int w = thumb->GetWidth(), h = thumb->GetHeight();
                // Centres the picture in its area: a width of 40 leaves 20 of the 60 pixels, so it
                // starts 10 pixels in. A picture larger than the area gets a negative offset.
                const int x = kPictureAreaLeft + (kPictureAreaWidth - w) / 2;
                const int y = kPictureAreaTop + (kPictureAreaHeight - h) / 2;
                // Composed 1:1 in the core's bitmap form: chessboard aligned to the cell, picture
                // blended with the program's own arithmetic.
                Bitmap24 bitmap(w, h);
                DrawChessboard(&bitmap, bitmap.BoundsRect(), x, y);
                DrawLogoAt(&bitmap, thumb->Info(), thumb->Pixels(), 0, 0);
                // This image only wraps the bitmap's memory, so it must be drawn before the bitmap
                // goes out of scope.
                const QImage view(bitmap.Row(0), w, h, qsizetype(bitmap.Stride()), QImage::Format_BGR888);
                p.drawImage(x, y, view);
                thumbnailShown = true;
            }
        }
        const bool hasTarget = font_ && !font_->FileNames[size_t(code)].empty();
        if (!thumbnailShown && hasTarget) {
            const QImage& na = NotAvailableImage();
            // In a highlighted cell the frames drawn later at insets 4 to 6 would run across a
            // picture in the corner, so there it goes to the centre.
            if (highlighted)
                p.drawImage(kPictureAreaLeft + (kPictureAreaWidth - na.width()) / 2,
                            kPictureAreaTop + (kPictureAreaHeight - na.height()) / 2, na);
            else
                p.drawImage(kCellWidth - na.width() - 3, 3, na);
        }

        const bool hasData = font_ && font_->HasPictureData(code);
        if (hasData && code == sampleChar)
            FrameRect(p, Inset(2), QColor(0, 0, 255));
        else
            SunkenEdge(p, Inset(2), pal);

        // The frames of a highlighted cell go under the labels, which stay readable on top.
        if (highlighted) {
            QColor frame = face;
            // Green means current and selected, yellow means selected only. A cell that is current
            // but not selected, as after a Ctrl click that deselects it, keeps the face colour.
            if (current && selected)
                frame = QColor(0, 230, 100);
            else if (selected)
                frame = QColor(230, 230, 80);
            FrameRect(p, Inset(4), frame);
            FrameRect(p, Inset(5), frame);
            RaisedEdge(p, Inset(6), pal);
            if (current && hasFocus)
                FocusRect(p, Inset(9), text);
        }

        // Name label: right edge 5 pixels in, bottom 5 pixels up, in the shared label font.
        const QString name = CharLabelName(code);
        if (!name.isEmpty()) {
            p.setFont(SharedLabelFont());
            const QFontMetrics fm(SharedLabelFont());
            p.setPen(text);
            // drawText expects the baseline, so the descent is subtracted as well: with a descent
            // of 3 the baseline lies 8 pixels above the cell's bottom.
            p.drawText(kCellWidth - 5 - fm.horizontalAdvance(name), kCellHeight - 5 - fm.descent(), name);
        }

        // Code label: the window's font on an opaque window-coloured background.
        {
            const QString number = QString::number(code);
            const QFontMetrics fm(font());
            const QRect box(5, kCellHeight - 5 - fm.height(), fm.horizontalAdvance(number), fm.height());
            p.fillRect(box, pal.color(QPalette::Base));
            p.setFont(font());
            p.setPen(text);
            p.drawText(5, kCellHeight - 5 - fm.descent(), number);
        }

        // The no-mix marker depends on the file format, which is why SetFileFormat repaints the
        // whole canvas.
        if (fileFormat_ == ffInfinit && font_ && font_->GetMixDisabled(code))
            DrawLogoMarker(lmNoMix, p, cellSize, true, highlighted, 0, 0);
        if (marked_[size_t(code)])
            DrawLogoMarker(lmMedal, p, cellSize, true, highlighted, 0, 0);

        if (hasTarget) {
            // Smoothing is switched on only for the dot, the last thing drawn; the one-pixel lines
            // before it are painted without it.
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(250, 200, 32));
            p.drawEllipse(QRectF(2, 2, 6, 6));
        }
    } catch (const std::exception& e) {
        qWarning("Painting character cell %d failed: %s", code, e.what());
    }
}

// ---- mouse ----

void TCharGrid::CellMousePress(int code, QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Records where a possible drag begins. CellMouseMove measures from this point and does
    // nothing while the flag is off.
    if (button == Qt::LeftButton && !leftButtonDown_) {
        leftButtonDown_ = true;
        dragStart_ = event->position().toPoint();
    }
    setFocus(Qt::MouseFocusReason);
    InvalidateChar(currentChar_);
    InvalidateChar(code);
    // With Alt the selection and the current character stay as they are, but the drag start
    // recorded above remains valid.
    if (mods & Qt::AltModifier)
        return;

    // The states before the click are kept so that the end of the method can repaint and signal
    // only what really changed.
    const TCodeFlags before = selected_;
    const int previous = currentChar_;
    if (button == Qt::RightButton) {
        // A right click inside the selection keeps it, so the context menu can apply to all of it;
        // a click outside selects just that cell.
        if (!selected_[size_t(code)]) {
            selected_.fill(false);
            selected_[size_t(code)] = true;
        }
        currentChar_ = code;
    } else if (button == Qt::LeftButton) {
        const bool ctrl = mods & Qt::ControlModifier;
        if (mods & Qt::ShiftModifier) {
            // The range runs from the current cell, which then moves to the clicked one. From 5, a
            // Shift click on 9 selects 5 to 9; a further one on 7 leaves 7 to 9, as 9 was current
            // by then. With Ctrl, cells outside the range keep their state. Shift on the current
            // cell changes nothing.
            if (code != currentChar_) {
                const int lo = std::min(code, currentChar_), hi = std::max(code, currentChar_);
                for (int j = 0; j < kGridCodes; ++j) {
                    if (j >= lo && j <= hi)
                        selected_[size_t(j)] = true;
                    else if (!ctrl)
                        selected_[size_t(j)] = false;
                }
                currentChar_ = code;
            }
        } else {
            if (ctrl) {
                // This can deselect the last selected cell; the clicked cell still becomes
                // current.
                selected_[size_t(code)] = !selected_[size_t(code)];
            } else {
                selected_.fill(false);
                selected_[size_t(code)] = true;
            }
            currentChar_ = code;
        }
    } else {
        return; // middle and other buttons only take the focus
    }

    for (int j = 0; j < kGridCodes; ++j)
        if (before[size_t(j)] != selected_[size_t(j)])
            InvalidateChar(j);
    InvalidateChar(previous);
    InvalidateChar(currentChar_);
    // Both signals come after all the state is set, and only for a real change; the status update
    // is requested either way.
    if (before != selected_)
        emit selectionChanged();
    if (previous != currentChar_)
        emit currentCharChanged(currentChar_);
    emit statusUpdateRequested();
}

void TCharGrid::CellMouseMove(QMouseEvent* event)
{
    // What gets dragged is the current character, normally the one just pressed, not the cell
    // under the moving pointer.
    if (!(event->buttons() & Qt::LeftButton) || !leftButtonDown_ || !ValidCode(currentChar_))
        return;
    if (event->modifiers() & Qt::ControlModifier)
        return;
    if (!font_ || !(font_->GetCharInfo(currentChar_).Flags & cfDefined) || !font_->HasPictureData(currentChar_))
        return;
    const QPoint d = event->position().toPoint() - dragStart_;
    // Either direction alone is enough: a move of (12, 0) starts the drag, while (11, 11) does
    // not.
    if (std::abs(d.x()) < kDragDistance && std::abs(d.y()) < kDragDistance)
        return;
    // The drag takes over the button; it must start only once per press.
    leftButtonDown_ = false;
    emit dragStartRequested(currentChar_);
}

void TCharGrid::CellMouseRelease(QMouseEvent*)
{
    // The release of any button, not just the left one, calls off a drag that has not started.
    leftButtonDown_ = false;
}

void TCharGrid::CellDoubleClick(int code, QMouseEvent* event)
{
    // The first press made the cell current; a press before the double click is not delivered
    // everywhere, so catch up when the cell is not current yet.
    if (code != currentChar_)
        CellMousePress(code, event);
    if (event->button() == Qt::LeftButton)
        emit charActivated(currentChar_);
}

void TCharGrid::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() != QContextMenuEvent::Mouse && ValidCode(currentChar_)) {
        // Scrolling has to come first, because CellRect depends on the canvas position. A menu
        // opened from the keyboard then appears at the centre of the visible current cell.
        ScrollCharIntoView(currentChar_);
        const QRect r = CellRect(currentChar_);
        event->accept();
        emit contextMenuRequested(currentChar_, viewport()->mapToGlobal(r.center()));
        return;
    }
    TLogoScrollBox::contextMenuEvent(event);
}

// ---- keys ----

int TCharGrid::NavigationTarget(int slot) const
{
    gui::TGridMove move;
    switch (slot) {
    case ksLeft: move = gui::TGridMove::Left; break;
    case ksRight: move = gui::TGridMove::Right; break;
    case ksUp: move = gui::TGridMove::Up; break;
    case ksDown: move = gui::TGridMove::Down; break;
    case ksPageUp: move = gui::TGridMove::PageUp; break;
    case ksPageDown: move = gui::TGridMove::PageDown; break;
    default: return -1;
    }
    // The search works on the cell rectangles, so moves follow the present number of columns.
    return gui::GridNavigationTarget(kGridCodes, [this](int code) { return ContentCellRect(code); }, currentChar_,
                                     move, kPageDistance);
}

void TCharGrid::Navigate(int slot)
{
    const int target = NavigationTarget(slot);
    // A negative target means there is nowhere to go. Otherwise GoToChar also reduces the
    // selection to the target cell.
    if (target >= 0)
        GoToChar(target);
}

bool TCharGrid::HandleEditorKey(QKeyEvent* event)
{
    // Other modifiers, such as the keypad flag, are masked out; they would otherwise make the
    // comparison with NoModifier fail.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    const bool ctrl = mods == Qt::ControlModifier;
    const bool plain = mods == Qt::NoModifier;
    EditorKey key;
    switch (event->key()) {
    case Qt::Key_A: if (!ctrl) return false; key = EditorKey::SelectAll; break;
    case Qt::Key_Delete: if (!ctrl) return false; key = EditorKey::DeleteSelected; break;
    case Qt::Key_M: if (!ctrl) return false; key = EditorKey::ToggleMixMode; break;
    case Qt::Key_Space: if (!plain) return false; key = EditorKey::ToggleMarkers; break;
    case Qt::Key_Insert: if (!plain) return false; key = EditorKey::AddPicture; break;
    case Qt::Key_C:
        // Returning false leaves the key unhandled, so without a picture to copy it passes on to
        // the window.
        if (!ctrl || !CharHasPicture(currentChar_)) return false;
        key = EditorKey::CopyToLogoClipboard;
        break;
    case Qt::Key_V:
        // If no clipboard test has been set, the clipboard counts as empty.
        if (!ctrl || !logoClipboardHasPicture_ || !logoClipboardHasPicture_()) return false;
        key = EditorKey::PasteFromLogoClipboard;
        break;
    case Qt::Key_S:
        if (!ctrl || !CharHasPicture(currentChar_)) return false;
        key = EditorKey::SavePicture;
        break;
    default: return false;
    }
    // The grid only announces the key; even SelectAll is left to whoever receives the signal.
    emit editorKeyPressed(key);
    return true;
}

void TCharGrid::keyPressEvent(QKeyEvent* event)
{
    // The navigation keys registered in the constructor come first; the editor keys are tried only
    // if no slot took the event.
    if (DispatchKeySlot(event) || HandleEditorKey(event)) {
        event->accept();
        return;
    }
    // Anything else goes on to the window; the grid does not scroll on keys of its own.
    event->ignore();
}

void TCharGrid::focusInEvent(QFocusEvent* event)
{
    TLogoScrollBox::focusInEvent(event);
    // Only the current cell draws a focus rectangle, so it is the only one to repaint when the
    // focus comes or goes.
    InvalidateChar(currentChar_);
}

void TCharGrid::focusOutEvent(QFocusEvent* event)
{
    TLogoScrollBox::focusOutEvent(event);
    InvalidateChar(currentChar_);
}

} // namespace gs
