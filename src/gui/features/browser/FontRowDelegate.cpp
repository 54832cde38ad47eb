/*
 * Draws the cells of the font list straight from the view's row entries instead of asking the
 * model for display data. Painting fills the background, draws what the column calls for, then
 * closes the cell with grid lines. The view supplies both the entry and the current thumbnail
 * size, so row height and visible thumbnail band follow the same size index.
 */
#include "features/browser/FontRowDelegate.h"

#include "features/browser/TNListView.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>

namespace gs::gui {

TFontRowDelegate::TFontRowDelegate(TTNListView* view) : QStyledItemDelegate(view), view_(view) {}

// Smaller sizes crop the picture around its middle instead of scaling it. For a height of 108,
// size 0 gives rows 36 to 72, size 1 gives 18 to 90, and any other index the whole picture.
void TFontRowDelegate::ThumbnailBand(int sizeIndex, int thumbHeight, int& top, int& bottom)
{
    switch (sizeIndex) {
    case 0:
        top = thumbHeight / 3;
        bottom = 2 * thumbHeight / 3;
        break;
    case 1:
        top = thumbHeight / 6;
        bottom = 5 * thumbHeight / 6;
        break;
    default:
        top = 0;
        bottom = thumbHeight;
        break;
    }
}

QSize TFontRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return QSize(ColumnDefault(index.column()).width, TTNListView::RowHeightOf(view_->SizeIndex()));
}

void TFontRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TBrowseData* e = view_->Entry(index.row());
    // Leaving here is balanced because the painter's state has not been saved yet.
    if (!e)
        return;
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    painter->save();
    painter->fillRect(r, selected ? pal.highlight() : pal.base());
    painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
    painter->setFont(option.font);
    const QFontMetrics fm(option.font);
    const int x = r.left(), w = r.width();
    const int textTop = r.top() + (r.height() - fm.height()) / 2;
    switch (index.column()) {
    case fcName: {
        const QString name = fm.elidedText(QFileInfo(e->FileName).fileName(), Qt::ElideRight, w - 4);
        painter->drawText(QRect(x + 4, textTop, w - 4, fm.height()), Qt::AlignLeft | Qt::AlignTop, name);
        break;
    }
    case fcDescription: {
        const QString text = e->Info ? e->Info->Description() : QString();
        QRect box(x + 4, r.top() + 3, std::max(0, w - 8), std::max(0, r.height() - 9));
        const QRect need = fm.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        // Text shorter than the box is centred: in a 40-pixel row, 16 pixels of text start 12
        // below the top. Longer text stays 3 below the top and the clip cuts it at the cell's
        // edge.
        if (need.bottom() < box.bottom())
            box.moveTop(r.top() + (r.height() - need.height()) / 2);
        painter->setClipRect(r);
        painter->drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        break;
    }
    case fcThumbnail: {
        // Until a picture exists the cell shows only its background and grid lines.
        if (e->Thumbnail.isNull())
            break;
        int top = 0, bottom = 0;
        ThumbnailBand(view_->SizeIndex(), e->Thumbnail.height(), top, bottom);
        // A narrow column cuts the picture off on the right; it is never squeezed.
        const int bandWidth = std::min(e->Thumbnail.width(), w - 8);
        if (bandWidth <= 0)
            break;
        const QRect source(0, top, bandWidth, bottom - top);
        painter->drawImage(QPoint(x + 4, r.top() + (r.height() - source.height()) / 2), e->Thumbnail, source);
        break;
    }
    case fcSize: {
        QString text = e->SizeText;
        // Eliding on the left keeps the end of the size text visible.
        if (fm.horizontalAdvance(text) > w - 8)
            text = fm.elidedText(text, Qt::ElideLeft, w - 8);
        painter->drawText(QRect(x, textTop, std::max(0, w - 4), fm.height()), Qt::AlignRight | Qt::AlignTop, text);
        break;
    }
    case fcModified: {
        // A column fitted by FitColumnsToContents has 12 pixels beyond its text, so its dates are
        // not elided here.
        const QString text = fm.elidedText(e->DateText, Qt::ElideRight, w - 8);
        painter->drawText(QRect(x + 4, textTop, w - 4, fm.height()), Qt::AlignLeft | Qt::AlignTop, text);
        break;
    }
    default:
        break;
    }
    // Grid lines on the right and bottom edge of every cell.
    painter->setClipping(false);
    painter->setPen(pal.color(QPalette::Mid));
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
}

} // namespace gs::gui
