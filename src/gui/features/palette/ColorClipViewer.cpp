/*
 * Shows the colour clipboard's slots as a grid of swatches and turns mouse and drag events on them
 * into changes of that clipboard. The viewer owns the layout and the name label, while each swatch
 * knows its slot index and reaches the clipboard through the viewer at the time of each event. No
 * colours are stored here: painting reads the slots afresh, so a change to the clipboard must be
 * followed by Refresh to become visible. The clipboard may be absent, in which case swatches paint
 * plain and refuse drops.
 */
#include "features/palette/ColorClipViewer.h"

#include "features/palette/ColorClipboard.h"
#include "features/palette/ColorDrag.h"
#include "features/palette/PaletteColors.h"
#include "features/palette/PaletteLists.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace gs::gui {

TColorClipViewer::TColorClipViewer(QWidget* parent) : QGroupBox(parent)
{
    for (int i = 0; i < int(swatches_.size()); ++i)
        swatches_[size_t(i)] = new TClipSwatch(this, i);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("lbClipName"));
    label_->setAlignment(Qt::AlignCenter);
    Relayout();
}

void TColorClipViewer::SetClipboard(TColorClipboard* clipboard)
{
    clipboard_ = clipboard;
    Refresh();
}

void TColorClipViewer::SetSwatchLeft(int value)
{
    swatchLeft_ = value;
    Relayout();
}

void TColorClipViewer::SetSwatchTop(int value)
{
    swatchTop_ = value;
    Relayout();
}

void TColorClipViewer::SetVertGap(int value)
{
    vertGap_ = value;
    Relayout();
}

void TColorClipViewer::SetSwatchWidth(int value)
{
    if (value <= 0)
        return;
    swatchWidth_ = value;
    Relayout();
}

// Index modulo 5 is the column and index divided by 5 the row. With the default sizes swatch 7 is
// column 2, row 1, so x = 2 * 24 + 4 = 52 and y = 24 + 11 = 35. The label sits below both rows, at
// y = 11 + 2 * 24 = 59, 118 wide. Refresh must come last because the name is shortened to the
// label's new width.
void TColorClipViewer::Relayout()
{
    for (int i = 0; i < int(swatches_.size()); ++i)
        swatches_[size_t(i)]->setGeometry((i % 5) * (swatchWidth_ + HorzGap) + swatchLeft_,
                                          (i / 5) * (SwatchHeight + vertGap_) + swatchTop_, swatchWidth_,
                                          SwatchHeight);
    label_->setGeometry(swatchLeft_, swatchTop_ + 2 * (SwatchHeight + vertGap_), 5 * swatchWidth_ + 4 * HorzGap, 14);
    Refresh();
}

void TColorClipViewer::Refresh()
{
    for (TClipSwatch* s : swatches_)
        s->update();
    const QString name = clipboard_ ? clipboard_->GetCurrentSlot().Name : QString();
    // The label gets a shortened name when the full one doesn't fit; the tool tip keeps it whole.
    label_->setText(QFontMetrics(label_->font()).elidedText(name, Qt::ElideRight, label_->width()));
    label_->setToolTip(name);
}

// ---- one swatch ----

TClipSwatch::TClipSwatch(TColorClipViewer* viewer, int index) : QWidget(viewer), viewer_(viewer), index_(index)
{
    setObjectName(QStringLiteral("swatch%1").arg(index));
    // Tells Qt not to erase the background first. This holds because paintEvent fills the entire
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
}

void TClipSwatch::paintEvent(QPaintEvent*)
{
    QPixmap picture = OffscreenPixmap(this, size());
    {
        QPainter p(&picture);
        p.fillRect(rect(), palette().color(QPalette::Button));
        const TColorClipboard* clipboard = viewer_->Clipboard();
        if (clipboard) {
            // The current slot gets two nested one pixel frames. The colour is inset by 3 for
            // every slot, so it doesn't change size when the slot becomes current.
            if (clipboard->Current() == index_) {
                p.setPen(QColor(0, 230, 100));
                p.drawRect(rect().adjusted(0, 0, -1, -1));
                p.setPen(QColor(0, 100, 50));
                p.drawRect(rect().adjusted(1, 1, -2, -2));
            }
            DrawSwatch(p, rect().adjusted(3, 3, -3, -3), clipboard->GetSlot(index_).Color, false, palette());
        }
    }
    QPainter(this).drawPixmap(0, 0, picture);
}

// SetCurrent ignores the index that is already current, but the viewer is refreshed either way.
void TClipSwatch::MakeCurrent()
{
    if (TColorClipboard* clipboard = viewer_->Clipboard())
        clipboard->SetCurrent(index_);
    viewer_->Refresh();
}

void TClipSwatch::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressPoint_ = event->position().toPoint();
    leftDown_ = true;
    MakeCurrent();
}

void TClipSwatch::mouseMoveEvent(QMouseEvent* event)
{
    if (!leftDown_ || !(event->buttons() & Qt::LeftButton) || !MovedForDrag(pressPoint_, event->position().toPoint()))
        return;
    // Cleared before the drag starts, because the drag runs its own event loop and may swallow the
    // release. One press thus starts at most one drag.
    leftDown_ = false;
    if (TColorClipboard* clipboard = viewer_->Clipboard()) {
        // The press made this slot current. Its values are copied because the drag can enter other
        // swatches, which changes the current slot while the drag still runs.
        const TColorClipRec slot = clipboard->GetCurrentSlot();
        RunColorDrag(this, slot.Color, slot.Name);
    }
}

void TClipSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        leftDown_ = false;
}

void TClipSwatch::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    leftDown_ = false;
    MakeCurrent();
    // The dialog opens from the event loop, after the double click has been fully handled. Having
    // this swatch as context drops the call if the swatch is destroyed first, and the clipboard is
    // fetched again inside because it may have been replaced or removed meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this] {
            TColorClipboard* clipboard = viewer_->Clipboard();
            if (!clipboard)
                return;
            const TColorClipRec slot = clipboard->GetSlot(index_);
            uint32_t chosen = slot.Color;
            if (ChooseColor(window(), slot.Color, chosen)) {
                // The slot may have been renamed while the dialog was open: keep what it holds now.
                clipboard->SetSlot(index_, chosen, clipboard->GetSlot(index_).Name);
                viewer_->Refresh();
            }
        },
        Qt::QueuedConnection);
}

// Entering with a colour already makes this slot current, so the frame marks where a drop would
// land. Leaving without a drop doesn't restore the earlier slot.
void TClipSwatch::dragEnterEvent(QDragEnterEvent* event)
{
    const bool colour = ColorDragData(event->mimeData()) && viewer_->Clipboard();
    AnswerColorDrag(event, colour);
    if (colour)
        MakeCurrent();
}

void TClipSwatch::dragMoveEvent(QDragMoveEvent* event)
{
    AnswerColorDrag(event, ColorDragData(event->mimeData()) && viewer_->Clipboard());
}

void TClipSwatch::dropEvent(QDropEvent* event)
{
    // Null for data that isn't this program's own colour type, so plain text or another
    // application's colour is refused.
    const TColorMimeData* data = ColorDragData(event->mimeData());
    TColorClipboard* clipboard = viewer_->Clipboard();
    if (!data || !clipboard) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    clipboard->SetSlot(index_, data->Color(), data->Name());
    viewer_->Refresh();
}

} // namespace gs::gui
