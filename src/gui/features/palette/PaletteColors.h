#pragma once
// What the palette designer's widgets share: colours in the palette set's layout (0x00BBGGRR)
// to and from QColor, the colour dialog, swatches framed with a 3-D edge, and off-screen pictures
// that a widget paints in one step.
#include <QColor>
#include <QPixmap>
#include <QRect>

#include <cstdint>

class QPainter;
class QPalette;
class QWidget;

namespace gs::gui {

QColor ToQColor(uint32_t color);
// Plain red, green and blue of any colour.
uint32_t FromQColor(const QColor& color);

// Runs the colour dialog, all of it shown, preset with a colour; true and the choice on OK.
bool ChooseColor(QWidget* parent, uint32_t preset, uint32_t& chosen);

// Fills r with the colour inside a two-pixel sunken (or raised) edge.
void DrawSwatch(QPainter& painter, const QRect& r, uint32_t color, bool raised, const QPalette& palette);
// A two-pixel sunken edge on the border of r.
void DrawSunkenEdge(QPainter& painter, const QRect& r, const QPalette& palette);

// An off-screen picture of the given size for painting on widget, in its pixel density.
QPixmap OffscreenPixmap(const QWidget* widget, const QSize& size);

} // namespace gs::gui
