/*
 * Converts between packed colours and Qt's, and gives the designer's widgets their colour dialog,
 * edges and off-screen pictures. Red sits in the lowest byte, so 0x0000FF is pure red.
 */
#include "features/palette/PaletteColors.h"

#include <QColorDialog>
#include <QPainter>
#include <QPalette>
#include <QWidget>
#include <qdrawutil.h>

namespace gs::gui {

QColor ToQColor(uint32_t color) { return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)); }

uint32_t FromQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return uint32_t(rgb.red()) | uint32_t(rgb.green()) << 8 | uint32_t(rgb.blue()) << 16;
}

bool ChooseColor(QWidget* parent, uint32_t preset, uint32_t& chosen)
{
    QColorDialog dialog(ToQColor(preset), parent);
    dialog.setObjectName(QStringLiteral("cd"));
    // The same dialog everywhere, with the custom colours and the colour field always open.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // chosen is written only here, so a cancelled dialog leaves the caller's value alone.
    chosen = FromQColor(dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor());
    return true;
}

void DrawSwatch(QPainter& painter, const QRect& r, uint32_t color, bool raised, const QPalette& palette)
{
    const QBrush fill(ToQColor(color));
    qDrawWinPanel(&painter, r, palette, !raised, &fill);
}

void DrawSunkenEdge(QPainter& painter, const QRect& r, const QPalette& palette)
{
    qDrawWinPanel(&painter, r, palette, true, nullptr);
}

QPixmap OffscreenPixmap(const QWidget* widget, const QSize& size)
{
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    // At a ratio of 2 a 34 x 25 picture gets 68 x 50 pixels but is still painted in 34 x 25 units.
    // Its pixels start undefined, so the painter must cover them all.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace gs::gui
