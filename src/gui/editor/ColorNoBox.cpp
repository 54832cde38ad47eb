/*
 * Draws a combo box whose closed face and list rows share one painting routine. The constructor
 * fills the items and installs a delegate that sends list rows to DrawItem; paintEvent lets the
 * style draw the control and then calls DrawItem for the current item. Indexes count from 0, while
 * the numbers shown and the palettes count from 1.
 */
#include "editor/ColorNoBox.h"

#include "widgets/EditorPalette.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace gs::gui {

namespace {

class TColorNoDelegate : public QStyledItemDelegate {
public:
    explicit TColorNoDelegate(TColorNoBox* box) : QStyledItemDelegate(box), box_(box) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        box_->DrawItem(*painter, option.rect, index.row(), option.state & QStyle::State_Selected, true);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(80, 15); }

private:
    TColorNoBox* box_;
};

} // namespace

TColorNoBox::TColorNoBox(QWidget* parent) : QComboBox(parent)
{
    for (int i = 1; i <= 8; ++i)
        addItem(QString::number(i));
    setItemDelegate(new TColorNoDelegate(this));
    setFixedWidth(80);
    // Adding the first item to an empty combo box makes it current, so the choice is cleared after
    // filling.
    setCurrentIndex(-1);
}

void TColorNoBox::DrawItem(QPainter& painter, const QRect& rect, int index, bool selected, bool inList) const
{
    // Painting goes to a separate image first, so the coordinates below count from the item's own
    // corner and anything beyond its size is cut off.
    QImage image(rect.size(), QImage::Format_RGB32);
    const QPalette& pal = palette();
    image.fill(selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    QPainter p(&image);
    QColor text = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
    if (!isEnabled())
        text = pal.color(QPalette::Disabled, QPalette::Text);
    p.setPen(text);
    p.drawText(QRect(inList ? 2 : 1, 0, 12, rect.height()), Qt::AlignLeft | Qt::AlignTop,
               QString::number(index + 1));
    if (index >= 0 && index < 8) {
        const TSubPalette sp = EditorSubPalette(index + 1);
        const QColor edge = PaletteEdgeColor(sp);
        // A QRect made from two points includes both corners: this block is 12 by 10 pixels, and
        // the body covers all but a strip at its right and bottom.
        p.fillRect(QRect(QPoint(17, 4), QPoint(28, 13)), edge);
        p.fillRect(QRect(QPoint(12, 1), QPoint(23, 10)), PaletteBodyColor(sp));
        p.setPen(edge);
        p.drawRect(QRect(QPoint(12, 1), QPoint(22, 9)));
        // Sub colours 1 to 29 take one column each, x 30 to 58, which fits the 60 pixels the
        // closed box allows.
        for (int c = 1; c <= 29; ++c)
            p.fillRect(QRect(29 + c, 4, 1, 7), PaletteSubColor(sp, c));
    }
    p.end();
    painter.drawImage(rect.topLeft(), image);
}

void TColorNoBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect edit = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    if (currentIndex() >= 0) {
        QRect r(edit.left(), edit.top() + (edit.height() - 15) / 2, std::min(edit.width(), 60), 15);
        DrawItem(painter, r, currentIndex(), false, false);
    }
}

} // namespace gs::gui
