#pragma once
// Paints the font list's cells: name, word-wrapped description, a band of the thumbnail, size
// and date, with grid lines; a selected row in the highlight colours.
#include <QStyledItemDelegate>

namespace gs::gui {

class TTNListView;

class TFontRowDelegate : public QStyledItemDelegate {
public:
    explicit TFontRowDelegate(TTNListView* view);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Rows [top, bottom) of a 108-pixel thumbnail that a row of this size shows.
    static void ThumbnailBand(int sizeIndex, int thumbHeight, int& top, int& bottom);

private:
    TTNListView* view_;
};

} // namespace gs::gui
