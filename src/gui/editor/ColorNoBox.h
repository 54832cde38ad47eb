#pragma once
// The colour number box of the editor's tool bar: items "1" to "8", each drawn with its palette's
// body, edge and sub colours.
#include <QComboBox>

namespace gs::gui {

class TColorNoBox : public QComboBox {
    Q_OBJECT
public:
    explicit TColorNoBox(QWidget* parent = nullptr);
    // Draws item index into painter's rect as the box and its list show it.
    void DrawItem(QPainter& painter, const QRect& rect, int index, bool selected, bool inList) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace gs::gui
